; The glyph blit: one 8x8 character cell combined into the frame buffer,
; with a one-row overbar when asked. The cell's eight pattern bytes come
; from the caller (the bitmap font lives above this layer).
;
; A cell off a byte boundary spans two bytes in every row. Its row goes into
; AX so that AL ends as the left byte's bits (the row shifted right by
; s = x mod 8) and AH as the bits shifted out, and one word write combines
; both. For s = 1..4 that is AX = 00:row rotated right by s; for s = 5..7
; the shorter way round, AX = row:00 rotated left by 8 - s (an 8086 rotate
; by CL costs 8 + 4 a bit).
;
; Three forms serve a string, whose cells all share one bit position: the
; caller picks the form once (glyph_aligned, glyph_ror, glyph_rol) with its
; rotate count, and steps DI by one byte a cell. The rows are reached by
; displacements from DI, so DI stays as it was.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

; glyph_aligned, glyph_ror, glyph_rol: the rows of mcga::glyph_raster
; (raster/glyph_raster.h) at one bit position, OR and XOR variants
; In:  SI = offset in DS of the cell's 8 row bytes, the bottom row first,
;      bit 7 the left column; ES:DI = the frame-buffer byte of the cell's
;      bottom-left pixel; CH = overbar (0: none; the caller leaves it out
;      when the bar's row lies above the screen); CL = the rotate count:
;      s for glyph_ror (s = 1..4), 8 - s for glyph_rol (s = 5..7), not read
;      by glyph_aligned
; Out: row k combined into the byte(s) 80 k before DI, the bar 720 before
; Destroys: AX, SI, flags (keeps BX, CX, DX, DI, BP)
;
; Clocks a cell (published 8086 timings, EA [di+disp] 9, +2 for ES):
; aligned, lodsw 12 a pair of rows + op mem,reg 16+9+2 a row: 4 x 12 +
; 8 x 27 - 4 = 260; glyph_ror, a row: lodsb 12 + xor 3 + ror 8+4s + op 27
; (+8 at an odd address) = 50+4s; glyph_rol, a row: lodsb 12 + mov 2 +
; xor 3 + rol 8+4(8-s) + op 27 (+8) = 84-4s. Then test 3 + jnz 4 + ret 16.
%macro GLYPH_ALIGNED_BODY 1
%assign k 0
%rep 4
  lodsw                         ; two rows: al the lower, ah the one above
  %1 [es:di - 80 * k], al
  %1 [es:di - 80 * (k + 1)], ah
  %assign k k + 2
%endrep
  test ch, ch
  jnz %%bar
  ret
%%bar:
  %1 byte [es:di - 720], 0xFF   ; row y - 8 stays blank
  ret
%endmacro
RASTER_OP glyph_aligned
RASTER_VARIANTS glyph_aligned, GLYPH_ALIGNED_BODY

%macro GLYPH_ROR_BODY 1
%assign k 0
%rep 8
  lodsb
  xor ah, ah
  ror ax, cl                    ; al = row >> s, ah = the bits shifted out
  %1 [es:di - 80 * k], ax
  %assign k k + 1
%endrep
  test ch, ch
  jnz %%bar
  ret
%%bar:
  mov ax, 0x00FF
  ror ax, cl
  %1 [es:di - 720], ax
  ret
%endmacro
RASTER_OP glyph_ror
RASTER_VARIANTS glyph_ror, GLYPH_ROR_BODY

%macro GLYPH_ROL_BODY 1
%assign k 0
%rep 8
  lodsb
  mov ah, al
  xor al, al
  rol ax, cl                    ; al = row >> s, ah = the bits shifted out
  %1 [es:di - 80 * k], ax
  %assign k k + 1
%endrep
  test ch, ch
  jnz %%bar
  ret
%%bar:
  mov ax, 0xFF00
  rol ax, cl
  %1 [es:di - 720], ax
  ret
%endmacro
RASTER_OP glyph_rol
RASTER_VARIANTS glyph_rol, GLYPH_ROL_BODY

; glyph_form: the form of a cell's bit position and its rotate count
; In:  CL = bit position s (0..7)
; Out: BX = the raster slot (RASTER_glyph_aligned, _ror or _rol), CL = the
;      rotate count that form reads
; Destroys: flags
glyph_form:
  mov bx, RASTER_glyph_aligned
  test cl, cl
  jz .done
  mov bx, RASTER_glyph_ror
  cmp cl, 4
  jbe .done
  mov bx, RASTER_glyph_rol
  neg cl
  add cl, 8
.done:
  ret

; mcga::glyph_raster (raster/glyph_raster.h), OR and XOR variants: one cell
; at a device point.
; In:  SI = offset in DS of the cell's 8 row bytes; AL = overbar (0: none);
;      CX = device x of the cell's left column (0..632), DX = device y of
;      its bottom row (7..479)
; Out: row k of the cell combined into row y - k; the bar, when asked and
;      y >= 9, into row y - 9 (a bar above the screen is left out)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
%macro GLYPH_BODY 1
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
  jge %%bar_fits
  xor ch, ch                    ; the bar's row lies above the screen
%%bar_fits:
  and cl, 7
  call glyph_form
  add bx, raster_ops_%1
  jmp [bx]
%endmacro
RASTER_OP glyph
RASTER_VARIANTS glyph, GLYPH_BODY
