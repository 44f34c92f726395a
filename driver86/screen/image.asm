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
image_first_byte: dw 0          ; image bytes cut at the left
image_first_row:  dw 0          ; image rows cut at the top
section image

; The cut works on one axis at a time, DI = 0 for x, IMAGE_AXIS_Y for y:
; the DriverState keeps x then y (current position, clip window, origin),
; and so do image_first_byte / image_first_row and image_bytes / image_rows.
IMAGE_AXIS_Y    equ 2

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

; DX:AX divided by 2^k: taken upward (image_round_up) or downward
; (image_shift).
; In:  DX:AX, CX = k (0 or 3)
; Out: DX:AX = the quotient
; Destroys: BX (image_round_up), flags
image_round_up:
  mov bx, 1
  shl bx, cl
  dec bx
  add ax, bx
  adc dx, 0                     ; dx:ax + 2^k - 1
image_shift:
  push cx
  jcxz .done
.bit:
  shr dx, 1
  rcr ax, 1
  loop .bit
.done:
  pop cx
  ret

; One axis of cut_image (screen/image.cpp): x in whole bytes (k = 3, the
; screen 640 wide), y in rows (k = 0, 480 high). The overhang at the
; window's low edge is cut, taken upward to whole units; what is drawn is
; min(units, (pixels to the high edge) div 2^k) less that. The device
; coordinate of the first drawn unit is the mapped (v - min) plus the
; origin plus 2^k x (units cut), kept in 32 bits until the screen's cut:
; units left of or above the screen are cut, and the last unit's pixels
; stay on it.
; In:  DI = 0 (x) or IMAGE_AXIS_Y (y), CX = k; [image_bytes + di] = units
; Out: CF clear: AX = device coordinate (0..639 or 0..479), [image_bytes
;      + di] and [image_first_byte + di] the units drawn and cut; CF set:
;      nothing is left
; Destroys: BX, DX, SI, ES, flags
image_axis_refused:             ; (within a short jump of the first tests)
  stc
  ret
image_axis:
  mov ax, [driver_state + DS_clip_xmin + di]
  cmp ax, [driver_state + DS_clip_xmax + di]
  jg image_axis_refused         ; an empty window
  mov si, [driver_state + DS_current_x + di]  ; si = v
  cmp si, [driver_state + DS_clip_xmax + di]
  jg image_axis_refused
  ; the units cut at the low edge
  sub ax, si                    ; ax = min - v, an overhang if v < min
  jg .overhang
  xor ax, ax                    ; none: 0 units, as below
.overhang:                      ; zoom_ceil: (overhang + zoom - 1) div zoom
  mov bx, [driver_state + DS_zoom]
  dec bx
  xor dx, dx
  add ax, bx
  adc dx, dx                    ; below 2^17
  call image_quotient           ; dx:ax = the overhang in device pixels, dx = 0
  call image_round_up
  mov [image_first_byte + di], ax
  ; pixels_to_edge: (max - v + 1) div zoom, up to 65536
  mov ax, [driver_state + DS_clip_xmax + di]
  sub ax, si                    ; ax = max - v, 0..65535
  xor dx, dx
  stc
  adc ax, dx
  adc dx, dx                    ; dx:ax = max - v + 1
  call image_quotient           ; dx:ax = pixels from v to the high edge
  call image_shift
  mov bx, [image_bytes + di]
  test dx, dx
  jnz .units_min
  cmp ax, bx
  jae .units_min
  mov bx, ax                    ; bx = min(units, whole units to the edge)
.units_min:
  sub bx, [image_first_byte + di]
  jbe image_axis_refused        ; no unit left
  mov [image_bytes + di], bx
  ; map_relative: the mapped v - min, a negative one by its magnitude with
  ; the sign put back (divided toward zero), then the origin
  mov ax, si
  xor dx, dx
  sub ax, [driver_state + DS_clip_xmin + di]
  pushf
  jge .magnitude
  neg ax                        ; v < min: -ax is the magnitude
.magnitude:
  call image_quotient
  popf
  jge .origin
  neg dx
  neg ax
  sbb dx, 0                     ; dx:ax = -quotient
.origin:
  mov bx, [driver_state + DS_origin_x + di]
  add ax, bx
  adc dx, 0
  test bx, bx
  jns .placed
  dec dx                        ; the origin's sign
.placed:
  mov bx, [image_first_byte + di]
  shl bx, cl                    ; units cut < units to the edge <= 8192: 16 bits
  add ax, bx
  adc dx, 0                     ; dx:ax = device coordinate
  test dx, dx
  jns .on
  ; units before the screen are cut: skip = (2^k - 1 - c) div 2^k of them
  mov si, ax                    ; si = low word of c
  neg dx
  neg ax
  sbb dx, 0
  call image_round_up
  test dx, dx
  jnz .refuse
  cmp ax, [image_bytes + di]
  jae .refuse
  sub [image_bytes + di], ax
  add [image_first_byte + di], ax
  shl ax, cl
  add ax, si                    ; ax = c + 2^k skip, 0..2^k - 1
  jmp .screen_end
.on:
  jnz .refuse                   ; 65536 or more
.screen_end:
  mov bx, SCREEN_HEIGHT
  jcxz .extent                  ; k = 0: y
  mov bx, SCREEN_WIDTH
.extent:
  sub bx, ax
  jbe .refuse                   ; at or past the screen's end
  shr bx, cl                    ; whole units from c to the screen's end
  jz .refuse
  cmp [image_bytes + di], bx
  jbe .cut
  mov [image_bytes + di], bx
.cut:
  clc
  ret
.refuse:
  stc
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
  xor di, di
  mov cx, 3
  call image_axis               ; x, in bytes
  jc .done
  push ax
  inc di
  inc di                        ; di = IMAGE_AXIS_Y
  xor cx, cx
  call image_axis               ; y, in rows
  pop cx
  mov dx, ax
.done:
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
  mov bx, si
  or bx, di
  js .refuse                    ; a < 0 or b < 0
  cmp si, 8 * 127
  jge .refuse                   ; source rows of more than 127 bytes
  test al, 1
  mov ax, si                    ; drawn rows and bytes: b + 1 and a / 8 + 1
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
  lea ax, [si + 9]
  lea bx, [di + 9]
  push dx
  mul bx                        ; cf = the product needs 32 bits
  pop dx
  jc .refuse
  cmp ax, 65528                 ; the cleared area would reach the mirrored copy
  cmc                           ; at 65528 or more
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
  test cx, cx
  jle .done
  mov dx, [arg_bytes]
  test dx, dx
  jle .done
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
