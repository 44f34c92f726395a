; The glyph blit: one 8x8 character cell combined into the frame buffer,
; with a one-row overbar when asked. The cell's eight pattern bytes come
; from the caller (the bitmap font lives above this layer).
;
; A cell off a byte boundary spans two bytes in every row. Its row goes into
; AX = 00:row, rotated right by s = x mod 8 (CL), so that AL ends as the left
; byte's bits and AH as the bits shifted out, and one word write combines
; both. A cell on a byte boundary takes one byte write a row. One routine a
; write mode serves every bit position: a string's cells all share one, so
; the caller sets CL once and steps DI by one byte a cell. The rows are
; reached by displacements from DI, so DI stays as it was.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; glyph_cell: the rows of mcga::glyph_raster (raster/glyph_raster.h) at bit
; position s, OR and XOR variants
; In:  SI = offset in DS of the cell's 8 row bytes, the bottom row first,
;      bit 7 the left column; ES:DI = the frame-buffer byte of the cell's
;      bottom-left pixel; CL = s (0..7); CH = overbar (0: none; the caller
;      leaves it out when the bar's row lies above the screen)
; Out: row k combined into the byte(s) 80 k before DI, the bar 720 before
; Destroys: AX, SI, flags (keeps BX, CX, DX, DI, BP)
;
; Clocks a cell (published 8086 timings, EA [di+disp] 9, +2 for ES):
; s = 0: test 3 + jz 16, lodsw 12 a pair of rows + op mem,reg 16+9+2 a row:
; 4 x 12 + 8 x 27 - 4 + 19 = 279; s = 1..7, a row: lodsb 12 + xor 3 + ror
; 8+4s + op 27 (+8 at an odd address) = 50+4s. Then test 3 + jz 16 + ret 16.
%macro GLYPH_CELL_BODY 1
  test cl, cl
  jz %%aligned
%assign k 0
%rep 8
  lodsb
  xor ah, ah
  ror ax, cl                    ; al = row >> s, ah = the bits shifted out
  %1 [es:di - 80 * k], ax
  %assign k k + 1
%endrep
  test ch, ch
  jz %%done
  mov ax, 0x00FF
  ror ax, cl                    ; the bar's two bytes, as a row of ink
  %1 [es:di - 720], ax          ; row y - 8 stays blank
%%done:
  ret
%%aligned:
%assign k 0
%rep 4
  lodsw                         ; two rows: al the lower, ah the one above
  %1 [es:di - 80 * k], al
  %1 [es:di - 80 * (k + 1)], ah
  %assign k k + 2
%endrep
  test ch, ch
  jz %%done
  %1 byte [es:di - 720], 0xFF
  ret
%endmacro
RASTER_OP glyph_cell
RASTER_VARIANTS glyph_cell, GLYPH_CELL_BODY

; The set-up of mcga::glyph_raster (raster/glyph_raster.h) for a device point.
; In:  AL = overbar (0: none); CX = device x of the cell's left column
;      (0..632), DX = device y of its bottom row (7..479)
; Out: ES:DI = the frame-buffer byte of (x, y); CL = x mod 8; CH = the
;      overbar, 0 when its row y - 9 lies above the screen
; Destroys: BX, flags
glyph_address:
  mov bx, dx
  shl bx, 1
  mov di, [row_offset + bx]
  mov bx, cx
  shr bx, 1
  shr bx, 1
  shr bx, 1
  add di, bx                    ; di = the byte of (x, y)
  mov bx, FRAME_BUFFER_SEGMENT
  mov es, bx
  mov ch, al                    ; ch = overbar
  cmp dx, 9
  jge .bar_fits
  xor ch, ch                    ; the bar's row lies above the screen
.bar_fits:
  and cl, 7
  ret

; mcga::glyph_raster (raster/glyph_raster.h), OR and XOR variants: one cell
; at a device point.
; In:  SI = offset in DS of the cell's 8 row bytes; AL = overbar (0: none);
;      CX = device x of the cell's left column (0..632), DX = device y of
;      its bottom row (7..479)
; Out: row k of the cell combined into row y - k; the bar, when asked and
;      y >= 9, into row y - 9 (a bar above the screen is left out)
; Destroys: AX, BX, CX, SI, DI, ES, flags
%macro GLYPH_BODY 1
  call glyph_address
  jmp glyph_cell_%1
%endmacro
RASTER_OP glyph
RASTER_VARIANTS glyph, GLYPH_BODY
