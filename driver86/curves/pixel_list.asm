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
  cmp word [driver_state + DS_zoom], 1
  jne .table
  sub cx, [driver_state + DS_clip_xmin]   ; map_point at divisor 1
  add cx, [driver_state + DS_origin_x]
  sub dx, [driver_state + DS_clip_ymin]
  add dx, [driver_state + DS_origin_y]
  jmp .mapped
.table:
  call map_point
.mapped:
  cmp cx, SCREEN_MAX_X          ; unsigned: a negative x is far off as well
  ja .out
  cmp dx, SCREEN_MAX_Y
  ja .out
  CALL_RASTER point
.out:
  ret

; The word at ES:SI + AX of a list whose offset is odd, a byte at a time,
; so that a word at offset 0xFFFF takes its high byte from offset 0.
; In: ES:SI, AX = byte offset.  Out: AX = the word.  Destroys: BX, flags
pixel_list_odd_word:
  mov bx, si
  add bx, ax
  mov al, [es:bx]
  inc bx
  mov ah, [es:bx]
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
  les si, [arg_points]
  test si, 1
  jnz .odd
  mov cx, [es:si]               ; the first point
  mov dx, [es:si + 2]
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
.pair:                          ; si = offset of the pair before
  mov es, [arg_points + 2]
  add si, 4
  mov cx, [es:si]
  mov dx, [es:si + 2]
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

.odd:                           ; the same walk, every word read bytewise
  xor ax, ax
  call pixel_list_odd_word
  mov [pixel_list_x], ax
  mov ax, 2
  call pixel_list_odd_word
  mov [pixel_list_y], ax
  mov cx, [pixel_list_x]
  mov dx, ax
  call plot_world_point
  mov di, [arg_count]
  cmp di, PIXEL_LIST_MAX_PAIRS
  jle .odd_capped
  mov di, PIXEL_LIST_MAX_PAIRS
.odd_capped:
  dec di
  jle .done
  mov word [pixel_list_at], 0
.odd_pair:
  les si, [arg_points]
  add word [pixel_list_at], 4
  mov ax, [pixel_list_at]
  call pixel_list_odd_word
  mov cx, ax
  mov ax, [pixel_list_at]
  add ax, 2
  call pixel_list_odd_word
  mov dx, ax
  or ax, cx
  jz .done
  add cx, [pixel_list_x]
  jo .odd_next
  add dx, [pixel_list_y]
  jo .odd_next
  call plot_world_point
.odd_next:
  dec di
  jnz .odd_pair
  jmp .done
END_ENTRY

section data
pixel_list_x: dw 0              ; the first point of the list in hand
pixel_list_y: dw 0
pixel_list_at: dw 0             ; byte offset of the pair in hand (odd lists)
section image
