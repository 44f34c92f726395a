; draw_image (entry 32): a monochrome image from the host's memory drawn
; pixel for pixel in device pixels at the current position, in one of eight
; orientations. Its position and its clipping are worked out in world units:
; rows and columns outside the clip window are cut, the columns in whole
; bytes, and so is whatever the mapping puts off the screen. The device
; position may need 18 bits before the cut to the screen: it is kept as a
; 32-bit pair (DX:AX) until then.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
image_first_row:  dw 0          ; image rows cut at the top
image_first_byte: dw 0          ; image bytes cut at the left
section image

; zoom_quotient of state/mapping.h for a 17-bit value
; In:  DX:AX = u, below 2^17
; Out: DX:AX = u div zoom: the ZoomTable word where its filled part holds
;      u, else one division (whose quotient fits 16 bits at a divisor of 2
;      or more); at divisor 1, u as it is
; Destroys: BX, ES, flags
image_quotient:
  cmp word [driver_state + DS_zoom], 1
  je .done
  test dx, dx
  jnz .divide
  cmp ax, [driver_state + DS_zoom_filled]
  jae .divide
  mov bx, ax
  shl bx, 1
  mov es, [driver_state + DS_zoom_table_segment]
  mov ax, [es:bx]
  ret
.divide:
  div word [driver_state + DS_zoom]
  xor dx, dx
.done:
  ret

; zoom_ceil of screen/image.cpp: a world overhang in device pixels, taken
; upward.
; In:  AX = overhang v, 1..65535
; Out: AX = (v + zoom - 1) div zoom
; Destroys: BX, DX, ES, flags
image_ceil:
  mov bx, [driver_state + DS_zoom]
  cmp bx, 1
  je .done
  xor dx, dx
  dec bx
  add ax, bx
  adc dx, 0                     ; dx:ax = v + zoom - 1, below 2^17
  call image_quotient
.done:
  ret

; pixels_to_edge of screen/image.cpp: the device pixels from v to the
; window's edge.
; In:  AX = max, SI = v (v <= max)
; Out: DX:AX = (max - v + 1) div zoom, up to 65536
; Destroys: BX, ES, flags
image_to_edge:
  sub ax, si                    ; ax = max - v, 0..65535
  xor dx, dx
  add ax, 1
  adc dx, 0
  jmp image_quotient

; map_relative of screen/image.cpp: a clip-relative coordinate mapped to
; the device, a negative one by its magnitude with the sign put back
; (divided toward zero), then the origin.
; In:  AX = world coordinate, BX = the window's minimum, CX = origin
; Out: DX:AX = device coordinate, signed 32-bit
; Destroys: BX, ES, flags
image_map_relative:
  sub ax, bx
  jl .negative                  ; coordinate < minimum: -ax is the magnitude
  xor dx, dx
  call image_quotient
  jmp .origin
.negative:
  neg ax
  xor dx, dx
  call image_quotient
  neg dx
  neg ax
  sbb dx, 0                     ; dx:ax = -quotient
.origin:
  add ax, cx
  adc dx, 0
  test cx, cx
  jns .done
  dec dx                        ; the origin's sign
.done:
  ret

; cut_image of screen/image.cpp: the image at the current position cut to
; the clip window, mapped and cut to the screen, whole rows and whole bytes.
; In:  CX = rows, DX = bytes (both >= 1)
; Out: CF clear: [image_first_row], [image_first_byte] the cuts at the top
;      and left, [image_rows], [image_bytes] what is drawn (on the screen),
;      CX = device x, DX = device y of the first drawn byte; CF set: nothing
;      is left
; Destroys: AX, BX, SI, DI, ES, flags
image_cut:
  mov [image_rows], cx
  mov [image_bytes], dx
  mov ax, [driver_state + DS_clip_xmin]
  cmp ax, [driver_state + DS_clip_xmax]
  jg .refuse
  mov ax, [driver_state + DS_clip_ymin]
  cmp ax, [driver_state + DS_clip_ymax]
  jg .refuse
  mov si, [driver_state + DS_current_x]
  cmp si, [driver_state + DS_clip_xmax]
  jg .refuse
  mov di, [driver_state + DS_current_y]
  cmp di, [driver_state + DS_clip_ymax]
  jg .refuse
  ; rows: top = the overhang above ymin, taken upward; the rows drawn are
  ; min(rows, pixels to the bottom edge) - top
  xor ax, ax
  cmp di, [driver_state + DS_clip_ymin]
  jge .top
  mov ax, [driver_state + DS_clip_ymin]
  sub ax, di
  call image_ceil
