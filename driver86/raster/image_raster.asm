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
image_rows:     dw 0            ; rows to write, 1..480
image_bytes:    dw 0            ; bytes of each row to write, 1..80
section image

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
%macro IMAGE_ROWS_BODY 1
  mov bx, dx
  shl bx, 1
  mov di, [row_offset + bx]
  mov ax, cx
  shr ax, 1
  shr ax, 1
  shr ax, 1
  add di, ax                    ; di = byte of (x, y)
  and cx, 7                     ; cl = s, ch = 0
  mov ax, FRAME_BUFFER_SEGMENT
  mov es, ax
  push bp
  push word [image_rows]        ; [bp + 8] = rows left (shifted rows)
  mov ax, 0xFFFF
  shr ax, cl
  push ax                       ; [bp + 6] = 0xFFFF >> s: a rotated word's own bits
  mov ax, BYTES_PER_ROW
  sub ax, [image_bytes]
  push ax                       ; [bp + 4] = 80 - bytes: to the next device row
  push word [image_bytes]       ; [bp + 2] = bytes
  mov ax, [image_stride]
  sub ax, [image_bytes]
  push ax                       ; [bp] = stride - bytes: to the next source row
  mov bp, sp
  mov dx, [image_rows]          ; dx = rows left
  push ds
  lds si, [image_src]           ; ds:si = source row; driver data out of reach
  test cl, cl
  jnz %%shifted
%%aligned_row:
  mov cx, [bp + 2]
  mov ax, si
  add ax, cx
  jc %%byte_row                 ; the row passes the end of its segment
  shr cx, 1                     ; cx = whole words, cf = an odd byte first
  jnc %%words
  lodsb
  %1 [es:di], al
  inc di
%%words:
  jcxz %%aligned_next
%%word:                         ; 12+23+2+2+17 = 56 clocks a word (+4 at an odd address)
  lodsw
  %1 [es:di], ax
  inc di
  inc di
  loop %%word
  jmp %%aligned_next
%%byte_row:                     ; byte reads only, whose offsets wrap as a word's may not
  lodsb
  %1 [es:di], al
  inc di
  loop %%byte_row
%%aligned_next:
  add si, [bp]
  add di, [bp + 4]
  dec dx
  jnz %%aligned_row
  jmp %%done
%%shifted:
  ; two image bytes a step as one big-endian word rotated right by s: its
  ; low 16 - s bits are the step's own, its top s bits (the second byte's
  ; low bits) go to the next step
  mov ax, si
  add ax, [bp + 2]
  jc %%shifted_bytes            ; the row passes the end of its segment
  mov ch, [bp + 2]
  xor dx, dx                    ; dx = the bits carried in at the top, none first
  shr ch, 1                     ; ch = pairs of bytes
  jz %%odd_byte
%%pair:                         ; 12+4+(8+4s)+2+18+3+3+2+4+23+4+3+16 = 102+4s clocks for two bytes
  lodsw
  xchg al, ah                   ; ax = first byte : second byte
  ror ax, cl
  mov bx, ax
  and ax, [bp + 6]
  xor bx, ax                    ; bx = the second byte's low s bits, at the top
  or ax, dx
  mov dx, bx
  xchg al, ah
  %1 [es:di], ax
  inc di
  inc di
  dec ch
  jnz %%pair
%%odd_byte:
  test byte [bp + 2], 1
  jz %%spill
  lodsb
  mov bl, al
  shr bl, cl
  or bl, dh
  %1 [es:di], bl
  inc di
  mov ah, al
  xor al, al
  shr ax, cl
  mov dh, al                    ; dh = its low s bits, at the left
%%spill:
  %1 [es:di], dh
  add si, [bp]
  add di, [bp + 4]
  dec word [bp + 8]
  jnz %%shifted
  jmp %%done
%%shifted_bytes:                ; byte reads only, whose offsets wrap as a word's may not
  mov ch, [bp + 2]              ; ch = bytes (at most 80), cl = s
  xor ah, ah                    ; ah = carry, 0 before the first byte
%%byte:                         ; 12+2+(8+4s)+23+2+2+3+16 = 68+4s clocks a byte
  lodsb                         ; al = image byte, ah = the previous one
  mov bx, ax
  shr bx, cl                    ; bl = low s bits of ah, high 8 - s of al
  %1 [es:di], bl
  inc di
  mov ah, al
  dec ch
  jnz %%byte
  xor al, al
  shr ax, cl                    ; al = the last byte's low s bits, at the left
  %1 [es:di], al
  add si, [bp]
  add di, [bp + 4]
  dec word [bp + 8]
  jnz %%shifted
%%done:
  pop ds
  add sp, 10
  pop bp
  ret
%endmacro
RASTER_OP image_rows
RASTER_VARIANTS image_rows, IMAGE_ROWS_BODY
