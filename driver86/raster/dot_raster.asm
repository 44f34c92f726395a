; The dot-grid rasteriser: nx by ny single pixels, `step` device pixels
; apart along both axes. The caller has checked that every dot lies on the
; screen; nothing is tested here.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.
;
; The bit position of dot i in its row is b0 + i step. Every P dots, P =
; 8 / gcd(step, 8), it is back at the same bit and has moved P step / 8
; whole bytes (the stride). So the row's dots fall into P phases, each one
; mask and one byte stride: a phase is written down every row with one add
; per dot and no multiplication, table lookup or test in the loop
; (43 clocks a dot).
;
; Every row of the grid is the same bit pattern. Where dots lie closer than
; 15 pixels, the first row is laid once by phases into a pattern of up to
; 80 bytes (dot_pattern), and each row combines that pattern into the frame
; buffer a word at a time (two words a loop: 48 clocks a word, 24 a byte,
; so 24 step / 8 a dot: 42 at step 14, 45 at 15). The empty bytes between
; dots combine as 0, which changes nothing in either mode.

cpu 8086                        ; NASM refuses any later instruction here

section data
dot_nx:        dw 0             ; dots a row
dot_ny:        dw 0             ; rows
dot_step:      dw 0             ; pixels between dots
dot_row_step:  dw 0             ; bytes between dot rows, 80 step
dot_log2p:     db 0             ; log2 of the phase count P
               db 0
dot_phases:    dw 0             ; phases left to write
dot_left:      dw 0             ; dots a row not in a written phase yet
dot_count:     dw 0             ; dots of the current phase in one row
dot_first:     dw 0             ; byte offset of the first dot
dot_stride:    dw 0             ; bytes between the dots of one phase
dot_rows:      dw 0             ; rows the phases are written down
dot_bit:       dw 0             ; bit of the first dot, b0
dot_words:     dw 0             ; whole words of the pattern
dot_odd:       db 0             ; 1: one byte more
               db 0
dot_pattern:   times 80 db 0    ; one row of dots, from the first dot's byte
section image

; Dots closer than this many pixels are laid through the row pattern.
DOT_PATTERN_STEP equ 15

; The phases of one row written down [dot_rows] rows, ES:[dot_first] the
; first dot's byte, [dot_bit] its bit, [dot_row_step] bytes from row to row.
; In:  [dot_nx] >= 1, [dot_step] >= 1, the phase values of dot_phase_setup
; Destroys: AX, BX, CX, DX, SI, DI, flags (BP kept)
%macro DOT_PHASES_BODY 1
  push bp
  mov bp, [dot_stride]
  mov dx, [dot_bit]             ; dx = bit position of the phase, from b0
  mov ax, [dot_nx]
  mov [dot_left], ax
  mov ax, [dot_phases]
  push ax
.phase:                         ; dots p, p + P, ..: (nx - 1 - p) / P + 1
  mov ax, [dot_left]
  dec ax
  mov cl, [dot_log2p]
  shr ax, cl
  inc ax
  mov [dot_count], ax
  mov bx, dx
  and bx, 7
  mov al, [pixel_mask + bx]     ; al = the phase's mask
  mov bx, dx
  shr bx, 1
  shr bx, 1
  shr bx, 1
  add bx, [dot_first]           ; bx = the phase's byte in the first row
  mov si, [dot_rows]            ; si = rows left
.row:
  mov di, bx
  mov cx, [dot_count]
.dot:                           ; 16+5+2 + 3 + 17 = 43 clocks a dot
  %1 [es:di], al
  add di, bp
  loop .dot
  add bx, [dot_row_step]
  dec si
  jnz .row
  add dx, [dot_step]            ; the next phase starts one step on
  dec word [dot_left]
  jz .end
  dec word [dot_phases]
  jnz .phase
.end:
  pop word [dot_phases]
  pop bp
  ret
%endmacro

