; The one point plotter of the outline curves and pixel lists, and the
; pixel-list entry.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; mcga::plot_offset_point (curves/plot_point.h), with the sum current
; position + offset made by the caller.
; In:  CX = world x, DX = world y
; Out: the point set in the write mode when it lies inside the clip window
;      (inclusive) and its mapped pixel lies on the screen; else nothing
; Destroys: AX, BX, CX, DX, ES, flags
plot_world_point:
  cmp cx, [driver_state + DS_clip_xmax]
  jg .out
  cmp dx, [driver_state + DS_clip_ymax]
  jg .out
  cmp cx, [driver_state + DS_clip_xmin]
  jl .out
  cmp dx, [driver_state + DS_clip_ymin]
  jl .out
  call map_point
  cmp cx, SCREEN_MAX_X          ; unsigned: a negative x is far off as well
  ja .out
  cmp dx, SCREEN_MAX_Y
  ja .out
  CALL_RASTER point
.out:
  ret

; The pair at ES:SI, a byte at a time, so that a list at an odd offset
; reads as it does in the C++ build: a word at offset 0xFFFF takes its high
; byte from offset 0.
; In:  ES:SI.  Out: CX, DX = the pair, SI 4 on (16-bit wrapping)
; Destroys: flags
pixel_list_pair:
  mov cl, [es:si]
  inc si
  mov ch, [es:si]
  inc si
  mov dl, [es:si]
  inc si
  mov dh, [es:si]
  inc si
  ret

; mcga::pixel_list (curves/pixel_list.cpp)
; Entry 27. In: [arg_count], [arg_points] (far). The first pair is the
; absolute world point, pairs 2 .. count offsets from it; a (0, 0) offset
; ends the list, counts are capped at PIXEL_LIST_MAX_PAIRS so that the byte
; offset of a pair stays below 32,768, and an offset whose sum with the
; first point leaves signed 16 bits is skipped. The current position is
; not used and not changed: the plotter takes absolute points.
; Destroys: AX, BX, CX, DX, ES
ENTRY pixel_list
  les si, [arg_points]          ; si walks the list (the plotter keeps it)
  call pixel_list_pair          ; the first point
  mov [pixel_list_x], cx
  mov [pixel_list_y], dx
  call plot_world_point
  mov di, [arg_count]           ; di = pairs left to read after the first
  cmp di, PIXEL_LIST_MAX_PAIRS
  jle .capped
  mov di, PIXEL_LIST_MAX_PAIRS
.capped:
  dec di
  jle .done
.pair:
  mov es, [arg_points + 2]
  call pixel_list_pair
  mov ax, cx
  or ax, dx
  jz .done                      ; (0, 0) ends the list
  add cx, [pixel_list_x]
  jo .next
  add dx, [pixel_list_y]
  jo .next
  call plot_world_point
.next:
  dec di
  jnz .pair
.done:
  EXIT
END_ENTRY

section data
pixel_list_x: dw 0              ; the first point of the list in hand
pixel_list_y: dw 0
section image
