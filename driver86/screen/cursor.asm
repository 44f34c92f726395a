; The host's pointer cursor (entries 13, 14): an arrow 8 pixels wide and 15
; rows high (kind 0) or a crosshair of two one-unit bars (any other kind).
; Neither follows the write mode. The crosshair is toggled with
; do_invert_rect, so drawing it again takes it away; the arrow is masked
; into the frame buffer after the bytes beneath have been saved and is taken
; away by writing them back, whatever was drawn there meanwhile.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
  EMIT_ARROW_MASKS              ; arrow_and_mask, arrow_or_mask: a byte a row
section image

; saturate16 of state/word_range.h after an ADD or SUB
; In:  AX = the 16-bit result, OF from the operation
; Out: AX = the exact result cut to -32768..32767
; Destroys: DX, flags
%macro SATURATE_AX 0
  jno %%exact
  cwd                           ; dx = 0xFFFF when the wrapped result is negative
  mov ax, dx
  xor ah, 0x80                  ; 32767 for a positive overflow, -32768 else
%%exact:
%endmacro

; The ends of one crosshair bar, each cut to the 16-bit range.
; In:  AX = c, SI = h
; Out: BX = c - h, DX = c + h, saturated
; Destroys: AX, flags
cross_ends:
  push ax
  sub ax, si
  SATURATE_AX
  pop bx
  xchg ax, bx                   ; ax = c, bx = c - h
  add ax, si
  SATURATE_AX
  xchg ax, dx
  ret

; invert_crosshair of screen/cursor.cpp: both bars through (cx, cy)
; toggled; the pixel where they cross is toggled twice. Ends past the 16-bit
; range stop at it; a negative half-size reverses the corners and draws
; nothing.
; In:  cursor_cross_x, cursor_cross_y = (cx, cy) world, cursor_half_size = h
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
invert_crosshair:
  mov si, [driver_state + DS_cursor_half_size]
  test si, si
  jz .done
  ; the vertical bar (cx, cy - h) .. (cx, cy + h)
  mov ax, [driver_state + DS_cursor_cross_y]
  call cross_ends               ; bx = y1, dx = y2
  mov ax, [driver_state + DS_cursor_cross_x]
  mov cx, ax
  call do_invert_rect
  ; the horizontal bar (cx - h, cy) .. (cx + h, cy)
  mov si, [driver_state + DS_cursor_half_size]
  mov ax, [driver_state + DS_cursor_cross_x]
  call cross_ends
  xchg ax, bx                   ; ax = x1
  mov cx, dx                    ; cx = x2
  mov bx, [driver_state + DS_cursor_cross_y]
  mov dx, bx
  jmp do_invert_rect
.done:
  ret

; arrow_position of screen/cursor.cpp: the device position of the arrow's
; tip, the arrow wholly on the screen and clear of its last row.
; In:  CX = x, DX = y world
; Out: CF clear: CX = X, DX = Y device, 0 <= X <= 632, 0 <= Y <= 478;
;      CF set: the arrow stays hidden (left of or above the window, past
;      the filled part of the ZoomTable, or off those bounds)
; Destroys: AX, BX, ES, flags
arrow_position:
  sub cx, [driver_state + DS_clip_xmin]
  js .hidden
  sub dx, [driver_state + DS_clip_ymin]
  js .hidden
  cmp word [driver_state + DS_zoom], 1
  je .origin
  mov ax, [driver_state + DS_zoom_filled]
  cmp cx, ax
  jae .hidden
  cmp dx, ax
  jae .hidden
  mov es, [driver_state + DS_zoom_table_segment]
  mov bx, cx
  shl bx, 1
  mov cx, [es:bx]
  mov bx, dx
  shl bx, 1
  mov dx, [es:bx]
.origin:
  ; 0..32767 plus a signed origin: an unsigned comparison finds both a
  ; negative sum and one past the bound
  add cx, [driver_state + DS_origin_x]
  cmp cx, SCREEN_MAX_X - 7
  ja .hidden
  add dx, [driver_state + DS_origin_y]
  cmp dx, SCREEN_MAX_Y
  cmc                           ; cf = Y >= 479
  ret
.hidden:
  stc
  ret

; mask_shape_raster of raster/shape_raster.cpp: the arrow masked into the
; frame buffer, the bytes beneath saved first (2 a row). Off a byte
; boundary each row spans two bytes, the masks shifted right across them
; with 1 bits of the and-mask outside the shape; on one, only the left byte
; goes into the record (the right one is written back as it was).
; In:  CX = X (0..632), DX = Y, AL = rows (Y + rows <= 479)
; Out: arrow_offset, arrow_bytes_per_row, arrow_rows and arrow_saved set
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
arrow_mask:
  push ax
  call pixel_offset             ; di = byte of the tip
  pop ax
  mov [driver_state + DS_cursor_arrow_offset], di
  mov bx, FRAME_BUFFER_SEGMENT
  mov es, bx
  xor si, si                    ; si = row r
  cbw
  mov dx, ax                    ; dx = rows
  mov ah, al
  and cx, 7                     ; cx = b
  mov al, 1
  jcxz .bytes
  inc ax
