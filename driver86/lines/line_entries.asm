; The line entries in world coordinates. Every call first moves the
; current position to the line's unclipped end point, whether or not
; anything is drawn; then the line is clipped to the clip window, its end
; points are mapped to the device and the rasteriser of the write mode in
; force draws it. Other drawing routines call do_line, do_line_rel,
; do_dashed_line and do_dashed_line_rel directly.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; map_segment (lines/line_entries.cpp): both end points to the device.
; In:  AX = x1, BX = y1, CX = x2, DX = y2 world (clipped)
; Out: SI = x1, DI = y1, CX = x2, DX = y2 device
; Destroys: AX, BX, ES, flags
; At divisor 1 the mapping is one wrapping add a coordinate, origin minus
; the window's corner: 23+4 + 2 x (14+15) + 4 x 3 + 16 = 113 clocks against
; about 330 through map_point twice.
map_segment:
  cmp word [driver_state + DS_zoom], 1
  jne .table
  mov si, [driver_state + DS_origin_x]
  sub si, [driver_state + DS_clip_xmin]
  mov di, [driver_state + DS_origin_y]
  sub di, [driver_state + DS_clip_ymin]
  add cx, si
  add dx, di
  add si, ax
  add di, bx
  ret
.table:
  push cx
  push dx
  mov cx, ax
  mov dx, bx
  call map_point
  mov si, cx
  mov di, dx
  pop dx
  pop cx
  jmp map_point                 ; (its ret returns to our caller)

; draw_as_point (lines/line_entries.cpp): coinciding device points are one
; pixel, drawn only on the screen.
; In:  SI = x1, DI = y1, CX = x2, DX = y2 device
; Out: ZF set when the points coincide (then the pixel is drawn)
; Destroys: AX, BX, ES, flags when ZF is set; nothing but flags otherwise
draw_as_point:
  cmp si, cx
  jne .done
  cmp di, dx
  jne .done
  cmp cx, SCREEN_MAX_X          ; unsigned: negative x is off the screen too
  ja .off
  cmp dx, SCREEN_MAX_Y
  ja .off
  CALL_RASTER point
.off:
  cmp ax, ax                    ; ZF set: drawn as a point (or not at all)
.done:
  ret

; mcga::draw_clipped_solid (lines/line_entries.cpp): maps a clipped solid
; segment and draws it, coinciding points as one pixel, axis-parallel lines
; with the smaller end first.
; In:  AX = x1, BX = y1, CX = x2, DX = y2 world (clipped)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
draw_clipped_solid:
  call map_segment
  call draw_as_point
  je .done
  cmp si, cx
  jne .not_vertical
  cmp di, dx
  jle .draw
  jmp short .exchange
.not_vertical:
  cmp di, dx
  jne .draw
  cmp si, cx
  jle .draw
.exchange:
  xchg si, cx
  xchg di, dx
.draw:
  mov ax, si
  mov bx, di
  jmp solid_line_raster         ; (its ret returns to our caller)
.done:
  ret

; mcga::line_rel and mcga::line (lines/line_entries.cpp)
; In:  do_line_rel: CX = dx, DX = dy world (from the current position P,
;      16-bit wrapping); do_line: AX = x1, BX = y1, CX = x2, DX = y2 world
; Out: the current position at the line's end; the solid line drawn, clipped
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
; Every path of line_rel's vertical and horizontal forms (comparisons and
; clamping) gives what the general clip gives for such a segment: the cut
; adds 0 to the fixed coordinate and draw_clipped_solid orders the ends.
do_line_rel:
  mov ax, [driver_state + DS_current_x]
  mov bx, [driver_state + DS_current_y]
  add cx, ax
  add dx, bx
do_line:
  mov [driver_state + DS_current_x], cx
  mov [driver_state + DS_current_y], dx
  call clip_segment
  jnc draw_clipped_solid
  ret

; mcga::dashed_line_rel and mcga::dashed_line (lines/line_entries.cpp)
; In:  as do_line_rel and do_line
; Out: the current position at the line's end; the dashed line drawn, clipped
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_dashed_line_rel:
  mov ax, [driver_state + DS_current_x]
  mov bx, [driver_state + DS_current_y]
  add cx, ax
  add dx, bx
do_dashed_line:
  mov [driver_state + DS_current_x], cx
  mov [driver_state + DS_current_y], dx
  call clip_segment
  jc .none
  call map_segment
  call draw_as_point
  je .none
  ; The rasteriser chooses its own start, so the order does not matter.
  mov ax, si
  mov bx, di
  jmp dashed_line_raster        ; (its ret returns to our caller)
.none:
  ret

; Entries 28, 29, 23, 24 (lines/line_entries.cpp). Destroy AX BX CX DX ES.
; Each names its routine in SI and shares the argument loads of the first
; of its kind (the same words at the same places); bus_line and
; bus_line_rel (bus_line.asm) share them too.
ENTRY line
  mov si, do_line
line_from_args:                 ; SI = the routine: AX..DX = x1, y1, x2, y2
  mov ax, [arg_x1]
  mov bx, [arg_y1]
  mov cx, [arg_x2]
  mov dx, [arg_y2]
  call si
  EXIT
END_ENTRY

ENTRY line_rel
  mov si, do_line_rel
line_rel_from_args:             ; SI = the routine: CX, DX = dx, dy
  mov cx, [arg_dx]
  mov dx, [arg_dy]
  call si
  EXIT
END_ENTRY

ENTRY dashed_line
  mov si, do_dashed_line
  jmp line_from_args
END_ENTRY

ENTRY dashed_line_rel
  mov si, do_dashed_line_rel
  jmp line_rel_from_args
END_ENTRY
