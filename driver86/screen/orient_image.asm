; The oriented copy of an image, built in the ScratchBuffer. For code c the
; source pixel (x, y), 0 <= x <= a, 0 <= y <= b, goes to
;   1 (y, a - x)   quarter turn counter-clockwise
;   2 (a - x, b - y) half turn
;   3 (b - y, x)   quarter turn clockwise
;   4 .. 7         the rows in reverse order (code 6, copied whole bytes and
;                  tail bits to offset 0x2000), then the turn (c XOR 2) AND 3
; A turn's output goes to offset 0, packed as an image of the drawn size with
; tail bits 0, over an area cleared first. The only per-pixel work of the
; images: each source pixel is tested once and ORed into its place, the
; places found by stepping (no multiply per pixel or row).
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; The locals of orient_image, on the stack (BP).
ORIENT_A        equ 0           ; a, the source's width - 1
ORIENT_B        equ 2           ; b, its height - 1
ORIENT_SRC      equ 4           ; offset of the next source row
ORIENT_SRC_SEG  equ 6
ORIENT_TURN     equ 8           ; byte: the turn, 1..3
ORIENT_ROWS     equ 10          ; source rows left
ORIENT_IN       equ 12          ; bytes of a source row, a / 8 + 1
ORIENT_OUT      equ 14          ; offset of the output row (half turn), or of output row a or 0
ORIENT_INDEX    equ 16          ; pixel of the output row where a source row starts
ORIENT_STEP     equ 18          ; output bytes from one source pixel to the next (quarter)
ORIENT_DIR      equ 20          ; added to ORIENT_INDEX after each row
ORIENT_OUT_STEP equ 22          ; added to ORIENT_OUT after each row
ORIENT_LOCALS   equ 24

; mcga::orient_image (screen/orient_image.cpp)
; In:  DX:DI = the source image (segment:offset), AX = a, BX = b, CL = code
;      1..7, which orientation_fits has accepted (the ScratchBuffer is held)
; Out: DX:AX = the copy: offset 0 of the ScratchBuffer, or 0x2000 for code 6;
;      scratch_use records the oriented image (a mirror alone keeps a saved
;      region that ends below the upper half)
; Destroys: BX, CX, SI, DI, ES, flags
orient_image:
  push bp
  xor bp, bp
  times (ORIENT_LOCALS - 10) / 2 push bp  ; the locals past ORIENT_TURN, 0 to begin with
  push cx                       ; ORIENT_TURN = cl
  push dx                       ; ORIENT_SRC_SEG
  push di                       ; ORIENT_SRC
  push bx                       ; ORIENT_B
  push ax                       ; ORIENT_A
  mov bp, sp
  shr ax, 1
  shr ax, 1
  shr ax, 1
  inc ax
  mov [bp + ORIENT_IN], ax
  test cl, 4
  jz .turn
  ; ---- the mirror: last row first into the upper half
  mul bx
  add di, ax
  mov si, di                    ; si = the last row (offsets wrap)
  cmp byte [driver_state + DS_scratch_use], SCRATCH_USE_SAVED_REGION
  jne .mark
  mov ax, [driver_state + DS_region_bytes_per_row]
  mul word [driver_state + DS_region_rows]
  test dx, dx
  jnz .mark
  cmp ax, SCRATCH_UPPER_OFFSET
  jbe .marked                   ; the saved region lies below the copy
.mark:
  mov byte [driver_state + DS_scratch_use], SCRATCH_USE_ORIENTED_IMAGE
.marked:
  les di, [driver_state + DS_scratch_upper]
  mov dx, bx
  inc dx                        ; dx = rows
  mov bx, [bp + ORIENT_IN]
  push ds
  mov ds, [bp + ORIENT_SRC_SEG]
.copy_row:
  mov cx, bx
  rep movsb
  sub si, bx
  sub si, bx                    ; si = the row above
  dec dx
  jnz .copy_row
  pop ds
  les ax, [driver_state + DS_scratch_upper]
  mov [bp + ORIENT_SRC], ax
  mov [bp + ORIENT_SRC_SEG], es
  mov dx, es                    ; dx:ax = the copy, if it is all
  xor byte [bp + ORIENT_TURN], 2
  and byte [bp + ORIENT_TURN], 3
  jz .return
