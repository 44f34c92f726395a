; The three rectangle rasterisers, in device pixels: left <= right and
; top <= bottom, all inclusive and all on the screen (the front end in
; rect.asm has clipped, mapped and cut them). The span's shape is worked
; out once per rectangle and every row reuses it, 80 bytes further on; each
; byte is written once, so rows may go in any order.
;
; A span of several bytes is a head byte (its left-edge mask, 0xFF when it
; starts on a byte boundary), k whole bytes and a tail byte (its right-edge
; mask). Whole bytes are block stores (REP STOSW) for clearing and OR
; filling, and word NOTs for inverting and XOR filling, every word on an
; even address (rect_align_head); rows that span the screen's width are one
; block for the whole rectangle. A span within one byte is a column: one
; mask down every row.
;
; The loops run with DS = ES = the frame buffer, so that no write carries a
; segment override; each rasteriser gives DS back before it returns.
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

FRAME_BUFFER_ROW_BYTES equ 80

; ASSERT_SIZE from, to, bytes: the code from..to is `bytes` long (the
; computed entries into the unrolled loops rely on it).
%macro ASSERT_SIZE 3
  times ((%2) - (%1)) - (%3) db 0
  times (%3) - ((%2) - (%1)) db 0
%endmacro

; rect_shape: make_span of raster/span.h for the rectangle's first row, and
; its row count.
; In:  AX = left, BX = top, CX = right, DX = bottom (device, on the screen)
; Out: DI = byte of (left, top); BP = rows (bottom - top + 1);
;      CF set: the span lies in one byte, AL = its mask;
;      CF clear: BL = head mask, BH = tail mask, CX = k, the whole bytes
;      between head and tail (0 .. 78)
; Destroys: AX, BX, CX, DX, SI, flags
rect_shape:
  mov bp, dx
  sub bp, bx
  inc bp                        ; bp = rows
  shl bx, 1
  mov di, [row_offset + bx]     ; di = 80 top
  mov si, ax
  shr si, 1
  shr si, 1
  shr si, 1                     ; si = left div 8
  add di, si                    ; di = byte of (left, top)
  mov dx, cx
  shr dx, 1
  shr dx, 1
  shr dx, 1                     ; dx = right div 8
  mov bx, ax
  and bx, 7
  mov al, [left_edge_mask + bx]
  mov bx, cx
  and bx, 7
  mov ah, [right_edge_mask + bx]
  mov cx, dx
  sub cx, si                    ; cx = bytes after the head
  jnz .several
  and al, ah                    ; al = the one byte's mask
  stc
  ret
.several:
  dec cx                        ; cx = k
  mov bx, ax                    ; bl = head mask, bh = tail mask
  clc
  ret

; rect_full_rows: the rows top..bottom of the screen's whole width.
; In:  BX = top, DX = bottom
; Out: DI = 80 top, CX = 40 (bottom - top + 1), the words of the block
; Destroys: BX, DX, flags
rect_full_rows:
  sub dx, bx                    ; dx = rows - 1
  shl bx, 1
  mov di, [row_offset + bx]
  mov bx, dx
  shl bx, 1
  mov cx, [row_offset + bx]
  add cx, FRAME_BUFFER_ROW_BYTES
  shr cx, 1                     ; cx = (80 (rows - 1) + 80) / 2
  ret

; MOV_FRAME_BUFFER_TO_DS_ES reg: DS = ES = the frame buffer.
%macro MOV_FRAME_BUFFER_TO_DS_ES 1
  mov %1, FRAME_BUFFER_SEGMENT
  mov ds, %1
  mov es, %1
%endmacro

