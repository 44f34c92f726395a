; The geometry of a wide line in world units (lines/wide_geometry.cpp): the
; width made odd, the band's four corners and, for bands that are neither
; axis-aligned nor at 45 degrees, the integer length of the line by
; Newton's iteration. Products and the squared length are 32-bit (DX:AX,
; MUL and DIV on register pairs); this runs once a call, never per row.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; 1/sqrt(2) as the fixed-point factor of the diagonal band's offset, and
; the most steps Newton's iteration takes.
WIDE_ROOT_HALF_NUM    equ 7071
WIDE_ROOT_HALF_DEN    equ 10000
WIDE_NEWTON_STEPS     equ 8

WIDE_KIND_HORIZONTAL  equ 0
WIDE_KIND_VERTICAL    equ 1
WIDE_KIND_DIAGONAL    equ 2
WIDE_KIND_GENERAL     equ 3

section data
wl_x1:      dw 0                ; the end points (world)
wl_y1:      dw 0
wl_x2:      dw 0
wl_y2:      dw 0
wl_width:   dw 0                ; the width as passed
wl_style:   db 0                ; the style's low byte
wl_kind:    db 0                ; WIDE_KIND_...
wl_w:       dw 0                ; the width with its lowest bit set
wl_h:       dw 0                ; w >> 1
wl_a:       dw 0                ; diagonal bands: w / sqrt(2) rounded, halved
wl_ox:      dw 0                ; corner offset (diagonal, general)
wl_oy:      dw 0
wl_dx:      dw 0                ; x2 - x1, y2 - y1 (non-axis bands)
wl_dy:      dw 0
wl_u:       dw 0                ; |dx|, |dy|
wl_v:       dw 0
wl_s:       dw 0, 0             ; u^2 + v^2, low word first
wl_p:       dw 0, 0, 0, 0, 0, 0, 0, 0  ; p[0] .. p[3] as (x, y)
section image

; div_round (lines/wide_geometry.cpp): n / d rounded half up (increased
; by one when twice the remainder is at least d), the quotient in 32 bits
; (two divisions, so no quotient overflows).
; In:  DX:AX = n, BX = d (not 0)
; Out: DX:AX = the rounded quotient
; Destroys: CX, flags
wide_div_round:
  push si
  mov cx, ax
  mov ax, dx
  xor dx, dx
  div bx                        ; ax = high quotient, dx = remainder
  mov si, ax
  mov ax, cx
  div bx                        ; ax = low quotient, dx = remainder
  shl dx, 1                     ; 2r, 17 bits
  jc .up
  cmp dx, bx
  jb .done
.up:
  add ax, 1
  adc si, 0
.done:
  mov dx, si
  pop si
  ret

; mcga::newton_length (lines/wide_geometry.cpp): the integer square root
; of s by Newton's iteration from `start`: a divisor of 0 counts as 1, each
; quotient rounded half up, stopping when a step repeats its value or after
; eight steps; the last value, or 1 when that is 0. The iterate stays below
; 65536 for the bands wide_band lets through (2 max + min + 1 <= 65535).
; In:  wl_s = s, AX = start
; Out: AX = the length
; Destroys: BX, CX, DX, DI, flags
newton_length:
  mov di, WIDE_NEWTON_STEPS
  mov bx, ax                    ; bx = x
.step:
  push bx
  test bx, bx
  jnz .divisor
  inc bx                        ; a divisor of 0 counts as 1
.divisor:
  mov ax, [wl_s]
  mov dx, [wl_s + 2]
  call wide_div_round           ; dx:ax = q
  pop bx
  add ax, bx
  adc dx, 0                     ; x + q, 33 bits at most
  shr dx, 1
  rcr ax, 1                     ; ax = next
  cmp ax, bx
  je .stop
  mov bx, ax
  dec di
  jnz .step
.stop:
  test ax, ax
  jnz .done
  inc ax
.done:
  ret

; offset_corners (lines/wide_geometry.cpp): p[0], p[2] at +(ox, oy) from
; the start and end point, p[1], p[3] at -(ox, oy); refused when a corner
; leaves signed 16 bits.
; In:  wl_x1 .. wl_y2, wl_ox, wl_oy
; Out: CF clear and wl_p; CF set when refused
; Destroys: AX, BX, CX, DX, SI, DI, flags
wide_offset_corners:
  mov cx, [wl_ox]
  mov dx, [wl_oy]
  mov ax, [wl_x1]
  mov bx, [wl_y1]
  mov di, wl_p
  call .pair
  jc .done
  mov ax, [wl_x2]
  mov bx, [wl_y2]
  mov di, wl_p + 8
  call .pair
.done:
  ret
; (AX, BX) + (CX, DX) to [DI], (AX, BX) - (CX, DX) to [DI + 4]; CF set on
; a 16-bit overflow.
.pair:
  mov si, ax
  add si, cx
  jo .over
  mov [di], si
  mov si, bx
  add si, dx
  jo .over
  mov [di + 2], si
  mov si, ax
  sub si, cx
  jo .over
  mov [di + 4], si
  mov si, bx
  sub si, dx
  jo .over
  mov [di + 6], si
  clc
  ret