.bytes:
  mov [driver_state + DS_cursor_arrow_bytes_per_row], ax  ; and arrow_rows
.row:
  mov ax, [es:di]               ; al = left byte, ah = right byte
  mov bx, si
  shl bx, 1
  mov [driver_state + DS_cursor_arrow_saved + bx], al
  jcxz .saved
  mov [driver_state + DS_cursor_arrow_saved + bx + 1], ah
.saved:
  xchg al, ah                   ; ax = left:right, the shape's row in order
  mov bh, [arrow_and_mask + si]
  not bh
  xor bl, bl
  shr bx, cl
  not bx                        ; bx = and-mask >> b, 1 bits outside the shape
  and ax, bx
  mov bh, [arrow_or_mask + si]
  xor bl, bl
  shr bx, cl                    ; bx = or-mask >> b across both bytes
  or ax, bx
  xchg al, ah
  mov [es:di], ax               ; on a byte boundary the right byte as it was
  add di, BYTES_PER_ROW
  inc si
  cmp si, dx
  jb .row
  ret

; restore_shape_raster of raster/shape_raster.cpp: the saved bytes written
; back, arrow_bytes_per_row of row r at arrow_offset + 80 r.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
arrow_restore:
  mov ax, FRAME_BUFFER_SEGMENT
  mov es, ax
  mov di, [driver_state + DS_cursor_arrow_offset]
  mov si, driver_state + DS_cursor_arrow_saved
  mov ax, [driver_state + DS_cursor_arrow_bytes_per_row]  ; ah = arrow_rows
  test ah, ah
  jz .done
  xor cx, cx
  mov cl, al                    ; cx = bytes a row, 1 or 2
  mov bx, BYTES_PER_ROW
  sub bx, cx                    ; bx = to the next device row
  mov dx, 2
  sub dx, cx                    ; dx = to the next saved row
.row:                           ; 2+(9+17n)+3+3+3+16 = 70 clocks for 2 bytes
  mov cl, al
  rep movsb
  add di, bx
  add si, dx
  dec ah
  jnz .row
.done:
  ret

; mcga::update_cursor (screen/cursor.cpp)
; In:  AL = show (non-zero: show), CX = x, DX = y world: the hot spot
; Takes away the cursor on the screen, then, if asked, shows it at (x, y).
; The arrow stays hidden where arrow_position says so; near the bottom it is
; cut so that row 479 stays free.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_update_cursor:
  mov ah, [driver_state + DS_cursor_kind]
  push ax                       ; ah = the kind
  push cx
  push dx
  cmp byte [driver_state + DS_cursor_visible], 0
  je .hidden
  test ah, ah
  jz .arrow_off
  call invert_crosshair
  jmp short .taken
.arrow_off:
  call arrow_restore
.taken:
  dec byte [driver_state + DS_cursor_visible]  ; 1 before (it is 0 or 1): 0
.hidden:
  pop dx
  pop cx
  pop ax
  test al, al
  jz .done
  test ah, ah
  jz .arrow
  mov [driver_state + DS_cursor_cross_x], cx
  mov [driver_state + DS_cursor_cross_y], dx
  call invert_crosshair         ; shown also when nothing of it lies in the window
  jmp short .shown
.arrow:
  call arrow_position
  jc .done
  mov ax, SCREEN_MAX_Y
  sub ax, dx                    ; 479 - Y rows: the lowest is row 478
  cmp ax, ARROW_ROWS
  jbe .rows
  mov al, ARROW_ROWS
.rows:
  call arrow_mask
.shown:
  inc byte [driver_state + DS_cursor_visible]  ; 0 before: 1
.done:
  ret

; mcga::entry_update_cursor (screen/cursor.cpp)
; Entry 13. In: [arg_show] (low byte), [arg_x], [arg_y] world.
; Destroys: AX, BX, CX, DX, ES
ENTRY update_cursor
  mov al, [arg_show]
  mov cx, [arg_x]
  mov dx, [arg_y]
  call do_update_cursor
  EXIT
END_ENTRY

; mcga::set_cursor_kind (screen/cursor.cpp)
; Entry 14. In: [arg_kind] (low byte), [arg_half_size] world units. Hides
; the cursor as its present kind requires, then selects the new kind.
; Destroys: AX, BX, CX, DX, ES
ENTRY set_cursor_kind
  xor ax, ax                    ; hide: no position
  call do_update_cursor
  mov al, [arg_kind]
  mov [driver_state + DS_cursor_kind], al
  mov ax, [arg_half_size]
  mov [driver_state + DS_cursor_half_size], ax
  EXIT
END_ENTRY
