; The dot-grid rasteriser: nx by ny single pixels, `step` device pixels
; apart along both axes. The caller has checked that every dot lies on the
; screen; nothing is tested here.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.
;
; Every row of the grid is the same bit pattern. The first row is laid once
; into a pattern of up to 80 bytes (dot_pattern, about 70 clocks a dot),
; and each row combines that pattern into the frame buffer a word at a time
; (two words a loop: 48 clocks a word, 24 a byte). The empty bytes between
; dots combine as 0, which changes nothing in either mode.

cpu 8086                        ; NASM refuses any later instruction here

section data
dot_nx:        dw 0             ; dots a row (dot_grid.asm's count)
dot_ny:        dw 0             ; rows (likewise)
dot_step:      dw 0             ; pixels between dots (likewise)
dot_bytes:     dw 0             ; bytes of the pattern, 1 .. 80
dot_pattern:   times 80 db 0    ; one row of dots, from the first dot's byte
section image

; The rows of the grid: the pattern combined into [dot_bytes] bytes from
; ES:BX, then BX steps on by BP, DX times.
; Destroys: AX, BX, CX, DX, SI, DI, flags
%macro DOT_ROWS 1
%%row:
  mov si, dot_pattern
  mov di, bx
  mov cx, [dot_bytes]
  shr cx, 1
  shr cx, 1                     ; cx = pairs of words, carry = one more
  jnc %%pairs
  lodsw
  %1 [es:di], ax
  inc di
  inc di
%%pairs:
  jcxz %%tail
%%pair:                         ; 2 (12 + 16+5+2 + 2+2) + 17 = 95 clocks
  lodsw                         ; two words
  %1 [es:di], ax
  inc di
  inc di
  lodsw
  %1 [es:di], ax
  inc di
  inc di
  loop %%pair
%%tail:
  test byte [dot_bytes], 1
  jz %%next
  lodsb
  %1 [es:di], al
%%next:
  add bx, bp
  dec dx
  jnz %%row
%endmacro

; mcga::dot_grid_raster (raster/dot_raster.h), OR and XOR variants: two
; entry points into one routine, which keeps the variant in BP (0 or -1)
; until the rows are combined.
; In:  CX = x0, DX = y0 (device), AX = nx >= 1, DI = ny >= 1, SI = step;
;      every dot (x0 + i step, y0 + j step) lies on the screen
; Out: the dots combined into the frame buffer. At step 0 every dot falls
;      on the first one's pixel: OR sets it, XOR toggles it nx ny times,
;      which leaves it toggled when nx and ny are both odd; that is the
;      grid of one dot, or none.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
RASTER_OP dot_grid
dot_grid_or:
  clc
  jmp short dot_grid_both
dot_grid_xor:
  stc
dot_grid_both:
  push bp
  sbb bp, bp                    ; bp = 0 (OR) or -1 (XOR)
  test si, si
  jnz .stepping
  test bp, bp
  jz .single
  and ax, di
  shr ax, 1                     ; nx ny odd: both are
  jnc .done
.single:
  mov ax, 1
  mov di, ax
.stepping:
  push bp                       ; the variant
  push di                       ; ny
  mov bx, dx
  shl bx, 1
  mov bx, [row_offset + bx]
  mov dx, cx
  shr dx, 1
  shr dx, 1
  shr dx, 1
  add bx, dx
  push bx                       ; the first dot's byte
  and cx, 7
  mov dx, cx                    ; dx = the bit position of dot i, from b0
  push ds
  pop es
  mov di, dot_pattern
  mov cx, 40
  xchg ax, bx                   ; bx = nx
  xor ax, ax
  rep stosw                     ; the pattern cleared
  mov cx, bx
.lay:                           ; the dots of a row never share a bit
  mov bx, dx
  and bx, 7
  mov al, [pixel_mask + bx]
  mov bx, dx
  shr bx, 1
  shr bx, 1
  shr bx, 1
  or [dot_pattern + bx], al
  add dx, si
  loop .lay
  sub dx, si                    ; the last dot's bit position
  mov cl, 3
  shr dx, cl
  inc dx
  mov [dot_bytes], dx
  mov ax, 80
  mul si                        ; 80 step, used only between rows, so only
  xchg ax, bp                   ; below 480 rows' worth of step
  pop bx                        ; bx = the row's first byte
  pop dx                        ; dx = rows left
  pop ax
  mov cx, FRAME_BUFFER_SEGMENT
  mov es, cx
  test ax, ax
  jnz .xor_rows
  DOT_ROWS or
  jmp short .done
.xor_rows:
  DOT_ROWS xor
.done:
  pop bp
  ret
