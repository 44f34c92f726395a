; The line entries in world coordinates. Every call first moves the
; current position to the line's unclipped end point, whether or not
; anything is drawn; then the line is clipped to the clip window, its end
; points are mapped to the device and the rasteriser of the write mode in
; force draws it. Other drawing routines call do_line, do_line_rel,
; do_dashed_line and do_dashed_line_rel directly.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; The clip window holds no point when a minimum lies above its maximum.
; Jumps to %1 when it is empty. Destroys: SI, flags
%macro JUMP_IF_CLIP_EMPTY 1
  mov si, [driver_state + DS_clip_xmin]
  cmp si, [driver_state + DS_clip_xmax]
  jg %1
  mov si, [driver_state + DS_clip_ymin]
  cmp si, [driver_state + DS_clip_ymax]
  jg %1
%endmacro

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

; advance (lines/line_entries.cpp): the current position P moves to
; P + (dx, dy), 16-bit wrapping.
; In:  CX = dx, DX = dy
; Out: AX = x1, BX = y1 (the old P), CX = x2, DX = y2 (the new P)
; Destroys: flags
%macro ADVANCE 0
  mov ax, [driver_state + DS_current_x]
  mov bx, [driver_state + DS_current_y]
  add cx, ax
  add dx, bx
  mov [driver_state + DS_current_x], cx
  mov [driver_state + DS_current_y], dx
%endmacro

; mcga::line_rel (lines/line_entries.cpp)
; In:  CX = dx, DX = dy world
; Out: the current position moved by (dx, dy); the solid line from the old
;      to the new position drawn, clipped
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_line_rel:
  JUMP_IF_CLIP_EMPTY .advance_only
  test cx, cx
  jz .vertical
  test dx, dx
  jz .horizontal
  ADVANCE
  call clip_segment
  jnc draw_clipped_solid
  ret
.advance_only:
  ADVANCE
  ret

.vertical:
  ; Vertical (and the single point): comparisons and clamping only.
  ADVANCE
  cmp ax, [driver_state + DS_clip_xmin]
  jl .none
  cmp ax, [driver_state + DS_clip_xmax]
  jg .none
  cmp bx, dx                    ; bx = ya, dx = yb
  jle .y_ordered
  xchg bx, dx
.y_ordered:
  cmp bx, [driver_state + DS_clip_ymax]
  jg .none
  cmp dx, [driver_state + DS_clip_ymin]
  jl .none
  cmp bx, [driver_state + DS_clip_ymin]
  jge .ya_in
  mov bx, [driver_state + DS_clip_ymin]
.ya_in:
  cmp dx, [driver_state + DS_clip_ymax]
  jle .yb_in
  mov dx, [driver_state + DS_clip_ymax]
.yb_in:
  mov cx, ax
  jmp draw_clipped_solid

.horizontal:
  ADVANCE
  cmp bx, [driver_state + DS_clip_ymin]
  jl .none
  cmp bx, [driver_state + DS_clip_ymax]
  jg .none
  cmp ax, cx                    ; ax = xa, cx = xb
  jle .x_ordered
  xchg ax, cx
.x_ordered:
  cmp ax, [driver_state + DS_clip_xmax]
  jg .none
  cmp cx, [driver_state + DS_clip_xmin]
  jl .none
  cmp ax, [driver_state + DS_clip_xmin]
  jge .xa_in
  mov ax, [driver_state + DS_clip_xmin]
.xa_in:
  cmp cx, [driver_state + DS_clip_xmax]
  jle .xb_in
  mov cx, [driver_state + DS_clip_xmax]
.xb_in:
  mov dx, bx
  jmp draw_clipped_solid
.none:
  ret

; mcga::line (lines/line_entries.cpp)
; In:  AX = x1, BX = y1, CX = x2, DX = y2 world
; Out: the current position at (x2, y2); the solid line drawn, clipped
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_line:
  ; Both end points inside (so the window is not empty) at divisor 1: every
  ; path of line_rel keeps the segment as it is; map and draw it at once.
  ; 27 + 4 x 14 + 8 x 7 + 30 + 15 = 184 clocks to the mapping.
  cmp word [driver_state + DS_zoom], 1
  jne .relative
  mov si, [driver_state + DS_clip_xmin]
  mov di, [driver_state + DS_clip_xmax]
  cmp ax, si
  jl .relative
  cmp ax, di
  jg .relative
  cmp cx, si
  jl .relative
  cmp cx, di
  jg .relative
  mov si, [driver_state + DS_clip_ymin]
  mov di, [driver_state + DS_clip_ymax]
  cmp bx, si
  jl .relative
  cmp bx, di
  jg .relative
  cmp dx, si
  jl .relative
  cmp dx, di
  jg .relative
  mov [driver_state + DS_current_x], cx
  mov [driver_state + DS_current_y], dx
  jmp draw_clipped_solid
.relative:
  mov [driver_state + DS_current_x], ax
  mov [driver_state + DS_current_y], bx
  sub cx, ax
  sub dx, bx
  jmp do_line_rel

; mcga::dashed_line_rel (lines/line_entries.cpp)
; In:  CX = dx, DX = dy world
; Out: the current position moved by (dx, dy); the dashed line from the old
;      to the new position drawn, clipped
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_dashed_line_rel:
  ADVANCE
  JUMP_IF_CLIP_EMPTY .none
  ; Always the general clip: for an axis-parallel line it adds 0 to the
  ; fixed coordinate and clamps the other, as the solid paths do.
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

; mcga::dashed_line (lines/line_entries.cpp)
; In:  AX = x1, BX = y1, CX = x2, DX = y2 world
; Out: the current position at (x2, y2); the dashed line drawn, clipped
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_dashed_line:
  mov [driver_state + DS_current_x], ax
  mov [driver_state + DS_current_y], bx
  sub cx, ax
  sub dx, bx
  jmp do_dashed_line_rel

; Entries 28, 29, 23, 24 (lines/line_entries.cpp). Destroy AX BX CX DX ES.
ENTRY line
  mov ax, [arg_x1]
  mov bx, [arg_y1]
  mov cx, [arg_x2]
  mov dx, [arg_y2]
  call do_line
  EXIT
END_ENTRY

ENTRY line_rel
  mov cx, [arg_dx]
  mov dx, [arg_dy]
  call do_line_rel
  EXIT
END_ENTRY

ENTRY dashed_line
  mov ax, [arg_x1]
  mov bx, [arg_y1]
  mov cx, [arg_x2]
  mov dx, [arg_y2]
  call do_dashed_line
  EXIT
END_ENTRY

ENTRY dashed_line_rel
  mov cx, [arg_dx]
  mov dx, [arg_dy]
  call do_dashed_line_rel
  EXIT
END_ENTRY
