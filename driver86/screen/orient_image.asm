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
ORIENT_ROWS     equ 8           ; source rows left
ORIENT_IN       equ 10          ; bytes of a source row, a / 8 + 1
ORIENT_OUT      equ 12          ; offset of the output row or column start
ORIENT_COLUMN   equ 14          ; byte of the output column within its row
ORIENT_STEP     equ 16          ; output bytes from one source pixel to the next
ORIENT_MASK     equ 18          ; byte: the output column's bit
ORIENT_TURN     equ 19          ; byte: the turn, 1..3
ORIENT_LOCALS   equ 20

; mcga::orient_image (screen/orient_image.cpp)
; In:  DX:DI = the source image (segment:offset), AX = a, BX = b, CL = code
;      1..7, which orientation_fits has accepted (the ScratchBuffer is held)
; Out: DX:AX = the copy: offset 0 of the ScratchBuffer, or 0x2000 for code 6;
;      scratch_use records the oriented image (a mirror alone keeps a saved
;      region that ends below the upper half)
; Destroys: BX, CX, SI, DI, ES, flags
orient_image:
  push bp
  sub sp, ORIENT_LOCALS
  mov bp, sp
  mov [bp + ORIENT_A], ax
  mov [bp + ORIENT_B], bx
  mov [bp + ORIENT_SRC], di
  mov [bp + ORIENT_SRC_SEG], dx
  mov [bp + ORIENT_TURN], cl
  shr ax, 1
  shr ax, 1
  shr ax, 1
  inc ax
  mov [bp + ORIENT_IN], ax
  test cl, 4
  jz .turn
  ; ---- the mirror: last row first into the upper half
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
  mov ax, [bp + ORIENT_B]
  mul word [bp + ORIENT_IN]
  mov si, [bp + ORIENT_SRC]
  add si, ax                    ; si = the last row (offsets wrap)
  les di, [driver_state + DS_scratch_upper]
  mov dx, [bp + ORIENT_B]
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
  mov ax, [driver_state + DS_scratch_upper]
  mov [bp + ORIENT_SRC], ax
  mov ax, [driver_state + DS_scratch_upper_segment]
  mov [bp + ORIENT_SRC_SEG], ax
  mov al, [bp + ORIENT_TURN]
  xor al, 2
  and al, 3
  mov [bp + ORIENT_TURN], al
  jnz .turn
  mov ax, [driver_state + DS_scratch_upper]
  mov dx, [driver_state + DS_scratch_upper_segment]
  jmp .return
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
  xor ax, ax
  rep stosw                     ; es = the ScratchBuffer from here on
  mov ax, [bp + ORIENT_B]
  inc ax
  mov [bp + ORIENT_ROWS], ax
  mov al, [bp + ORIENT_TURN]
  cmp al, 1
  je .counter_clockwise
  cmp al, 3
  je .clockwise
  ; ---- half turn: output row b - y is source row y read backwards; the
  ; output rows go up from row b, the output bit left from column a
  mov ax, [bp + ORIENT_B]
  mul word [bp + ORIENT_IN]
  add ax, [driver_state + DS_scratch_buffer]
  mov [bp + ORIENT_OUT], ax
  mov ax, [bp + ORIENT_A]
  mov cx, ax
  shr ax, 1
  shr ax, 1
  shr ax, 1
  mov [bp + ORIENT_COLUMN], ax
  and cl, 7
  mov al, 0x80
  shr al, cl
  mov [bp + ORIENT_MASK], al
  push ds
  mov ds, [bp + ORIENT_SRC_SEG]
.half_row:
  mov si, [bp + ORIENT_SRC]
  mov di, [bp + ORIENT_OUT]
  add di, [bp + ORIENT_COLUMN]
  mov al, [bp + ORIENT_MASK]    ; al = output bit of column a - x
  mov ah, 0x80                  ; ah = source bit of column x
  mov cx, [bp + ORIENT_A]
  inc cx                        ; pixels 0..a, never the tail bits
  mov dl, [si]                  ; dl = the source byte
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
  mov ax, [bp + ORIENT_IN]
  add [bp + ORIENT_SRC], ax
  sub [bp + ORIENT_OUT], ax
  dec word [bp + ORIENT_ROWS]
  jnz .half_row
  pop ds
  jmp .turned
.counter_clockwise:
  ; ---- (y, a - x): source row y is output column y, from the left
  ; rightwards, read from output row a upwards
  mov ax, [bp + ORIENT_B]
  shr ax, 1
  shr ax, 1
  shr ax, 1
  inc ax                        ; ax = output row bytes, b / 8 + 1
  mov [bp + ORIENT_STEP], ax
  neg word [bp + ORIENT_STEP]
  mul word [bp + ORIENT_A]
  add ax, [driver_state + DS_scratch_buffer]
  mov [bp + ORIENT_OUT], ax     ; output row a
  mov word [bp + ORIENT_COLUMN], 0
  mov byte [bp + ORIENT_MASK], 0x80
  jmp .quarter
.clockwise:
  ; ---- (b - y, x): source row y is output column b - y, from the right
  ; leftwards, read from output row 0 downwards
  mov ax, [bp + ORIENT_B]
  mov cx, ax
  shr ax, 1
  shr ax, 1
  shr ax, 1
  mov [bp + ORIENT_COLUMN], ax
  inc ax
  mov [bp + ORIENT_STEP], ax
  and cl, 7
  mov al, 0x80
  shr al, cl
  mov [bp + ORIENT_MASK], al
  mov ax, [driver_state + DS_scratch_buffer]
  mov [bp + ORIENT_OUT], ax
.quarter:
  push ds
  mov ds, [bp + ORIENT_SRC_SEG]
.quarter_row:
  mov si, [bp + ORIENT_SRC]
  mov di, [bp + ORIENT_OUT]
  add di, [bp + ORIENT_COLUMN]
  mov al, [bp + ORIENT_MASK]    ; al = the output column's bit
  mov ah, 0x80                  ; ah = source bit of column x
  mov bx, [bp + ORIENT_STEP]
  mov cx, [bp + ORIENT_A]
  inc cx
  mov dl, [si]                  ; dl = the source byte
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
  mov ax, [bp + ORIENT_IN]
  add [bp + ORIENT_SRC], ax
  cmp byte [bp + ORIENT_TURN], 1
  jne .column_left
  ror byte [bp + ORIENT_MASK], 1
  jnc .quarter_next
  inc word [bp + ORIENT_COLUMN]
  jmp .quarter_next
.column_left:
  rol byte [bp + ORIENT_MASK], 1
  jnc .quarter_next
  dec word [bp + ORIENT_COLUMN]
.quarter_next:
  dec word [bp + ORIENT_ROWS]
  jnz .quarter_row
  pop ds
.turned:
  mov ax, [driver_state + DS_scratch_buffer]
  mov dx, [driver_state + DS_scratch_segment]
.return:
  add sp, ORIENT_LOCALS
  pop bp
  ret