; RECT_COLUMN op: the one-byte span down BP rows, eight rows a pass,
; entered at row (8 - rows mod 8) mod 8 of the pass.
; In:  AL = the mask for op, DI = first byte, BP = rows, DS = driver data
; Out: DS = ES = frame buffer
; Destroys: BX, CX, DX, SI, DI
%macro RECT_COLUMN 1
  mov bx, bp
  neg bx
  and bx, 7                     ; bx = j, the rows of the first pass left out
  mov cx, bp
  add cx, bx
  shr cx, 1
  shr cx, 1
  shr cx, 1                     ; cx = passes
  mov si, bx
  shl si, 1
  shl si, 1
  add si, %%pass                ; si = row j of the pass (4 bytes a row)
  shl bx, 1
  sub di, [row_offset + bx]     ; di = the first byte less 80 j
  MOV_FRAME_BUFFER_TO_DS_ES dx
  jmp si
%%pass:
  %assign r 0
  %rep 8
  %1 [word di + FRAME_BUFFER_ROW_BYTES * r], al    ; 16+9 = 25
  %assign r r + 1
  %endrep
%%pass_end:
  add di, 8 * FRAME_BUFFER_ROW_BYTES               ; 4
  loop %%pass                                      ; 17: 221 clocks / 8 rows
  ASSERT_SIZE %%pass, %%pass_end, 8 * 4
%endmacro

; rect_align_head: word alignment of the whole bytes. Rows start on even
; bytes, so the head's parity is the same in every row. A head on an odd
; byte is followed by whole bytes from an even one; a head on an even byte
; with whole bytes after it takes the first of them into one word write,
; and the rest start on an even byte. Then every word the rows write, the
; head's included, lies on an even address (an 8086 takes four clocks more
; for a word at an odd one).
; In:  BL = head mask, BH = tail mask, CX = k, DI = head byte
; Out: AH = tail mask; CF set: the head is a word, BX = head mask and
;      0xFF above it, CX = k - 1 whole bytes after it; CF clear: the head
;      is the byte BL, CX = k whole bytes after it
; Destroys: flags
rect_align_head:
  mov ah, bh
  test di, 1
  jnz .byte
  jcxz .byte
  mov bh, 0xFF
  dec cx
  stc
  ret
.byte:
  clc
  ret

; RECT_STORE_ROWS op, head, head bytes, odd: rows of head, the whole bytes
; stored with REP STOSW (and a STOSB when their count is odd), tail.
; In:  head (BL or BX) and DH = tail mask for op, DL = whole words a row,
;      SI = from the tail to the next row's head, CH = 0, DI = head byte,
;      BP = rows, AX = the word stored, DS = ES = frame buffer
; Destroys: CX, DI, BP
%macro RECT_STORE_ROWS 4
%%row:
  %1 [di], %2                   ; 16+5 = 21  head
  %rep %3
  inc di                        ; 2 a byte
  %endrep
  mov cl, dl                    ; 2 (ch = 0: REP leaves cx = 0)
  rep stosw                     ; 9 + 10 a word
  %if %4
  stosb                         ; 11
  %endif
  %1 [di], dh                   ; 21  tail
  add di, si                    ; 3
  dec bp                        ; 2
  jnz %%row                     ; 16: 76 + 10 a word a row (+ 2, + 11)
%endmacro

; RECT_STORE_PARITY op, word, head, head bytes: RECT_STORE_ROWS for an even
; or odd count of whole bytes.
; In:  head mask, AH = tail mask, CX = whole bytes after the head, DI =
;      head byte, BP = rows, DS = driver data; `word` = the word stored
; Out: DS = ES = frame buffer
; Destroys: AX, CX, DX, SI, DI, BP
%macro RECT_STORE_PARITY 4
  mov si, FRAME_BUFFER_ROW_BYTES - %4
  sub si, cx                    ; si = from the tail to the next head
  mov dx, FRAME_BUFFER_SEGMENT
  mov ds, dx
  mov es, dx
  mov dh, ah                    ; dh = tail mask
  mov ax, %2
  shr cx, 1
  mov dl, cl                    ; dl = whole words, CF = one byte more
  mov cx, 0                     ; ch = 0, flags kept
  jc %%odd
  RECT_STORE_ROWS %1, %3, %4, 0
  jmp %%done