.top:
  mov [image_first_row], ax
  push si
  mov si, di
  mov ax, [driver_state + DS_clip_ymax]
  call image_to_edge            ; dx:ax = pixels from y to the bottom edge
  pop si
  mov bx, [image_rows]
  test dx, dx
  jnz .rows_min
  cmp ax, bx
  jae .rows_min
  mov bx, ax                    ; bx = min(rows, pixels to the edge)
.rows_min:
  mov ax, [image_first_row]
  cmp ax, bx
  jae .refuse                   ; no row left
  sub bx, ax
  mov [image_rows], bx
  ; bytes: the left overhang in whole bytes taken upward; the bytes drawn
  ; are min(bytes, (pixels to the right edge) div 8) - those
  xor ax, ax
  cmp si, [driver_state + DS_clip_xmin]
  jge .left
  mov ax, [driver_state + DS_clip_xmin]
  sub ax, si
  call image_ceil
.left:
  add ax, 7
  rcr ax, 1                     ; the carry is the 17th bit
  shr ax, 1
  shr ax, 1
  mov [image_first_byte], ax    ; (left + 7) div 8
  mov ax, [driver_state + DS_clip_xmax]
  call image_to_edge
  shr dx, 1
  rcr ax, 1
  shr ax, 1
  shr ax, 1                     ; ax = pixels to the edge div 8, up to 8192
  mov bx, [image_bytes]
  cmp ax, bx
  jae .bytes_min
  mov bx, ax
.bytes_min:
  mov ax, [image_first_byte]
  cmp ax, bx
  jae .refuse                   ; no byte left
  sub bx, ax
  mov [image_bytes], bx
  ; device y = mapped (y - ymin) + origin y + top
  mov ax, di
  mov bx, [driver_state + DS_clip_ymin]
  mov cx, [driver_state + DS_origin_y]
  call image_map_relative
  add ax, [image_first_row]
  adc dx, 0                     ; dx:ax = device y
  ; rows above the screen are cut
  test dx, dx
  jns .y_on
  cmp dx, -1
  jne .refuse                   ; 65537 rows or more above it
  neg ax                        ; ax = rows above the screen
  jz .refuse                    ; 65536 of them
  cmp ax, [image_rows]
  jae .refuse
  add [image_first_row], ax
  sub [image_rows], ax
  xor ax, ax
  jmp .y_bottom
.y_on:
  jnz .refuse                   ; 65536 or below
  cmp ax, SCREEN_HEIGHT
  jae .refuse
.y_bottom:
  mov di, ax                    ; di = device y, 0..479
  mov bx, SCREEN_HEIGHT
  sub bx, ax
  cmp [image_rows], bx
  jbe .x
  mov [image_rows], bx          ; rows below the screen are cut
.x:
  ; device x = mapped (x - xmin) + origin x + 8 x (bytes cut at the left)
  mov ax, si
  mov bx, [driver_state + DS_clip_xmin]
  mov cx, [driver_state + DS_origin_x]
  call image_map_relative
  mov bx, [image_first_byte]
  xor cx, cx
  shl bx, 1
  rcl cx, 1
  shl bx, 1
  rcl cx, 1
  shl bx, 1
  rcl cx, 1
  add ax, bx
  adc dx, cx                    ; dx:ax = device x
  test dx, dx
  jns .x_on
  ; bytes left of the screen are cut: skip = (7 - x) div 8 of them
  mov si, ax                    ; si = low word of x
  neg dx
  neg ax
  sbb dx, 0
  add ax, 7
  adc dx, 0
  shr dx, 1
  rcr ax, 1
  shr dx, 1
  rcr ax, 1
  shr dx, 1
  rcr ax, 1                     ; ax = skip, at most 12289
  cmp ax, [image_bytes]
  jae .refuse
  sub [image_bytes], ax
  add [image_first_byte], ax
  shl ax, 1
  shl ax, 1
  shl ax, 1
  add ax, si                    ; ax = x + 8 skip, 0..7
  jmp .x_right
