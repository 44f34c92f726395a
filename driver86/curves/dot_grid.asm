; Dot grids: single-pixel dots over the clip window, `spacing` world units
; apart, from the window's top-left corner or a given distance inside it.
; The dots are placed in device pixels from the viewport origin with one
; step, spacing div zoom, truncated once and then repeated; the ZoomTable is
; not read. The current position is neither read nor changed.
;
; A spacing of 0, a negative offset, an offset beyond the window's width or
; height, or a grid any of whose dots would fall off the screen draws
; nothing at all: no dot is written outside the frame buffer.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; dot_count (curves/dot_grid.cpp): dots along one axis.
; In:  AX = max - min - offset (16-bit, wrapped), SI = spacing >= 1
; Out: CF clear and AX = AX div spacing + 1 when AX >= 0 (signed);
;      CF set (no dots) when it is negative
; Destroys: DX, flags
dot_axis_count:
  test ax, ax
  js .none
  xor dx, dx
  div si
  inc ax
  clc
  ret
.none:
  stc
  ret

; dots_on_screen (curves/dot_grid.cpp): the first dot's device coordinate,
; offset div zoom plus the origin, when the last of `count` dots `step`
; pixels apart still lies on 0 .. limit - 1.
; In:  AX = offset >= 0, BX = origin (device), CX = count >= 1,
;      DI = limit (640 or 480); [dot_step] = step; zoom >= 1
; Out: CF clear and AX = the first dot's coordinate; CF set when off the screen
; Destroys: BX, DX, flags
dots_on_screen:
  xor dx, dx
  div word [driver_state + DS_zoom]
  xchg ax, bx                   ; ax = origin, bx = offset div zoom
  cwd
  add ax, bx
  adc dx, 0                     ; dx:ax = the first coordinate, 32-bit
  jnz .off                      ; below 0 or beyond 65535
  cmp ax, di
  jae .off
  mov bx, di
  dec bx
  sub bx, ax                    ; bx = pixels left after the first dot
  push ax
  mov ax, cx
  dec ax
  mul word [dot_step]           ; dx:ax = (count - 1) step, 32-bit
  test dx, dx
  jnz .off_first
  cmp ax, bx
  ja .off_first
  pop ax
  clc
  ret
.off_first:
  pop ax
.off:
  stc
  ret

; mcga::dot_grid_offset (curves/dot_grid.cpp)
; In:  AX = spacing (unsigned), CX = x offset, DX = y offset (world, >= 0)
; Out: the grid drawn in the write mode, or nothing when refused
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_dot_grid:
  test ax, ax
  jz .refused
  mov bx, [driver_state + DS_zoom]
  test bx, bx
  jz .refused
  mov [dot_x0], cx              ; the offsets, then the first dot's device
  mov [dot_y0], dx              ; coordinates
  mov si, ax                    ; si = spacing
  xor dx, dx
  div bx
  mov [dot_step], ax            ; step = spacing div zoom, once
  xor bx, bx                    ; bx = 0 (x), then 2 (y)
  mov di, SCREEN_MAX_X + 1
.axis:
  mov ax, [driver_state + DS_clip_xmax + bx]
  sub ax, [driver_state + DS_clip_xmin + bx]
  mov cx, [dot_x0 + bx]
  test cx, cx
  js .refused
  sub ax, cx
  call dot_axis_count
  jc .refused
  mov [dot_nx + bx], ax
  xchg ax, cx                   ; ax = offset, cx = count
  push bx
  mov bx, [driver_state + DS_origin_x + bx]
  call dots_on_screen
  pop bx
  jc .refused
  mov [dot_x0 + bx], ax
  mov di, SCREEN_MAX_Y + 1
  inc bx
  inc bx
  cmp bx, 4
  jb .axis
  mov cx, [dot_x0]
  mov dx, [dot_y0]
  mov ax, [dot_nx]
  mov di, [dot_ny]
  mov si, [dot_step]
  CALL_RASTER dot_grid
.refused:
  ret

; mcga::entry_dot_grid (curves/dot_grid.cpp)
; Entry 25. In: [arg_spacing]. The grid from the window's top-left corner.
; Destroys: AX, BX, CX, DX, ES
ENTRY dot_grid
  mov ax, [arg_spacing]
  xor cx, cx
  xor dx, dx
  call do_dot_grid
  EXIT
END_ENTRY

; mcga::entry_dot_grid_offset (curves/dot_grid.cpp)
; Entry 26. In: [arg_spacing], [arg_x_offset], [arg_y_offset].
; Destroys: AX, BX, CX, DX, ES
ENTRY dot_grid_offset
  mov ax, [arg_spacing]
  mov cx, [arg_x_offset]
  mov dx, [arg_y_offset]
  call do_dot_grid
  EXIT
END_ENTRY

section data
dot_x0:        dw 0             ; an offset, then the first dot's coordinate
dot_y0:        dw 0
section image