%%odd:
  RECT_STORE_ROWS %1, %3, %4, 1
%%done:
%endmacro

; RECT_STORE_SPAN op, word: the rows of a span of several bytes whose whole
; bytes are stored, for a byte head (BL) or a word head (BX).
; In:  as rect_align_head gives them (masks for op), CF set = word head;
;      DI = head byte, BP = rows, DS = driver data; `word` = the word stored
; Out: DS = ES = frame buffer
; Destroys: AX, CX, DX, SI, DI, BP
%macro RECT_STORE_SPAN 2
  jc %%word_head
  RECT_STORE_PARITY %1, %2, bl, 1
  jmp %%done
%%word_head:
  RECT_STORE_PARITY %1, %2, bx, 2
%%done:
%endmacro

; RECT_NOT_ROWS head, head bytes, odd: rows of head (XOR), the whole words
; NOTted, the odd whole byte when there is one, tail (XOR). A row has at
; most 39 whole words, so the words are one unrolled run of 40 NOTs,
; entered at NOT j = 40 - w with DI moved back by 2 j - (head bytes) from
; the head (so the NOT of j finds the first whole word); the odd byte or the
; tail then lies 80 bytes past DI.
; In:  head mask (BL or BX), AH = tail mask, CX = w whole words, DI = head
;      byte, BP = rows, DS = driver data
; Out: DS = ES = frame buffer
; Destroys: CX, DX, SI, DI, BP
%macro RECT_NOT_ROWS 3
  mov dx, FRAME_BUFFER_SEGMENT
  mov ds, dx
  mov es, dx
  mov dx, 40
  sub dx, cx                    ; dx = j
  mov si, %%words
  add si, dx
  add si, dx
  add si, dx                    ; si = NOT j (3 bytes each)
  mov cx, dx
  shl cx, 1
  sub cx, %2                    ; cx = 2 j - head bytes
  mov dx, cx
  add dx, FRAME_BUFFER_ROW_BYTES ; dx = from DI to the next head
%%row:
  xor [di], %1                  ; 16+5 = 21  head
  sub di, cx                    ; 3
  jmp si                        ; 11
%%words:
  %assign i 0
  %rep 40
  not word [byte di + 2 * i]    ; 16+9 = 25 a word
  %assign i i + 1
  %endrep
%%words_end:
  %if %3
  not byte [di + 80]            ; 25  the odd whole byte
  xor [di + 81], ah             ; 25  tail
  %else
  xor [di + 80], ah             ; 25  tail
  %endif
  add di, dx                    ; 3
  dec bp                        ; 2
  jnz %%row                     ; 16: 81 + 25 a word a row (+ 25)
  ASSERT_SIZE %%words, %%words_end, 40 * 3
%endmacro

; RECT_NOT_SPAN: the rows of a span of several bytes whose whole bytes are
; NOTted, for a byte or word head and an even or odd count of whole bytes.
; In:  as rect_align_head gives them, CF set = word head; DI = head byte,
;      BP = rows, DS = driver data
; Out: DS = ES = frame buffer
; Destroys: CX, DX, SI, DI, BP
%macro RECT_NOT_SPAN 0
  jc %%word_head
  shr cx, 1
  jc %%byte_odd
  RECT_NOT_ROWS bl, 1, 0
  jmp %%done
%%byte_odd:
  RECT_NOT_ROWS bl, 1, 1
  jmp %%done
%%word_head:
  shr cx, 1
  jc %%word_odd
  RECT_NOT_ROWS bx, 2, 0
  jmp %%done
%%word_odd:
  RECT_NOT_ROWS bx, 2, 1
%%done:
%endmacro

