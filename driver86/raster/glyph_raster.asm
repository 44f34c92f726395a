; The glyph blit: one 8x8 character cell combined into the frame buffer,
; with a one-row overbar when asked. The cell's eight pattern bytes come
; from the caller (the bitmap font lives above this layer).
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

; mcga::glyph_raster (raster/glyph_raster.h), OR and XOR variants
; In:  SI = offset in DS of the cell's 8 row bytes, the bottom row first,
;      bit 7 the left column; AL = overbar (0: none); CX = device x of the
;      cell's left column (0..632), DX = device y of its bottom row (7..479)
; Out: row k of the cell combined into row y - k; the bar, when asked and
;      y >= 9, into row y - 9 (a bar above the screen is left out). Off a
;      byte boundary each row is one word write: the byte of column x gets
;      the row shifted right by x mod 8, the next byte the bits shifted out.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
;
; Clocks (published 8086 timings) a row: on a byte boundary
; lodsb 12 + op mem,reg 16+5+2 + sub 4 = 39; off it, with s = x mod 8,
; for s = 1..4: lodsb 12 + xor 3 + ror 8+4s + op 23 (+8 at an odd
; address) + sub 4 = 50+4s; for s = 5..7 the row goes the other way round,
; lodsb 12 + mov 2 + xor 3 + rol 8+4(8-s) + op 23 + sub 4 = 84-4s. Either
; way AL ends as the row's left byte and AH as the bits shifted out.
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
  cmp dx, 9
  jge %%bar_fits
  xor al, al                    ; the bar's row lies above the screen
%%bar_fits:
  mov dl, al                    ; dl = overbar
  and cx, 7
  jnz %%shifted
%rep 8
  lodsb
  %1 [es:di], al
  sub di, 80
%endrep
  test dl, dl
  jz %%done
  %1 byte [es:di - 80], 0xFF    ; row y - 8 stays blank
%%done:
  ret
%%shifted:
  mov bx, cx                    ; bx = s, for the bar's edge mask
  cmp cl, 4
  ja %%leftwards
%rep 8
  lodsb
  xor ah, ah
  ror ax, cl                    ; al = row >> s, ah = the bits shifted out
  %1 [es:di], ax
  sub di, 80
%endrep
  jmp short %%bar
%%leftwards:
  neg cl
  add cl, 8                     ; cl = 8 - s
%rep 8
  lodsb
  mov ah, al
  xor al, al
  rol ax, cl                    ; al = row >> s, ah = the bits shifted out
  %1 [es:di], ax
  sub di, 80
%endrep
%%bar:
  test dl, dl
  jz %%bar_done
  mov al, [left_edge_mask + bx]
  mov ah, al
  not ah
  %1 [es:di - 80], ax
%%bar_done:
  ret
%endmacro
RASTER_OP glyph
RASTER_VARIANTS glyph, GLYPH_BODY