.turn:
  ; ---- a turn: the lower half cleared, 2 (((((a + 9)(b + 9)) div 8) + 1)
  ; div 2 + 1) bytes, which covers the output with room to spare
  mov byte [driver_state + DS_scratch_use], SCRATCH_USE_ORIENTED_IMAGE
  mov ax, [bp + ORIENT_A]
  add ax, 9
  mov bx, [bp + ORIENT_B]
  add bx, 9
  mul bx                        ; ax = the area, 16-bit
  shr ax, 1
  shr ax, 1
  shr ax, 1
  inc ax
  shr ax, 1
  inc ax
  mov cx, ax                    ; cx = words
  les di, [driver_state + DS_scratch_buffer]
  push di
  xor ax, ax
  rep stosw                     ; es = the ScratchBuffer from here on
  pop bx                        ; bx = the output
  mov ax, [bp + ORIENT_B]
  inc ax
  mov [bp + ORIENT_ROWS], ax
  cmp byte [bp + ORIENT_TURN], 2
  jne .quarter
  ; ---- half turn: output row b - y is source row y read backwards; the
  ; output rows go up from row b, the output bit left from column a
  mov ax, [bp + ORIENT_A]
  mov [bp + ORIENT_INDEX], ax
  mov ax, [bp + ORIENT_IN]
  sub [bp + ORIENT_OUT_STEP], ax  ; a row up each time
  mov ax, [bp + ORIENT_B]
  mul word [bp + ORIENT_IN]
  jmp .start
.quarter:
  mov ax, [bp + ORIENT_B]
  shr ax, 1
  shr ax, 1
  shr ax, 1
  inc ax                        ; ax = output row bytes, b / 8 + 1
  mov [bp + ORIENT_STEP], ax
  inc word [bp + ORIENT_DIR]
  cmp byte [bp + ORIENT_TURN], 3
  je .clockwise
  ; ---- (y, a - x): source row y is output column y, from the left
  ; rightwards, read from output row a upwards
  neg word [bp + ORIENT_STEP]
  mul word [bp + ORIENT_A]      ; ax = output row a
  jmp .start
.clockwise:
  ; ---- (b - y, x): source row y is output column b - y, from the right
  ; leftwards, read from output row 0 downwards
  mov ax, [bp + ORIENT_B]
  mov [bp + ORIENT_INDEX], ax
  neg word [bp + ORIENT_DIR]
  xor ax, ax
.start:
  add ax, bx
  mov [bp + ORIENT_OUT], ax
  push ds
  mov ds, [bp + ORIENT_SRC_SEG]
.row:
  mov ax, [bp + ORIENT_INDEX]
  mov cx, ax
  shr ax, 1
  shr ax, 1
  shr ax, 1
  add ax, [bp + ORIENT_OUT]
  xchg ax, di                   ; di = the output byte of the row's first pixel
  and cl, 7
  mov ax, 0x8080                ; ah = source bit of column x
  shr al, cl                    ; al = the output pixel's bit
  mov si, [bp + ORIENT_SRC]
  mov bx, [bp + ORIENT_STEP]
  mov cx, [bp + ORIENT_A]
  inc cx                        ; pixels 0..a, never the tail bits
  mov dl, [si]                  ; dl = the source byte
  cmp byte [bp + ORIENT_TURN], 2
  je .half_pixel
.quarter_pixel:                 ; 3+16+3+2+16+17 = 57 clocks, 68 when set
  test dl, ah
  jz .quarter_clear
  or [es:di], al
.quarter_clear:
  add di, bx
  ror ah, 1
  jnc .quarter_same_source
  inc si
  mov dl, [si]                  ; (one byte past the row after its last pixel)
.quarter_same_source:
  loop .quarter_pixel
  jmp .row_done
.half_pixel:                    ; 3+16+2+16+2+16+17 = 72 clocks, 83 when set
  test dl, ah
  jz .half_clear
  or [es:di], al
.half_clear:
  ror ah, 1
  jnc .half_same_source
  inc si
  mov dl, [si]                  ; (one byte past the row after its last pixel)
.half_same_source:
  rol al, 1
  jnc .half_same_output
  dec di
.half_same_output:
  loop .half_pixel
.row_done:
  mov ax, [bp + ORIENT_IN]
  add [bp + ORIENT_SRC], ax
  mov ax, [bp + ORIENT_OUT_STEP]
  add [bp + ORIENT_OUT], ax
  mov ax, [bp + ORIENT_DIR]
  add [bp + ORIENT_INDEX], ax
  dec word [bp + ORIENT_ROWS]
  jnz .row
  pop ds
  mov ax, [driver_state + DS_scratch_buffer]
  mov dx, [driver_state + DS_scratch_segment]
.return:
  add sp, ORIENT_LOCALS
  pop bp
  ret