; RECT_NOT_BLOCK: CX rows of the screen's width from DI, word NOTs, one
; row of 40 words a pass.
; In:  DI = 80 top, CX = rows, DS = ES = frame buffer
; Destroys: CX, DI
%macro RECT_NOT_BLOCK 0
%%pass:
  %assign i 0
  %rep 40
  not word [byte di + 2 * i]    ; 25 a word
  %assign i i + 1
  %endrep
  add di, FRAME_BUFFER_ROW_BYTES ; 4
  loop %%pass                   ; 17: 1,021 clocks a row
%endmacro

; mcga::clear_rect_raster (raster/rect_raster.cpp): every pixel set to 0
; whatever the write mode; partial bytes ANDed with the inverted masks,
; whole bytes stored as 0.
; In:  AX = left, BX = top, CX = right, DX = bottom (device, on the screen)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
clear_rect_raster:
  push bp
  push ds
  test ax, ax
  jnz .shape
  cmp cx, SCREEN_MAX_X
  je .block
.shape:
  call rect_shape
  jc .column
  call rect_align_head
  not bx                        ; the masks to AND with (flags kept)
  not ah
  RECT_STORE_SPAN and, 0
  jmp .done
.column:
  not al
  RECT_COLUMN and
  jmp .done
.block:
  call rect_full_rows           ; di, cx = words
  mov ax, FRAME_BUFFER_SEGMENT
  mov es, ax
  xor ax, ax
  rep stosw                     ; 9 + 10 a word
.done:
  pop ds
  pop bp
  ret

; mcga::fill_rect_raster (raster/rect_raster.h), its two variants: a
; raster operation (RASTER_fill_rect) chosen by the write mode. A single
; column is the vertical line (left, top)-(left, bottom) of the solid line
; rasteriser, in the write mode in force; wider XOR filling is the invert
; rasteriser's work, wider OR filling is fill_rect_or's.
; In:  AX = left, BX = top, CX = right, DX = bottom (device, on the screen)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
RASTER_OP fill_rect

fill_rect_xor:
  cmp ax, cx
  jne invert_rect_raster
  jmp solid_line_raster         ; ax = x1 = cx = x2, bx = y1, dx = y2

; mcga::invert_rect_raster (raster/rect_raster.cpp): every pixel toggled
; whatever the write mode.
; In:  AX = left, BX = top, CX = right, DX = bottom (device, on the screen)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
invert_rect_raster:
  push bp
  push ds
  test ax, ax
  jnz .shape
  cmp cx, SCREEN_MAX_X
  je .block
.shape:
  call rect_shape
  jc .column
  call rect_align_head
  RECT_NOT_SPAN
  jmp .done
.column:
  RECT_COLUMN xor
  jmp .done
.block:
  sub dx, bx
  inc dx                        ; dx = rows
  shl bx, 1
  mov di, [row_offset + bx]
  mov cx, dx
  MOV_FRAME_BUFFER_TO_DS_ES ax
  RECT_NOT_BLOCK
.done:
  pop ds
  pop bp
  ret

; fill_rect_or: partial bytes ORed with the masks, whole bytes stored as
; 0xFF (ORing ones is a store); a single column as a vertical line.
; In:  AX = left, BX = top, CX = right, DX = bottom (device, on the screen)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
fill_rect_or:
  cmp ax, cx
  jne .span
  jmp solid_line_raster         ; ax = x1 = cx = x2, bx = y1, dx = y2
.span:
  push bp
  push ds
  test ax, ax
  jnz .shape
  cmp cx, SCREEN_MAX_X
  je .block
.shape:
  call rect_shape
  jc .column
  call rect_align_head
  RECT_STORE_SPAN or, 0xFFFF
  jmp .done
.column:
  RECT_COLUMN or
  jmp .done
.block:
  call rect_full_rows
  mov ax, FRAME_BUFFER_SEGMENT
  mov es, ax
  mov ax, 0xFFFF
  rep stosw
.done:
  pop ds
  pop bp
  ret
