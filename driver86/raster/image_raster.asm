; The image row transfer: rows of a monochrome image (bit 7 leftmost,
; 1 = set) ORed, or XORed in XOR mode, into the frame buffer a byte at a
; time, at any bit position. Device coordinates: callers have cut the
; block to the screen.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
image_src:      dw 0, 0         ; far address of the first row (offset, segment)
image_stride:   dw 0            ; bytes from one source row to the next
image_bytes:    dw 0            ; bytes of each row to write, 1..80
image_rows:     dw 0            ; rows to write, 1..480 (image_bytes + 2: the cut's y fields)
section image

; pixel_offset of raster/frame_buffer.h: the frame-buffer byte of a
; device pixel.
; In:  CX = x, DX = y device
; Out: DI = 80 y + x div 8
; Destroys: AX, BX, flags
pixel_offset:
  mov bx, dx
  shl bx, 1
  mov di, [row_offset + bx]
  mov ax, cx
  shr ax, 1
  shr ax, 1
  shr ax, 1
  add di, ax
  ret

; The locals of image_rows_raster, on the stack (BP).
IMAGE_NEXT_SRC  equ 0           ; stride - bytes: to the next source row
IMAGE_BYTES     equ 2           ; bytes of a row
IMAGE_NEXT_DST  equ 4           ; 80 - bytes: to the next device row
IMAGE_OWN       equ 6           ; 0xFFFF >> s: a rotated word's own bits
IMAGE_LEFT      equ 8           ; rows left
IMAGE_WIDE      equ 10          ; the mode's row routine for two bytes or more
IMAGE_SINGLE    equ 12          ; the mode's byte routine
IMAGE_LOCALS    equ 14

; The row routines of one write mode: one image row from DS:SI to ES:DI,
; its spill byte too. Both modes' sets have the same layout, so a routine
; is found from the set's first routine and a fixed distance.
; In:  CL = s = x mod 8, CH = bytes; [bp + IMAGE_OWN]
;      words (s = 0, rows of 2 bytes or more that pass no segment end);
;      pairs (s > 0, the same rows), DX = 0;
;      bytes (any row, byte reads only: a row's offsets wrap as a word's
;      may not), AH = 0
; Out: SI past the row, DI at its spill byte (past the row at s = 0)
; Destroys: AX, BX, CH, DX, flags
%macro IMAGE_ROW_ROUTINES 2     ; operation, name suffix
image_row_words_%2:
  xchg cl, ch                   ; cx = bytes (s = 0)
  shr cx, 1                     ; cx = whole words, cf = an odd byte first
  jnc .word_%2
  lodsb
  %1 [es:di], al
  inc di
.word_%2:                       ; 12+23+2+2+17 = 56 clocks a word (+4 at an odd address)
  lodsw
  %1 [es:di], ax
  inc di
  inc di
  loop .word_%2
  ret                           ; cl = 0 = s again
image_row_pairs_%2:
  ; two image bytes a step as one big-endian word rotated right by s: its
  ; low 16 - s bits are the step's own, its top s bits (the second byte's
  ; low bits) go to the next step in DX
  ; 12+4+(8+4s)+2+18+3+3+2+4+23+4+4+4+16 = 107+4s clocks for two bytes
  lodsw
  xchg al, ah                   ; ax = first byte : second byte
  ror ax, cl
  mov bx, ax
  and ax, [bp + IMAGE_OWN]
  xor bx, ax                    ; bx = the second byte's low s bits, at the top
  or ax, dx
  mov dx, bx
  xchg al, ah
  %1 [es:di], ax
  inc di
  inc di
  sub ch, 2
  cmp ch, 1
  ja image_row_pairs_%2
  test ch, ch
  jnz .odd_%2
  %1 [es:di], dh                ; the spill byte: the carried bits
  ret
.odd_%2:
  mov ah, dh
  rol ah, cl                    ; ah = the last byte's low s bits, at the right
image_row_bytes_%2:
  test ch, ch
  jz .spill_%2
.byte_%2:                       ; 12+2+(8+4s)+23+2+2+3+16 = 68+4s clocks a byte
  lodsb                         ; al = image byte, ah = the previous one
  mov bx, ax
  shr bx, cl                    ; bl = low s bits of ah, high 8 - s of al
  %1 [es:di], bl
  inc di
  mov ah, al
  dec ch
  jnz .byte_%2
