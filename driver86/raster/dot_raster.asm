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
; per dot and no multiplication, table lookup or test in the loop.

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
section image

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
  push bp
  mov [dot_first], di
  mov [dot_step], si
  mov dx, cx                    ; dx = bit position of the phase, from b0
  mov ax, si
  shl ax, 1
  shl ax, 1
  shl ax, 1
  shl ax, 1
  mov bx, ax                    ; bx = 16 step
  shl ax, 1
  shl ax, 1
  add ax, bx
  mov [dot_row_step], ax        ; 80 step (used only between rows, so
                                ; only below 480 rows' worth of step)
  ; stride = step / g and P = 8 / g, g = gcd(step, 8): halve both while
  ; the stride is even and P above 1.
  mov bp, si                    ; bp = stride
  mov bx, 8                     ; bx = P
  mov cl, 3                     ; cl = log2 P
.halve:
  test bp, 1
  jnz .phased
  cmp bx, 1
  je .phased
  shr bp, 1
  shr bx, 1
  dec cl
  jmp .halve
.phased:
  mov [dot_log2p], cl
  mov [dot_phases], bx
  mov ax, [dot_nx]
  mov [dot_left], ax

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
  mov si, [dot_ny]              ; si = rows left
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
  pop bp
  ret
%endmacro
RASTER_OP dot_grid
RASTER_VARIANTS dot_grid, DOT_GRID_BODY
