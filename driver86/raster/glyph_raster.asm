; The glyph blit: one 8x8 character cell combined into the frame buffer,
; with a one-row overbar when asked. The cell's eight pattern bytes come
; from the caller (the bitmap font lives above this layer).
;
; A cell off a byte boundary spans two bytes in every row. Its row goes into
; AX so that AL ends as the left byte's bits (the row shifted right by
; s = x mod 8) and AH as the bits shifted out, and one word write combines
; both. For s = 1..4 that is AX = 00:row rotated right by s; for s = 5..7
; the shorter way round, AX = row:00 rotated left by 8 - s. Each bit
; position has its own form with its rotates written out (ROR AX,1 is 2
; clocks; a rotate by CL would be 8 + 4 a bit).
;
; The forms serve a string, whose cells all share one bit position: the
; caller picks the form once (glyph_form) and steps DI by one byte a cell.
; The rows are reached by displacements from DI, so DI stays as it was.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; glyph_s0 .. glyph_s7: the rows of mcga::glyph_raster (raster/glyph_raster.h)
; at bit position s, OR and XOR variants
; In:  SI = offset in DS of the cell's 8 row bytes, the bottom row first,
;      bit 7 the left column; ES:DI = the frame-buffer byte of the cell's
;      bottom-left pixel; CH = overbar (0: none; the caller leaves it out
;      when the bar's row lies above the screen)
; Out: row k combined into the byte(s) 80 k before DI, the bar 720 before
; Destroys: AX, SI, flags (keeps BX, CX, DX, DI, BP)
;
; Clocks a cell (published 8086 timings, EA [di+disp] 9, +2 for ES):
; s = 0: lodsw 12 a pair of rows + op mem,reg 16+9+2 a row: 4 x 12 +
; 8 x 27 - 4 = 260; s = 1..4, a row: lodsb 12 + xor 3 + 2s + op 27 (+8 at an
; odd address) = 42+2s; s = 5..7, a row: lodsb 12 + mov 2 + xor 3 +
; 2(8-s) + op 27 (+8) = 60-2s. Then test 3 + jnz 4 + ret 16.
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

; GLYPH_SHIFTED op, s: the form of bit position s = 1..7.
%macro GLYPH_SHIFTED 2
%assign k 0
%rep 8
  lodsb
  %if %2 <= 4
  xor ah, ah
  %rep %2
  ror ax, 1
  %endrep
  %else
  mov ah, al
  xor al, al
  %rep 8 - %2
  rol ax, 1
  %endrep
  %endif
  %1 [es:di - 80 * k], ax       ; al = row >> s, ah = the bits shifted out
  %assign k k + 1
%endrep
  test ch, ch
  jnz %%bar
  ret
%%bar:
  mov ax, (0xFF >> %2) | ((0xFF << (8 - %2)) & 0xFF) << 8
  %1 [es:di - 720], ax
  ret
%endmacro
%macro GLYPH_S1_BODY 1
  GLYPH_SHIFTED %1, 1
%endmacro
%macro GLYPH_S2_BODY 1
  GLYPH_SHIFTED %1, 2
%endmacro
%macro GLYPH_S3_BODY 1
  GLYPH_SHIFTED %1, 3
%endmacro
%macro GLYPH_S4_BODY 1
  GLYPH_SHIFTED %1, 4
%endmacro
%macro GLYPH_S5_BODY 1
  GLYPH_SHIFTED %1, 5
%endmacro
%macro GLYPH_S6_BODY 1
  GLYPH_SHIFTED %1, 6
%endmacro
%macro GLYPH_S7_BODY 1
  GLYPH_SHIFTED %1, 7
%endmacro
; Declared in bit-position order: slot RASTER_glyph_s0 + 2 s is position s.
RASTER_OP glyph_s0
RASTER_VARIANTS glyph_s0, GLYPH_ALIGNED_BODY
RASTER_OP glyph_s1
RASTER_VARIANTS glyph_s1, GLYPH_S1_BODY
RASTER_OP glyph_s2
RASTER_VARIANTS glyph_s2, GLYPH_S2_BODY
RASTER_OP glyph_s3
RASTER_VARIANTS glyph_s3, GLYPH_S3_BODY
RASTER_OP glyph_s4
RASTER_VARIANTS glyph_s4, GLYPH_S4_BODY
RASTER_OP glyph_s5
RASTER_VARIANTS glyph_s5, GLYPH_S5_BODY
RASTER_OP glyph_s6
RASTER_VARIANTS glyph_s6, GLYPH_S6_BODY
RASTER_OP glyph_s7
RASTER_VARIANTS glyph_s7, GLYPH_S7_BODY

; glyph_form: the form of a cell's bit position
; In:  CL = bit position s (0..7)
; Out: BX = its raster slot, RASTER_glyph_s0 + 2 s
; Destroys: flags
glyph_form:
  mov bl, cl
  xor bh, bh
  shl bx, 1
  add bx, RASTER_glyph_s0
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
