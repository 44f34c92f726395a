; The three rectangle rasterisers, in device pixels: left <= right and
; top <= bottom, all inclusive and all on the screen (the front end in
; rect.asm has clipped, mapped and cut them). The span's shape is worked
; out once per rectangle and every row reuses it, 80 bytes further on; each
; byte is written once, so rows may go in any order.
;
; A span is cut into words, each on an even address (rows start on even
; bytes, and an 8086 takes four clocks more for a word at an odd one): a
; head word (the 16-bit left-edge mask of left mod 16), n whole words and
; a tail word (the 16-bit right-edge mask of right mod 16). A mask byte of
; 0 leaves its byte as it is (OR, XOR; AND with its inverse), so a head or
; tail byte outside the span costs nothing. Whole words are block stores
; (REP STOSW) for clearing and OR filling, and word NOTs for inverting and
; XOR filling; rows that span the screen's width are one block for
; clearing and OR filling. A span within one word is a column: one mask
; down every row.
;
; The loops run with DS = ES = the frame buffer, so that no write carries a
; segment override; each rasteriser gives DS back before it returns.
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

FRAME_BUFFER_ROW_BYTES equ 80
%assign RECT_RUN_WORDS 38       ; whole words a row can hold between head and tail

; ASSERT_SIZE from, to, bytes: the code from..to is `bytes` long (the
; computed entry into the unrolled NOTs relies on it).
%macro ASSERT_SIZE 3
  times ((%2) - (%1)) - (%3) db 0
  times (%3) - ((%2) - (%1)) db 0
%endmacro

; rect_span: make_span of raster/span.h for the rectangle's first row, in
; words, and its row count. Mask words are as memory holds them: the byte
; of the lower address (the left pixels) in the low half.
; In:  AX = left, BX = top, CX = right, DX = bottom (device, on the screen)
; Out: DI = word of (left, top), even; BP = rows (bottom - top + 1);
;      SF clear: BX = head mask, DX = tail mask, CX = n, the whole words
;      between head and tail (0 .. 38);
;      SF set: the span lies in one word, BX = its mask
; Destroys: AX, BX, CX, DX, SI, flags
rect_span:
  mov bp, dx
  sub bp, bx
  inc bp                        ; bp = rows
  shl bx, 1
  mov di, [row_offset + bx]     ; di = 80 top
  mov si, cx                    ; si = right
  mov cl, al
  and cl, 15
  mov bx, 0xFFFF
  shr bx, cl
  xchg bl, bh                   ; bx = pixels left mod 16 .. 15 of a word
  mov cx, si
  not cl
  and cl, 15
  mov dx, 0xFFFF
  shl dx, cl
  xchg dl, dh                   ; dx = pixels 0 .. right mod 16 of a word
  mov cl, 4
  shr ax, cl                    ; ax = left div 16
  shr si, cl                    ; si = right div 16
  sub si, ax                    ; si = words after the head
  shl ax, 1
  add di, ax                    ; di = word of (left, top)
  mov cx, si
  dec cx                        ; cx = n
  jns .done
  and bx, dx                    ; the one word's mask
  dec si                        ; SF set (si = -1)
.done:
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

; MOV_FRAME_BUFFER_TO_DS_ES reg: DS = ES = the frame buffer (flags kept).
%macro MOV_FRAME_BUFFER_TO_DS_ES 1
  mov %1, FRAME_BUFFER_SEGMENT
  mov ds, %1
  mov es, %1
%endmacro

; RECT_COLUMN op: the one-word span down BP rows.
; In:  BX = the mask for op, DI = first word, BP = rows, DS = frame buffer
; Destroys: DI, BP
%macro RECT_COLUMN 1
%%row:
  %1 [di], bx                   ; 16+5 = 21
  add di, FRAME_BUFFER_ROW_BYTES ; 4
  dec bp                        ; 2
  jnz %%row                     ; 16: 43 a row
%endmacro

; RECT_STORE_ROWS op: rows of head, the whole words stored with REP STOSW,
; tail.
; In:  SI = head mask and DX = tail mask for op, BX = n whole words, AX =
;      the word stored, DI = head word, BP = rows, DS = ES = frame buffer
; Destroys: CX, DI, BP
%macro RECT_STORE_ROWS 1
%%row:
  %1 [di], si                   ; 16+5 = 21  head
  inc di
  inc di                        ; 4
  mov cx, bx                    ; 2
  rep stosw                     ; 9 + 10 a word
  %1 [di], dx                   ; 21  tail
  sub di, bx
  sub di, bx                    ; 6
  add di, FRAME_BUFFER_ROW_BYTES - 2 ; 4: the next row's head
  dec bp                        ; 2
  jnz %%row                     ; 16: 85 + 10 a word a row