; The phase count, stride and row step of a step: stride = step / g and
; P = 8 / g, g = gcd(step, 8), found by halving both while the stride is
; even and P above 1.
; In:  SI = step >= 1.  Out: dot_step, dot_row_step (80 step, used only
;      between rows, so only below 480 rows' worth of step), dot_stride,
;      dot_phases (P), dot_log2p.
; Destroys: AX, BX, CX, flags
dot_phase_setup:
  mov [dot_step], si
  mov ax, si
  shl ax, 1
  shl ax, 1
  shl ax, 1
  shl ax, 1
  mov bx, ax                    ; bx = 16 step
  shl ax, 1
  shl ax, 1
  add ax, bx
  mov [dot_row_step], ax
  mov ax, si                    ; ax = stride
  mov bx, 8                     ; bx = P
  mov cl, 3                     ; cl = log2 P
.halve:
  test al, 1
  jnz .phased
  cmp bx, 1
  je .phased
  shr ax, 1
  shr bx, 1
  dec cl
  jmp .halve
.phased:
  mov [dot_stride], ax
  mov [dot_phases], bx
  mov [dot_log2p], cl
  ret

; The phases written into the row pattern (always OR, into cleared bytes).
dot_pattern_phases:
  DOT_PHASES_BODY or

; Lays one row of dots into dot_pattern: byte 0 holds the first dot at bit
; [dot_bit]. Out: dot_words, dot_odd: the pattern's length, (nx - 1) step /
; 8 + 1 bytes as words and one byte over.
; In:  the values of dot_phase_setup, [dot_nx], [dot_bit]
; Destroys: AX, BX, CX, DX, SI, DI, flags
dot_lay_pattern:
  push es
  push ds
  pop es
  mov ax, [dot_nx]
  dec ax
  mul word [dot_step]           ; ax = (nx - 1) step, below 640
  add ax, [dot_bit]
  shr ax, 1
  shr ax, 1
  shr ax, 1
  inc ax                        ; ax = bytes of the pattern
  mov cx, ax
  shr cx, 1
  mov [dot_words], cx
  and al, 1
  mov [dot_odd], al
  mov di, dot_pattern
  mov cx, 40
  xor ax, ax
  rep stosw                     ; cleared
  mov word [dot_first], dot_pattern
  mov word [dot_rows], 1
  call dot_pattern_phases
  pop es
  ret

; mcga::dot_grid_raster (raster/dot_raster.h), OR and XOR variants
; In:  CX = x0, DX = y0 (device), AX = nx >= 1, DI = ny >= 1, SI = step;
;      every dot (x0 + i step, y0 + j step) lies on the screen
; Out: the dots combined into the frame buffer. At step 0 every dot falls
;      on the first one's pixel: OR sets it, XOR toggles it nx ny times,
;      which leaves it toggled when nx and ny are both odd.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
%macro DOT_GRID_BODY 1
  mov [dot_nx], ax
  mov [dot_ny], di
  mov bx, dx
  shl bx, 1
  mov di, [row_offset + bx]
  mov bx, cx
  shr bx, 1
  shr bx, 1
  shr bx, 1
  add di, bx                    ; di = byte of the first dot
  and cx, 7                     ; cx = its bit, b0
  mov bx, FRAME_BUFFER_SEGMENT
  mov es, bx
  test si, si
  jnz .stepping
%ifidn %1, xor
  and ax, [dot_ny]
  test al, 1                    ; nx ny odd: both are
  jz .done
%endif
  mov bx, cx
  mov al, [pixel_mask + bx]
  %1 [es:di], al
.done:
  ret

.stepping:
  mov [dot_first], di
  mov [dot_bit], cx
  call dot_phase_setup
  cmp si, DOT_PATTERN_STEP
  jae .by_phases
  cmp word [dot_ny], 1
  je .by_phases
  ; Close dots: the row pattern, combined into each row.
  push word [dot_first]
  call dot_lay_pattern
  pop bx                        ; bx = the row's first byte
  mov dx, [dot_ny]              ; dx = rows left
.pattern_row:
  mov si, dot_pattern
  mov di, bx
  mov cx, [dot_words]
  shr cx, 1                     ; cx = pairs of words, carry = one more
  jnc .pattern_pairs
  lodsw
  %1 [es:di], ax
  inc di
  inc di
.pattern_pairs:
  jcxz .pattern_tail
.pattern_pair:                  ; 2 (12 + 16+5+2 + 2+2) + 17 = 95 clocks
  lodsw                         ; two words
  %1 [es:di], ax
  inc di
  inc di
  lodsw
  %1 [es:di], ax
  inc di
  inc di
  loop .pattern_pair
.pattern_tail:
  test byte [dot_odd], 1
  jz .pattern_next
  lodsb
  %1 [es:di], al
.pattern_next:
  add bx, [dot_row_step]
  dec dx
  jnz .pattern_row
  ret

.by_phases:
  mov ax, [dot_ny]
  mov [dot_rows], ax
  DOT_PHASES_BODY %1
%endmacro
RASTER_OP dot_grid
RASTER_VARIANTS dot_grid, DOT_GRID_BODY
