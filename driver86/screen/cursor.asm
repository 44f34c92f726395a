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
cross_x:    dw 0                ; the crosshair being toggled, world units
cross_y:    dw 0
cross_half: dw 0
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

; invert_crosshair of screen/cursor.cpp: both bars through (cx, cy)
; toggled; the pixel where they cross is toggled twice. Ends past the 16-bit
; range stop at it; a negative half-size reverses the corners and draws
; nothing.
; In:  CX = cx, DX = cy world, AX = half-size h
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
invert_crosshair:
  test ax, ax
  jz .done
  mov [cross_x], cx
  mov [cross_y], dx
  mov [cross_half], ax
  ; the vertical bar (cx, cy - h) .. (cx, cy + h)
  mov ax, [cross_y]
  add ax, [cross_half]
  SATURATE_AX
  push ax
  mov ax, [cross_y]
  sub ax, [cross_half]
  SATURATE_AX
  mov bx, ax                    ; bx = y1
  pop dx                        ; dx = y2
  mov ax, [cross_x]
  mov cx, ax
  call do_invert_rect
  ; the horizontal bar (cx - h, cy) .. (cx + h, cy)
  mov ax, [cross_x]
  add ax, [cross_half]
  SATURATE_AX
  push ax
  mov ax, [cross_x]
  sub ax, [cross_half]
  SATURATE_AX                   ; ax = x1
  pop cx                        ; cx = x2
  mov bx, [cross_y]
  mov dx, bx
  call do_invert_rect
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
  jae .hidden
  clc
  ret
.hidden:
  stc
  ret

; mask_shape_raster of raster/shape_raster.cpp: the arrow masked into the
; frame buffer, the bytes beneath saved first (2 a row). Off a byte
; boundary each row spans two bytes, the masks shifted right across them
; with 1 bits of the and-mask outside the shape.
; In:  CX = X (0..632), DX = Y, AL = rows (Y + rows <= 479)
; Out: arrow_offset, arrow_bytes_per_row, arrow_rows and arrow_saved set
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
arrow_mask:
  mov [driver_state + DS_cursor_arrow_rows], al
  mov bx, dx
  shl bx, 1
  mov di, [row_offset + bx]
  mov bx, cx
  shr bx, 1
  shr bx, 1
  shr bx, 1
  add di, bx                    ; di = byte of the tip
  mov [driver_state + DS_cursor_arrow_offset], di
  mov bx, FRAME_BUFFER_SEGMENT
  mov es, bx
  xor si, si                    ; si = row r
  xor ah, ah
  mov dx, ax                    ; dx = rows
  and cl, 7                     ; cl = b
  jnz .shifted
  mov byte [driver_state + DS_cursor_arrow_bytes_per_row], 1
.byte_row:
  mov al, [es:di]
  mov bx, si
  shl bx, 1
  mov [driver_state + DS_cursor_arrow_saved + bx], al
  and al, [arrow_and_mask + si]
  or al, [arrow_or_mask + si]
  mov [es:di], al
  add di, BYTES_PER_ROW
  inc si
  cmp si, dx
  jb .byte_row
  ret
.shifted:
  mov byte [driver_state + DS_cursor_arrow_bytes_per_row], 2
.word_row:
  mov ax, [es:di]               ; al = left byte, ah = right byte
  mov bx, si
  shl bx, 1
  mov [driver_state + DS_cursor_arrow_saved + bx], ax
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
  mov [es:di], ax
  add di, BYTES_PER_ROW
  inc si
  cmp si, dx
  jb .word_row
  ret

; restore_shape_raster of raster/shape_raster.cpp: the saved bytes written
; back, arrow_bytes_per_row of row r at arrow_offset + 80 r.
; Destroys: AX, BX, CX, DI, ES, flags
arrow_restore:
  mov ax, FRAME_BUFFER_SEGMENT
  mov es, ax
  mov di, [driver_state + DS_cursor_arrow_offset]
  xor bx, bx
  mov cl, [driver_state + DS_cursor_arrow_rows]
  test cl, cl
  jz .done
  cmp byte [driver_state + DS_cursor_arrow_bytes_per_row], 2
  je .words
.byte:
  mov al, [driver_state + DS_cursor_arrow_saved + bx]
  mov [es:di], al
  add di, BYTES_PER_ROW
  add bx, 2
  dec cl
  jnz .byte
  ret
.words:
  mov ax, [driver_state + DS_cursor_arrow_saved + bx]
  mov [es:di], ax
  add di, BYTES_PER_ROW
  add bx, 2
  dec cl
  jnz .words
.done:
  ret

; mcga::update_cursor (screen/cursor.cpp)
; In:  AL = show (non-zero: show), CX = x, DX = y world: the hot spot
; Takes away the cursor on the screen, then, if asked, shows it at (x, y).
; The arrow stays hidden where arrow_position says so; near the bottom it is
; cut so that row 479 stays free.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_update_cursor:
  cmp byte [driver_state + DS_cursor_kind], 0
  je .arrow
  push ax
  push cx
  push dx
  cmp byte [driver_state + DS_cursor_visible], 0
  je .cross_hidden
  mov cx, [driver_state + DS_cursor_cross_x]
  mov dx, [driver_state + DS_cursor_cross_y]
  mov ax, [driver_state + DS_cursor_half_size]
  call invert_crosshair
.cross_hidden:
  mov byte [driver_state + DS_cursor_visible], 0
  pop dx
  pop cx
  pop ax
  test al, al
  jz .done
  mov [driver_state + DS_cursor_cross_x], cx
  mov [driver_state + DS_cursor_cross_y], dx
  mov ax, [driver_state + DS_cursor_half_size]
  call invert_crosshair
  mov byte [driver_state + DS_cursor_visible], 1  ; also when nothing of it lies in the window
  ret
.arrow:
  cmp byte [driver_state + DS_cursor_visible], 0
  je .arrow_hidden
  push cx
  push ax
  call arrow_restore
  pop ax
  pop cx
.arrow_hidden:
  mov byte [driver_state + DS_cursor_visible], 0
  test al, al
  jz .done
  call arrow_position
  jc .done
  mov al, ARROW_ROWS
  cmp dx, SCREEN_MAX_Y - ARROW_ROWS
  jbe .rows
  mov ax, SCREEN_MAX_Y
  sub ax, dx                    ; al = 479 - Y rows: the lowest is row 478
.rows:
  call arrow_mask
  mov byte [driver_state + DS_cursor_visible], 1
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
  xor ax, ax
  xor cx, cx
  xor dx, dx
  call do_update_cursor
  mov al, [arg_kind]
  mov [driver_state + DS_cursor_kind], al
  mov ax, [arg_half_size]
  mov [driver_state + DS_cursor_half_size], ax
  EXIT
END_ENTRY
