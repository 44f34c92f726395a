; The drawing state entries: position, clip window, viewport origin,
; colour, and the one-deep save area.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; mcga::move_to (state/state_entries.cpp)
; Entry 30. In: [arg_x], [arg_y] world. Out: current position set.
; Destroys: AX
ENTRY move_to
  mov di, driver_state + DS_current_x
state_pair_from_args:           ; [arg_x], [arg_y] to the words at DI, DI + 2
  mov ax, [arg_x]
  mov [di], ax
  mov ax, [arg_y]
  mov [di + 2], ax
  EXIT
END_ENTRY

; mcga::move_rel (state/state_entries.cpp)
; Entry 31. In: [arg_dx], [arg_dy] world. Out: current position moved,
; 16-bit wrapping. Destroys: AX
ENTRY move_rel
  mov ax, [arg_dx]
  add [driver_state + DS_current_x], ax
  mov ax, [arg_dy]
  add [driver_state + DS_current_y], ax
  EXIT
END_ENTRY

; mcga::set_clip_window (state/state_entries.cpp)
; Entry 11. In: [arg_xmin] .. [arg_ymax]. Out: stored unchanged, unchecked.
; Destroys: AX
ENTRY set_clip_window
  mov ax, [arg_xmin]
  mov [driver_state + DS_clip_xmin], ax
  mov ax, [arg_ymin]
  mov [driver_state + DS_clip_ymin], ax
  mov ax, [arg_xmax]
  mov [driver_state + DS_clip_xmax], ax
  mov ax, [arg_ymax]
  mov [driver_state + DS_clip_ymax], ax
  EXIT
END_ENTRY

; mcga::set_viewport_origin (state/state_entries.cpp)
; Entry 12. In: [arg_x], [arg_y] device pixels (stored as move_to stores
; the position). Destroys: AX
ENTRY set_viewport_origin
  mov di, driver_state + DS_origin_x
  jmp state_pair_from_args
END_ENTRY

; mcga::set_colour (state/state_entries.cpp)
; Entry 8. In: [arg_index], its low byte. Out: colour 0x00 for index 0,
; 0x0F for 1..15; above 15 nothing changes. Destroys: AX
ENTRY set_colour
  mov al, [arg_index]
  cmp al, 15
  ja .done
  neg al                        ; cf = index is not 0
  sbb al, al                    ; al = 0xFF for index 1..15, else 0
  and al, 0x0F
  mov [driver_state + DS_colour], al
.done:
  EXIT
END_ENTRY

; mcga::get_colour (state/state_entries.cpp)
; Entry 7. Out: AL = colour; AH = 0, as the C++ build returns it.
ENTRY get_colour
  mov al, [driver_state + DS_colour]
  mov ah, 0
  EXIT
END_ENTRY

; The word copies of mcga::save_state and mcga::restore_state
; (state/state_entries.cpp): current_x, current_y to saved_current_x, _y;
; zoom to saved_zoom; the clip window and the origin, six words in the same
; order, to saved_clip_xmin .. saved_origin_y (built_zoom is not saved).
; In:  DL = 0: from the state into the save area; else back
; Destroys: CX, SI, DI, ES, flags
state_copy:
  push ds
  pop es
  mov si, driver_state + DS_current_x
  mov di, driver_state + DS_saved_current_x
  mov cx, 2
  call .words
  mov si, driver_state + DS_zoom
  mov di, driver_state + DS_saved_zoom
  mov cx, 1
  call .words
  mov si, driver_state + DS_clip_xmin
  mov di, driver_state + DS_saved_clip_xmin
  mov cx, 6
.words:
  test dl, dl
  jz .copy
  xchg si, di
.copy:
  rep movsw
  ret

; mcga::save_state (state/state_entries.cpp)
; Entry 15. Copies colour, zoom, position, clip window and origin into the
; save area. Destroys: AX, CX, DX, ES
ENTRY save_state
  mov al, [driver_state + DS_colour]
  mov [driver_state + DS_saved_colour], al
  xor dx, dx
  call state_copy
  EXIT
END_ENTRY

; mcga::restore_state (state/state_entries.cpp)
; Entry 16. Copies the ten values back; a divisor the table was not last
; filled for is filled for now, as set_zoom would (when the table holds it).
; Destroys: AX, BX, CX, DX, ES
ENTRY restore_state
  mov al, [driver_state + DS_saved_colour]
  mov [driver_state + DS_colour], al
  mov dl, 1
  call state_copy
  mov ax, [driver_state + DS_zoom]
  call zoom_prepare
  EXIT
END_ENTRY