%endmacro

; mcga::clear_rect_raster (raster/rect_raster.cpp): every pixel set to 0
; whatever the write mode; head and tail ANDed with the inverted masks,
; whole words stored as 0.
; In:  AX = left, BX = top, CX = right, DX = bottom (device, on the screen)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
clear_rect_raster:
  xor si, si                    ; the word stored: 0
  jmp rect_store

; mcga::fill_rect_raster (raster/rect_raster.h), its two variants of
; more than one column: a raster operation (RASTER_fill_rect) chosen by the
; write mode (do_fill_rect draws a single column as a vertical line). XOR
; filling is the invert rasteriser's work, OR filling is fill_rect_or's.
; In:  AX = left < CX = right, BX = top, DX = bottom (device, on the screen)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
RASTER_OP fill_rect

; fill_rect_or: head and tail ORed with the masks, whole words stored as
; 0xFFFF (ORing ones is a store).
; In:  AX = left < CX = right, BX = top, DX = bottom (device, on the screen)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
fill_rect_or:
  mov si, 0xFFFF                ; the word stored
  ; fall through

; rect_store: clearing (SI = 0) and OR filling (SI = 0xFFFF): the partial
; words ANDed with the inverted masks or ORed with the masks, the whole
; words stored as SI.
; In:  AX = left, BX = top, CX = right, DX = bottom (device, on the screen)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
rect_store:
  push bp
  push ds
  push si
  test ax, ax
  jnz .shape
  cmp cx, SCREEN_MAX_X
  je .block
.shape:
  call rect_span
  pop ax                        ; ax = the word stored
  MOV_FRAME_BUFFER_TO_DS_ES si
  js .column
  mov si, bx                    ; si = head mask
  mov bx, cx                    ; bx = n
  test ax, ax
  jz .clear_rows
  RECT_STORE_ROWS or
  jmp .done
.clear_rows:
  not si                        ; the masks to AND with
  not dx
  RECT_STORE_ROWS and
  jmp .done
.column:
  test ax, ax
  jz .clear_column
  RECT_COLUMN or
  jmp .done
.clear_column:
  not bx
  RECT_COLUMN and
  jmp .done
.block:
  call rect_full_rows           ; di, cx = words
  pop ax
  mov si, FRAME_BUFFER_SEGMENT
  mov es, si
  rep stosw                     ; 9 + 10 a word
.done:
  pop ds
  pop bp
  ret

; mcga::invert_rect_raster (raster/rect_raster.cpp): every pixel toggled
; whatever the write mode. Head and tail are XORed with their masks, the
; whole words are one unrolled run of 38 NOTs, entered at NOT j = 38 - n
; with DI moved back by 2 j - 2 from the head, so that the NOT of j finds
; the first whole word, the head lies at DI + 2 j - 2 and the tail always
; 76 bytes past DI. Rows of the screen's width are spans like any other.
; In:  AX = left, BX = top, CX = right, DX = bottom (device, on the screen)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
fill_rect_xor:                  ; XOR filling is inverting
invert_rect_raster:
  push bp
  push ds
  call rect_span
  MOV_FRAME_BUFFER_TO_DS_ES si
  js .column
  mov ax, bp                    ; ax = rows
  mov bp, bx                    ; bp = head mask
  mov bx, RECT_RUN_WORDS
  sub bx, cx                    ; bx = j
  mov si, bx
  shl bx, 1
  add si, bx
  add si, .run                  ; si = NOT j (3 bytes each)
  dec bx
  dec bx                        ; bx = 2 j - 2
  sub di, bx
.row:
  xor [bx + di], bp             ; 16+8 = 24  head
  jmp si                        ; 11
.run:
  %assign i 0
  %rep RECT_RUN_WORDS
  not word [byte di + 2 * i]    ; 16+9 = 25 a word
  %assign i i + 1
  %endrep
.run_end:
  xor [di + 2 * RECT_RUN_WORDS], dx ; 25  tail
  add di, FRAME_BUFFER_ROW_BYTES ; 4
  dec ax                        ; 2
  jnz .row                      ; 16: 82 + 25 a word a row
  ASSERT_SIZE .run, .run_end, RECT_RUN_WORDS * 3
  jmp .done
.column:
  RECT_COLUMN xor
.done:
  pop ds
  pop bp
  ret