.over:
  stc
  ret

; mcga::wide_band (lines/wide_geometry.cpp): the band from (x1, y1) to
; (x2, y2) of the given width. No vertical extent: horizontal (the
; zero-length line too); no horizontal extent: vertical; equal extents:
; diagonal; otherwise general. Refused for a width above 32767, a corner
; outside signed 16 bits, a diagonal or general band whose extents do not
; fit signed 16 bits, or a general band with 2 max + min + 1 above 65535.
; The axis-aligned bands take their corners as offsets too: (0, h) for a
; horizontal band, (-h, 0) for a vertical one, which gives the corners and
; the 16-bit refusals of lines/wide_geometry.cpp.
; In:  wl_x1, wl_y1, wl_x2, wl_y2, wl_width
; Out: CF clear and wl_kind, wl_w, wl_h, wl_a, wl_ox, wl_oy,
;      wl_p; CF set when refused
; Destroys: AX, BX, CX, DX, SI, DI, flags
wide_band:
  mov ax, [wl_width]
  test ax, ax
  js .refused                   ; above 32767
  or al, 1
  mov [wl_w], ax
  shr ax, 1
  mov [wl_h], ax
  mov si, ax                    ; si = h
  mov dx, [wl_y2]
  cmp dx, [wl_y1]
  je .horizontal
  mov cx, [wl_x2]
  cmp cx, [wl_x1]
  jne .slanted
  mov byte [wl_kind], WIDE_KIND_VERTICAL
  mov bx, si                    ; corners h left and right of the ends:
  neg bx
  xor cx, cx                    ; (ox, oy) = (-h, 0)
  jmp .offset_set
.horizontal:                    ; corners h above and below the ends:
  mov byte [wl_kind], WIDE_KIND_HORIZONTAL
  xor bx, bx
  mov cx, si                    ; (ox, oy) = (0, h)
  jmp .offset_set
.refused:
  stc
  ret

.slanted:                       ; extents within signed 16 bits
  mov ax, [wl_x2]
  sub ax, [wl_x1]
  jo .refused
  mov [wl_dx], ax
  cmp ax, 0x8000                ; |dx| = 32768
  je .refused
  cwd
  xor ax, dx
  sub ax, dx
  mov [wl_u], ax
  mov bx, ax                    ; bx = u
  mov ax, [wl_y2]
  sub ax, [wl_y1]
  jo .refused
  mov [wl_dy], ax
  cmp ax, 0x8000
  je .refused
  cwd
  xor ax, dx
  sub ax, dx
  mov [wl_v], ax                ; ax = v
  cmp ax, bx
  jne .general

  ; Diagonal: a = ((w 7071 + 5000) / 10000) >> 1, the offset +-a.
  mov byte [wl_kind], WIDE_KIND_DIAGONAL
  mov ax, [wl_w]
  mov cx, WIDE_ROOT_HALF_NUM
  mul cx
  add ax, WIDE_ROOT_HALF_DEN / 2
  adc dx, 0
  mov cx, WIDE_ROOT_HALF_DEN
  div cx                        ; at most 23170
  shr ax, 1
  mov [wl_a], ax
  mov bx, ax                    ; bx = a = mx = my
  jmp .offset

.general:
  mov byte [wl_kind], WIDE_KIND_GENERAL
  mov cx, ax                    ; cx = max, ax = min
  cmp bx, cx
  jbe .ordered
  xchg bx, cx
.ordered:                       ; bx = min, cx = max
  mov ax, cx
  shl ax, 1                     ; 2 max (max <= 32767)
  add ax, bx
  jc .refused
  add ax, 1
  jc .refused                   ; 2 max + min + 1 above 65535
  push cx
  mov ax, [wl_u]
  mul ax
  mov [wl_s], ax
  mov [wl_s + 2], dx
  mov ax, [wl_v]
  mul ax
  add [wl_s], ax
  adc [wl_s + 2], dx            ; s = u^2 + v^2 (below 2^31)
  pop ax                        ; start from max
  call newton_length
  mov bx, ax
  mov ax, [wl_w]                ; mx = div_round(w v, L) >> 1
  mul word [wl_v]
  call wide_div_round
  shr ax, 1
  push ax
  mov ax, [wl_w]                ; my = div_round(w u, L) >> 1
  mul word [wl_u]
  call wide_div_round
  shr ax, 1
  mov cx, ax                    ; cx = my
  pop bx                        ; bx = mx
  jmp .offset_xy

.offset:                        ; mx = my = bx
  mov cx, bx
.offset_xy:                     ; ox = dy > 0 ? mx : -mx, oy = dx < 0 ? my : -my
  cmp word [wl_dy], 0
  jg .ox
  neg bx
.ox:
  cmp word [wl_dx], 0
  jl .offset_set
  neg cx
.offset_set:                    ; (ox, oy) = (bx, cx)
  mov [wl_ox], bx
  mov [wl_oy], cx
  jmp wide_offset_corners
