; The rectangle entries 43-45 and their front end: reject, clamp to the clip
; window in world units, map, cut to the screen, then hand the device
; rectangle to its rasteriser (rect_raster.asm). None of them reads or
; changes the current position. Other drawing routines call do_clear_rect,
; do_fill_rect and do_invert_rect, which are the entries without the frame.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; The front end indexes the clip window and the origin by axis: the y field
; of each pair lies one word after its x field.
  times (DS_clip_ymin - DS_clip_xmin) - 2 db 0
  times 2 - (DS_clip_ymin - DS_clip_xmin) db 0
  times (DS_clip_ymax - DS_clip_xmax) - 2 db 0
  times 2 - (DS_clip_ymax - DS_clip_xmax) db 0
  times (DS_origin_y - DS_origin_x) - 2 db 0
  times 2 - (DS_origin_y - DS_origin_x) db 0

RECT_AXIS_X equ 0
RECT_AXIS_Y equ 2

section data
rect_axis_limit:                ; device pixels along x and along y
  dw SCREEN_MAX_X + 1, SCREEN_MAX_Y + 1
section image

; clamp_axis of mcga's rectangle front end (raster/rect.cpp): one axis.
; v1..v2 within min..max (world units, signed), made clip-relative (a corner
; far outside is compared, not subtracted, so it cannot wrap inside),
; through the ZoomTable unless the divisor is 1, plus the origin, cut to
; 0..limit-1. The device values are 17-bit (0..65535 plus a signed origin):
; the carry of the origin's addition stands for their top bit.
; In:  AX = v1, DX = v2, DI = RECT_AXIS_X or RECT_AXIS_Y
; Out: CF clear: AX = lo, DX = hi, device pixels on the screen, lo <= hi;
;      CF set: nothing of the axis is left (or the window's axis is empty)
; Destroys: BX, CX, SI, ES, flags
rect_clamp_axis:
  cmp ax, dx
  jg .refuse                    ; v1 > v2: corners are never swapped
  mov cx, [driver_state + DS_clip_xmin + di]    ; cx = min
  mov si, [driver_state + DS_clip_xmax + di]    ; si = max
  cmp cx, si
  jg .refuse                    ; an empty window: min > max
  cmp ax, si
  jg .refuse
  cmp dx, cx
  jl .refuse
  cmp ax, cx
  jg .low_inside
  mov ax, cx
.low_inside:
  sub ax, cx                    ; ax = u1 = max(v1, min) - min
  cmp dx, si
  jl .high_inside
  mov dx, si
.high_inside:
  sub dx, cx                    ; dx = u2 = min(v2, max) - min, u1 <= u2
  cmp word [driver_state + DS_zoom], 1
  je .scaled
  call zoom_lookup              ; ax = table word of u1
  xchg ax, dx
  call zoom_lookup
  xchg ax, dx                   ; ax = z1, dx = z2
.scaled:
  cmp ax, dx
  ja .refuse                    ; d1 > d2 (the same origin is added to both)
  mov si, [driver_state + DS_origin_x + di]
  mov cx, [rect_axis_limit + di]
  test si, si
  js .behind
  ; origin >= 0: both values >= 0; a carry means 65536 or more
  add ax, si
  jc .refuse
  cmp ax, cx
  jae .refuse                   ; d1 >= limit
  add dx, si
  jc .cut_high
  cmp dx, cx
  jb .done
.cut_high:
  mov dx, cx
  dec dx                        ; dx = limit - 1
.done:
  clc
  ret
.behind:
  ; origin < 0: a carry means the sum is >= 0
  add dx, si
  jnc .refuse                   ; d2 < 0
  cmp dx, cx
  jb .high_on_screen
  mov dx, cx
  dec dx
.high_on_screen:
  add ax, si
  jc .low_on_screen
  xor ax, ax                    ; d1 < 0: cut to 0
  clc
  ret
.low_on_screen:
  cmp ax, cx
  jb .done                      ; d1 < limit
.refuse:
  stc
  ret

; front_end of raster/rect.cpp: the part shared by the three entries. An
; empty clip window (xmin > xmax or ymin > ymax) leaves nothing: the axis
; of it refuses.
; In:  AX = x1, BX = y1, CX = x2, DX = y2, world
; Out: CF clear: AX = left, BX = top, CX = right, DX = bottom, device
;      pixels on the screen, left <= right, top <= bottom; CF set: nothing
; Destroys: SI, DI, ES, flags
rect_front_end:
  push dx                       ; y2
  push bx                       ; y1
  mov dx, cx
  mov di, RECT_AXIS_X
  call rect_clamp_axis          ; ax = left, dx = right
  pop bx
  pop cx                        ; bx = y1, cx = y2
  jc .done
  push ax
  push dx
  mov ax, bx
  mov dx, cx
  mov di, RECT_AXIS_Y
  call rect_clamp_axis          ; ax = top, dx = bottom
  mov bx, ax
  pop cx                        ; cx = right
  pop ax                        ; ax = left
.done:
  ret                           ; CF from the axis that ended it

; mcga::clear_rect (raster/rect.cpp): every pixel of the clipped rectangle
; set to 0, whatever the write mode.
; In:  AX = x1, BX = y1, CX = x2, DX = y2, world
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_clear_rect:
  call rect_front_end
  jnc clear_rect_raster
  ret

; mcga::fill_rect (raster/rect.cpp): every pixel set (OR), or toggled while
; the write mode is XOR. A single column is the vertical line (left,
; top)-(left, bottom) of the solid line rasteriser, in the write mode in
; force; wider rectangles go to the fill_rect variant of the mode.
; In:  AX = x1, BX = y1, CX = x2, DX = y2, world
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_fill_rect:
  call rect_front_end
  jc .done
  cmp ax, cx
  je .column
  mov si, [raster_ops]
  jmp [si + RASTER_fill_rect]
.column:
  jmp solid_line_raster         ; ax = x1 = cx = x2, bx = y1, dx = y2
.done:
  ret

; mcga::invert_rect (raster/rect.cpp): every pixel toggled, whatever the
; write mode.
; In:  AX = x1, BX = y1, CX = x2, DX = y2, world
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_invert_rect:
  call rect_front_end
  jnc invert_rect_raster
  ret

; The three entries take the same four words, in the same frame places:
; each names its do_ routine in SI and runs one body.
%if ENTRY_WORDS_fill_rect != ENTRY_WORDS_clear_rect || ENTRY_WORDS_invert_rect != ENTRY_WORDS_clear_rect
  %error the rectangle entries share one body, so they take the same arguments
%endif

; mcga::entry_clear_rect (raster/rect.cpp)
; Entry 43. In: [arg_x1], [arg_y1], [arg_x2], [arg_y2] world.
; Destroys: AX, BX, CX, DX, ES
ENTRY clear_rect
  mov si, do_clear_rect
.body:                          ; SI = the do_ routine of the entry
  mov ax, [arg_x1]
  mov bx, [arg_y1]
  mov cx, [arg_x2]
  mov dx, [arg_y2]
  call si
  EXIT
END_ENTRY

; mcga::entry_fill_rect (raster/rect.cpp)
; Entry 44. In: [arg_x1], [arg_y1], [arg_x2], [arg_y2] world.
; Destroys: AX, BX, CX, DX, ES
ENTRY fill_rect
  mov si, do_fill_rect
  jmp entry_clear_rect.body
END_ENTRY

; mcga::entry_invert_rect (raster/rect.cpp)
; Entry 45. In: [arg_x1], [arg_y1], [arg_x2], [arg_y2] world.
; Destroys: AX, BX, CX, DX, ES
ENTRY invert_rect
  mov si, do_invert_rect
  jmp entry_clear_rect.body
END_ENTRY
