; Clipping of a line segment to the clip window, in world units: the
; outcodes and the Cohen-Sutherland passes. A cut multiplies and divides
; the magnitudes of 17-bit differences (MUL 16x16->32, DIV 32/16); the
; edge lies between the end points, so the quotient never exceeds the
; magnitude it scales and the DIV never faults.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
clip_seg_x1: dw 0               ; the segment being clipped
clip_seg_y1: dw 0
clip_seg_x2: dw 0
clip_seg_y2: dw 0
clip_code2:  db 0               ; the outcode of (x2, y2)
section image
CLIP_SEG_PAIR equ clip_seg_x1 + clip_seg_y1   ; x1's address + y1's

; mcga::outcode (lines/line_clip.cpp)
; In:  CX = world x, DX = world y
; Out: AL = outcode: 8 y > clip_ymax, else 4 y < clip_ymin; with 2 x >
;      clip_xmax, else 1 x < clip_xmin
; Destroys: flags
outcode:
  mov al, 0
  cmp dx, [driver_state + DS_clip_ymax]
  jle .not_below
  mov al, 8
  jmp short .x
.not_below:
  cmp dx, [driver_state + DS_clip_ymin]
  jge .x
  mov al, 4
.x:
  cmp cx, [driver_state + DS_clip_xmax]
  jle .not_right
  or al, 2
  ret
.not_right:
  cmp cx, [driver_state + DS_clip_xmin]
  jge .done
  or al, 1
.done:
  ret

; cut (lines/line_clip.cpp): v1 + trunc((v2 - v1) (edge - u1) / (u2 - u1)),
; where v is the coordinate being cut and u the one that meets the edge.
; The three differences are taken with their sign apart (17 bits: a signed
; compare gives the sign, the wrapped difference or its negation the
; magnitude, up to 65535), the magnitudes multiplied and divided unsigned.
; In:  AX = v1, BX = v2, CX = u1, DX = u2, DI = edge; |edge - u1| <= |u2 - u1|
;      and u2 != u1
; Out: AX = the cut coordinate
; Destroys: BX, CX, DX, SI, flags
; About 420 clocks, MUL (118-133) and DIV (144-162) most of them; once per
; edge a segment crosses, never per pixel. With v2 = v1 (a segment along
; the other axis) the result is v1 at once.
clip_cut:
  push ax                       ; v1
  xor si, si                    ; si = 0 / -1: the sign of the quotient
  sub bx, ax                    ; bx = v2 - v1 (flags as cmp v2, v1)
  jz .flat                      ; an axis-parallel segment: v1 stays
  jge .along_positive
  neg bx
  not si
.along_positive:
  mov ax, di
  sub ax, cx                    ; ax = edge - u1
  jge .edge_positive
  neg ax
  not si
.edge_positive:
  sub dx, cx                    ; dx = u2 - u1
  jge .span_positive
  neg dx
  not si
.span_positive:
  mov cx, dx                    ; cx = |span|
  mul bx                        ; dx:ax = |along| |to edge|
  div cx                        ; ax = the quotient, at most |along|
  xor ax, si
  sub ax, si                    ; negated when si = -1
  pop bx
  add ax, bx
  ret
.flat:
  pop ax
  ret

; mcga::clip_segment (lines/line_clip.cpp)
; In:  AX = x1, BX = y1, CX = x2, DX = y2 world
; Out: CF clear: AX, BX, CX, DX = the segment moved onto the window (its end
;      points may come back exchanged); CF set: it misses the window, or the
;      window is empty (a minimum above its maximum)
; Destroys: SI, DI, flags (AX..DX also when refused)
clip_segment:
  ; Most segments lie inside: four comparisons a point and nothing to cut,
  ; the window's bounds in SI and DI (14 + 8 x 3 clocks an axis).
  mov si, [driver_state + DS_clip_xmin]
  mov di, [driver_state + DS_clip_xmax]
  cmp ax, si
  jl .general
  cmp ax, di
  jg .general
  cmp cx, si
  jl .general
  cmp cx, di
  jg .general
  mov si, [driver_state + DS_clip_ymin]
  mov di, [driver_state + DS_clip_ymax]
  cmp bx, si
  jl .general
  cmp bx, di
  jg .general
  cmp dx, si
  jl .general
  cmp dx, di
  jg .general
  clc
  ret
.general:                       ; (a point inside means a window not empty)
  mov si, [driver_state + DS_clip_xmin]
  cmp si, [driver_state + DS_clip_xmax]
  jg .miss
  mov si, [driver_state + DS_clip_ymin]
  cmp si, [driver_state + DS_clip_ymax]
  jg .miss
  mov [clip_seg_x1], ax
  mov [clip_seg_y1], bx
  mov [clip_seg_x2], cx
  mov [clip_seg_y2], dx
  call outcode
  mov [clip_code2], al
.pass:
  mov cx, [clip_seg_x1]
  mov dx, [clip_seg_y1]
  call outcode                  ; al = c1
  mov ah, [clip_code2]          ; ah = c2
  test al, ah
  jnz .miss
  mov bl, al
  or bl, ah
  jz .kept
  test al, al
  jnz .cut
  ; The first point is inside and the second is not: exchange them.
  mov ax, [clip_seg_x2]
  xchg ax, [clip_seg_x1]
  mov [clip_seg_x2], ax
  mov ax, [clip_seg_y2]
  xchg ax, [clip_seg_y1]
  mov [clip_seg_y2], ax
  mov al, [clip_code2]          ; c1 = c2, c2 = 0
  mov byte [clip_code2], 0
.cut:
  test al, 8
  jnz .y_max
  test al, 4
  jnz .y_min
  test al, 2
  jnz .x_max
  mov di, [driver_state + DS_clip_xmin]
  jmp short .x_edge
.x_max:
  mov di, [driver_state + DS_clip_xmax]
.x_edge:                        ; y1 = cut(y1, dy, edge - x1, dx); x1 = edge
  mov si, clip_seg_y1
  jmp short .edge
.y_min:
  mov di, [driver_state + DS_clip_ymin]
  jmp short .y_edge
.y_max:
  mov di, [driver_state + DS_clip_ymax]
.y_edge:                        ; x1 = cut(x1, dx, edge - y1, dy); y1 = edge
  mov si, clip_seg_x1
.edge:                          ; SI = the coordinate cut (v1, v2 at SI, SI + 4),
  push si                       ; the other one (u1, u2) at CLIP_SEG_PAIR - SI
  mov ax, [si]
  mov bx, [si + 4]
  neg si
  mov cx, [si + CLIP_SEG_PAIR]
  mov dx, [si + CLIP_SEG_PAIR + 4]
  mov [si + CLIP_SEG_PAIR], di
  call clip_cut
  pop si
  mov [si], ax
  jmp .pass
.kept:
  mov ax, [clip_seg_x1]
  mov bx, [clip_seg_y1]
  mov cx, [clip_seg_x2]
  mov dx, [clip_seg_y2]
  clc
  ret
.miss:
  stc
  ret