.spill_%2:
  jcxz .done_%2                 ; s = 0: no spill byte
  xor al, al
  shr ax, cl                    ; al = the last byte's low s bits, at the left
  %1 [es:di], al
.done_%2:
  ret
%endmacro

; mcga::image_rows_raster (raster/image_raster.h), OR and XOR variants
; In:  CX = device x, DX = device y of the first byte's leftmost pixel;
;      [image_src], [image_stride], [image_rows], [image_bytes]. The block
;      lies on the screen: y + rows <= 480, x + 8 x bytes <= 640, so a
;      shifted row's spill byte stays in its row too. Source offsets wrap
;      within their segment.
; Out: with s = x mod 8 > 0 a row writes bytes + 1 frame-buffer bytes, each
;      the low s bits of the previous image byte (0 before the first) and the
;      high 8 - s bits of the next (0 after the last); with s = 0, bytes.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
; The two variants differ only in the row routines they pick; the rows are
; walked by one loop.
image_rows_or:
  mov bx, image_row_words_or
  jmp short image_rows_raster
image_rows_xor:
  mov bx, image_row_words_xor
image_rows_raster:              ; bx = the mode's words routine
  push bp
  mov si, [image_bytes]         ; si = bytes
  lea ax, [bx + IMAGE_ROW_BYTES_AT]
  push ax                       ; [bp + IMAGE_SINGLE]
  test cl, 7
  jz .wide
  add bx, IMAGE_ROW_PAIRS_AT
.wide:
  cmp si, 2
  jae .rows_of_two
  xchg ax, bx                   ; rows of one byte: the byte routine
.rows_of_two:
  push bx                       ; [bp + IMAGE_WIDE] = words at s = 0, else pairs
  push word [image_rows]        ; [bp + IMAGE_LEFT]
  call pixel_offset             ; di = byte of (x, y)
  and cx, 7                     ; cl = s, ch = 0
  mov ax, 0xFFFF
  shr ax, cl
  push ax                       ; [bp + IMAGE_OWN]
  mov ax, BYTES_PER_ROW
  sub ax, si
  push ax                       ; [bp + IMAGE_NEXT_DST]
  push si                       ; [bp + IMAGE_BYTES]
  mov ax, [image_stride]
  sub ax, si
  push ax                       ; [bp + IMAGE_NEXT_SRC]
  mov bp, sp
  mov ax, FRAME_BUFFER_SEGMENT
  mov es, ax
  push ds
  lds si, [image_src]           ; ds:si = source row; driver data out of reach
.row:
  mov ch, [bp + IMAGE_BYTES]    ; ch = bytes, at most 80
  xor dx, dx                    ; no bits carried in
  mov bx, [bp + IMAGE_WIDE]
  mov ax, si
  add ax, [bp + IMAGE_BYTES]
  jnc .call
  mov bx, [bp + IMAGE_SINGLE]   ; the row passes the end of its segment
.call:
  xor ah, ah                    ; no image byte before the first
  call bx
  add si, [bp + IMAGE_NEXT_SRC]
  add di, [bp + IMAGE_NEXT_DST]
  dec word [bp + IMAGE_LEFT]
  jnz .row
  pop ds
  add sp, IMAGE_LOCALS
  pop bp
  ret

IMAGE_ROW_ROUTINES or, or
IMAGE_ROW_ROUTINES xor, xor
IMAGE_ROW_PAIRS_AT equ image_row_pairs_or - image_row_words_or
IMAGE_ROW_BYTES_AT equ image_row_bytes_or - image_row_words_or
; the XOR set has the OR set's layout (an error here if not)
  times -((image_row_pairs_xor - image_row_words_xor - IMAGE_ROW_PAIRS_AT) * (image_row_pairs_xor - image_row_words_xor - IMAGE_ROW_PAIRS_AT)) db 0
  times -((image_row_bytes_xor - image_row_words_xor - IMAGE_ROW_BYTES_AT) * (image_row_bytes_xor - image_row_words_xor - IMAGE_ROW_BYTES_AT)) db 0

RASTER_OP image_rows