.x_on:
  jnz .refuse
  cmp ax, SCREEN_WIDTH
  jae .refuse
.x_right:
  ; the last byte's eight pixels stay on the screen
  mov cx, ax
  mov bx, SCREEN_WIDTH
  sub bx, ax
  shr bx, 1
  shr bx, 1
  shr bx, 1                     ; bx = whole bytes from x to the right edge
  jz .refuse
  cmp [image_bytes], bx
  jbe .cut
  mov [image_bytes], bx
.cut:
  mov dx, di
  clc
  ret
.refuse:
  stc
  ret

; orientation_fits and oriented_rows / oriented_bytes of
; screen/orient_image.h: whether the ScratchBuffer holds the copy of a code
; 1..7 image and the drawn size passed is the one its orientation gives.
; In:  SI = a, DI = b, AL = code 1..7, CX = rows, DX = bytes (drawn size)
; Out: CF clear when it fits; CF set: nothing is drawn
; Destroys: AX, BX, flags
image_orientation_fits:
  cmp word [driver_state + DS_scratch_segment], 0
  je .refuse
  test si, si
  js .refuse
  test di, di
  js .refuse
  push dx
  mov bl, al                    ; bl = code
  lea ax, [si + 9]
  push bx
  lea bx, [di + 9]
  mul bx                        ; cf = the product needs 32 bits
  pop bx
  pop dx
  jc .refuse
  cmp ax, 65528
  jae .refuse                   ; the cleared area would reach the mirrored copy
  cmp si, 8 * 127
  jge .refuse                   ; source rows of more than 127 bytes
  mov ax, si                    ; drawn rows and bytes: b + 1 and a / 8 + 1
  test bl, 1
  mov bx, di
  jz .sizes
  cmp di, 8 * 127
  jge .refuse                   ; turned rows of more than 127 bytes
  xchg ax, bx                   ; exchanged axes: a + 1 and b / 8 + 1
.sizes:
  inc bx
  cmp bx, cx
  jne .refuse
  shr ax, 1
  shr ax, 1
  shr ax, 1
  inc ax
  cmp ax, dx
  jne .refuse
  clc
  ret
.refuse:
  stc
  ret

; mcga::draw_image (screen/image.cpp)
; Entry 32. In: [arg_image] far, [arg_rows], [arg_bytes] (the drawn size),
; [arg_dx], [arg_dy] world, [arg_a], [arg_b] (source width - 1 and height
; - 1, codes 1..7 only), [arg_code] low byte. The current position moves by
; (dx, dy), drawn or not, and is the image's top-left corner. Nothing is
; drawn for rows or bytes below 1, a code above 7, an oriented image the
; ScratchBuffer cannot hold or whose drawn size is not its orientation's,
; and only an image that is drawn is oriented.
; Destroys: AX, BX, CX, DX, ES
ENTRY draw_image
  mov ax, [arg_dx]
  add [driver_state + DS_current_x], ax
  mov ax, [arg_dy]
  add [driver_state + DS_current_y], ax
  mov cx, [arg_rows]
  cmp cx, 1
  jl .done
  mov dx, [arg_bytes]
  cmp dx, 1
  jl .done
  mov al, [arg_code]
  cmp al, 7
  ja .done
  test al, al
  jz .cut
  mov si, [arg_a]
  mov di, [arg_b]
  call image_orientation_fits
  jc .done
.cut:
  call image_cut                ; cx = device x, dx = device y
  jc .done
  push cx
  push dx
  les di, [arg_image]
  mov dx, es                    ; dx:di = the source
  mov cl, [arg_code]
  test cl, cl
  jz .source
  mov ax, [arg_a]
  mov bx, [arg_b]
  call orient_image             ; dx:ax = the copy
  mov di, ax
.source:
  mov [image_src + 2], dx
  mov ax, [image_first_row]
  mul word [arg_bytes]          ; ax = low word of first row x bytes
  add ax, di
  add ax, [image_first_byte]    ; offsets wrap within the segment
  mov [image_src], ax
  mov ax, [arg_bytes]
  mov [image_stride], ax
  pop dx
  pop cx
  CALL_RASTER image_rows
.done:
  EXIT
END_ENTRY
