; Circles and obrounds in world units, outline or filled (curves/circle.cpp).
; Equal radii give a circle; different radii an obround: half circles of the
; smaller radius r whose centres lie o = |rx - ry| either side of the centre
; along the longer axis, joined by two straight edges. Outline points come
; from the midpoint loop; the straight edges and the rows of filled discs go
; through do_line (lines/line_entries.asm); a filled obround is one wide
; line along the long axis (do_wide_line, lines/wide_line.asm). Everything
; is written in the current write mode.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; The largest radius whose midpoint start value 1 - 2r fits in 16 bits; with
; it every decision value and increment of the loop fits as well.
CIRCLE_MAX_RADIUS equ 16384

section data
cc_x:       dw 0                ; the centre (world)
cc_y:       dw 0
cc_r:       dw 0                ; the smaller radius
cc_o:       dw 0                ; |rx - ry|
cc_ox:      dw 0                ; o for a horizontal obround, else 0
cc_oy:      dw 0                ; o for a vertical obround, else 0
cc_rx:      dw 0                ; the radii as passed (both below 32768)
cc_ry:      dw 0
cc_direct:  db 0                ; 1: wholly inside the window and on the screen
            db 0
cc_x0:      dw 0                ; the mapped centre (device), when direct
cc_y0:      dw 0
cc_a:       dw 0                ; the midpoint state (a, b), d, e, s
cc_b:       dw 0
cc_d:       dw 0
cc_e:       dw 0
cc_s:       dw 0
cc_za:      dw 0                ; disc rows: a and b times the divisor (low 16 bits)
cc_zb:      dw 0
cc_row:     dw 0                ; the routine that draws a disc's row pair
cc_last_h:  dw 0                ; the half-width and offset of the last row pair
cc_last_v:  dw 0
; The eight world points of one outline step as (x, y) pairs in
; plot_eight_way's order: (a, b), (b, a), (b, -a), (-b, -a), (-b, a),
; (a, -b), (-a, -b), (-a, b); each term pushed outward by ox or oy.
cc_eight_way_points:
  times 16 dw 0
section image

; The midpoint step of curves/circle.cpp: e + 2; d < 0: s + 2, d + e;
; else s + 4, d + s, b - 1; then a + 1. The state in cc_a .. cc_s.
; Out: CF set when b decreased.  Destroys: AX, flags
cc_step:
  add word [cc_e], 2
  mov ax, [cc_d]
  test ax, ax
  jns .south_east
  add word [cc_s], 2
  add ax, [cc_e]
  mov [cc_d], ax
  inc word [cc_a]
  clc
  ret
.south_east:
  add word [cc_s], 4
  add ax, [cc_s]
  mov [cc_d], ax
  dec word [cc_b]
  inc word [cc_a]
  stc
  ret

; The midpoint state of radius cc_r: (a, b) = (0, r), d = 1 - r, e = 1,
; s = 1 - 2r.  Destroys: AX, BX, flags
cc_start:
  mov bx, [cc_r]
  mov word [cc_a], 0
  mov [cc_b], bx
  mov ax, 1
  sub ax, bx
  mov [cc_d], ax
  sub ax, bx
  mov [cc_s], ax
  mov word [cc_e], 1
  ret

; mcga::point_sink (curves/circle.cpp): at divisor 1, a shape whose box
; centre +- (rx, ry) lies inside the clip window and maps onto the screen
; needs no test per point. The mapped centre is worked out in 32 bits.
; In:  cc_x, cc_y, cc_rx, cc_ry (the box's half sizes)
; Out: cc_direct = 1 and cc_x0, cc_y0 the device centre, or cc_direct = 0
; Destroys: AX, BX, CX, DX, flags
cc_sink:
  mov byte [cc_direct], 0
  cmp word [driver_state + DS_zoom], 1
  jne .done
  mov ax, [cc_x]
  mov cx, [cc_rx]
  mov bx, ax
  sub bx, cx
  cmp bx, [driver_state + DS_clip_xmin]
  jl .done
  add ax, cx
  cmp ax, [driver_state + DS_clip_xmax]
  jg .done
  mov ax, [cc_y]
  mov cx, [cc_ry]
  mov bx, ax
  sub bx, cx
  cmp bx, [driver_state + DS_clip_ymin]
  jl .done
  add ax, cx
  cmp ax, [driver_state + DS_clip_ymax]
  jg .done
  mov ax, [cc_x]
  mov bx, [driver_state + DS_clip_xmin]
  mov cx, [driver_state + DS_origin_x]
  mov dx, [cc_rx]
  call cc_device_centre
  jc .done
  cmp bx, SCREEN_MAX_X
  ja .done                      ; device + rx past the last column
  mov [cc_x0], ax
  mov ax, [cc_y]
  mov bx, [driver_state + DS_clip_ymin]
  mov cx, [driver_state + DS_origin_y]
  mov dx, [cc_ry]
  call cc_device_centre
  jc .done
  cmp bx, SCREEN_MAX_Y
  ja .done                      ; device + ry past the last row
  mov [cc_y0], ax
  mov byte [cc_direct], 1
.done:
  ret

; One coordinate of the mapped centre at divisor 1, v - clip minimum +
; origin, worked out in 32 bits.
; In:  AX = v, BX = clip minimum, CX = origin, DX = radius (0 .. 32767)
; Out: CF clear, AX = the device coordinate and BX = it + radius when it
;      lies in 0 .. 65535 and radius .. 65535 - radius; CF set else
; Destroys: CX, DX, flags
cc_device_centre:
  push si
  push di
  mov si, dx                    ; si = radius
  cwd
  mov di, dx                    ; di:ax = v
  xchg ax, bx
  cwd
  sub bx, ax
  sbb di, dx                    ; di:bx = v - clip minimum
  mov ax, cx
  cwd
  add bx, ax
  adc di, dx                    ; di:bx = the device coordinate
  test di, di
  jnz .off                      ; negative, or 65536 and more
  cmp bx, si
  jb .off                       ; device - radius < 0
  mov ax, bx
  add bx, si                    ; bx = device + radius
  jc .off
  pop di
  pop si
  ret                           ; CF clear
.off:
  pop di
  pop si
  stc
  ret

; mcga::circle (curves/circle.cpp), the routine other families call.
; In:  AX = x, BX = y (the centre, world), CX = rx, DX = ry, SI = fill (the
;      C++ parameter order; only the low byte of fill is tested)
; Out: drawn as circle() draws it; the current position as circle() leaves it
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags (keeps BP, DS)
do_circle:
  mov [driver_state + DS_current_x], ax
  mov [driver_state + DS_current_y], bx
  test cx, cx                   ; a zero radius
  jz .done
  test dx, dx
  jz .done
  js .done                      ; a radius of 32768 or more: centre +- it
  test cx, cx                   ; leaves 16 bits whatever the centre
  js .done
  mov di, ax                    ; centre +- radius within signed 16 bits
  sub di, cx
  jo .done
  cmp di, [driver_state + DS_clip_xmax]
  jg .done                      ; x - rx > xmax
  mov di, ax
  add di, cx
  jo .done
  cmp di, [driver_state + DS_clip_xmin]
  jl .done                      ; x + rx < xmin
  mov di, bx
  sub di, dx
  jo .done
  cmp di, [driver_state + DS_clip_ymax]
  jg .done                      ; y - ry > ymax
  mov di, bx
  add di, dx
  jo .done
  cmp di, [driver_state + DS_clip_ymin]
  jl .done                      ; y + ry < ymin
  mov [cc_x], ax
  mov [cc_y], bx
  mov [cc_rx], cx
  mov [cc_ry], dx
  xor di, di
  mov [cc_ox], di
  mov [cc_oy], di
  mov ax, cx
  sub ax, dx                    ; ax = rx - ry
  je .radius                    ; r = rx
  ja .horizontal
  neg ax                        ; rx < ry: r = rx, o = ry - rx
  mov [cc_oy], ax
  jmp .radius
.horizontal:                    ; rx > ry: r = ry, o = rx - ry
  mov [cc_ox], ax
  mov cx, dx
.radius:
  mov [cc_o], ax
  mov [cc_r], cx
  cmp cx, CIRCLE_MAX_RADIUS
  ja .done
  mov ax, si
  test al, al
  jnz .filled
  jmp cc_outline
.filled:
  cmp word [cc_o], 0
  je .disc
  jmp cc_filled_obround
.disc:
  jmp cc_disc
.done:
  ret

; Outline: for an obround the straight edges first, with do_line (which
; moves the current position, so it is put back on the centre), then the
; midpoint loop, straight into the frame buffer when the sink is direct.
cc_outline:
  call cc_sink
  mov si, [cc_o]
  mov di, [cc_r]
  cmp word [cc_ox], 0
  je .vertical
  mov ax, [cc_x]                ; the lower edge, then the upper one
  sub ax, si
  mov bx, [cc_y]
  add bx, di
  mov cx, [cc_x]
  add cx, si
  mov dx, bx
  call do_line
  mov ax, [cc_x]
  mov si, [cc_o]
  sub ax, si
  mov bx, [cc_y]
  sub bx, [cc_r]
  mov cx, [cc_x]
  add cx, si
  mov dx, bx
  call do_line
  jmp .centre
.vertical:
  cmp word [cc_oy], 0
  je .loop
  mov ax, [cc_x]                ; the right edge, then the left one
  add ax, di
  mov bx, [cc_y]
  sub bx, si
  mov cx, ax
  mov dx, [cc_y]
  add dx, si
  call do_line
  mov ax, [cc_x]
  sub ax, [cc_r]
  mov si, [cc_o]
  mov bx, [cc_y]
  sub bx, si
  mov cx, ax
  mov dx, [cc_y]
  add dx, si
  call do_line
.centre:
  mov ax, [cc_x]
  mov [driver_state + DS_current_x], ax
  mov ax, [cc_y]
  mov [driver_state + DS_current_y], ax
.loop:
  cmp byte [cc_direct], 0
  je .world
  mov cx, [cc_x0]
  mov dx, [cc_y0]
  mov si, [cc_r]
  mov ax, [cc_ox]
  mov di, [cc_oy]
  call circle_points_setup
  CALL_RASTER circle_points
  ret
.world:
  call cc_start
.step:
  call cc_eight_way
  call cc_step
  mov ax, [cc_a]
  cmp ax, [cc_b]
  jl .step
  jne .done
  call cc_eight_way
.done:
  ret

; mcga::plot_eight_way (curves/circle.cpp) through the world point plotter:
; the eight symmetric points of the step (cc_a, cc_b), each pushed outward
; by o along the long axis of an obround (the sign goes with the term).
; Destroys: AX, BX, CX, DX, SI, ES, flags
cc_eight_way:
  mov ax, [cc_a]
  add ax, [cc_ox]               ; a + ox
  mov bx, [cc_x]
  add bx, ax
  mov [cc_eight_way_points + 0], bx     ; x + a + ox: points 1 and 6
  mov [cc_eight_way_points + 20], bx
  mov bx, [cc_x]
  sub bx, ax
  mov [cc_eight_way_points + 24], bx    ; x - a - ox: points 7 and 8
  mov [cc_eight_way_points + 28], bx
  mov ax, [cc_b]
  add ax, [cc_ox]               ; b + ox
  mov bx, [cc_x]
  add bx, ax
  mov [cc_eight_way_points + 4], bx     ; x + b + ox: points 2 and 3
  mov [cc_eight_way_points + 8], bx
  mov bx, [cc_x]
  sub bx, ax
  mov [cc_eight_way_points + 12], bx    ; x - b - ox: points 4 and 5
  mov [cc_eight_way_points + 16], bx
  mov ax, [cc_a]
  add ax, [cc_oy]               ; a + oy
  mov bx, [cc_y]
  add bx, ax
  mov [cc_eight_way_points + 6], bx     ; y + a + oy: points 2 and 5
  mov [cc_eight_way_points + 18], bx
  mov bx, [cc_y]
  sub bx, ax
  mov [cc_eight_way_points + 10], bx    ; y - a - oy: points 3 and 4
  mov [cc_eight_way_points + 14], bx
  mov ax, [cc_b]
  add ax, [cc_oy]               ; b + oy
  mov bx, [cc_y]
  add bx, ax
  mov [cc_eight_way_points + 2], bx     ; y + b + oy: points 1 and 8
  mov [cc_eight_way_points + 30], bx
  mov bx, [cc_y]
  sub bx, ax
  mov [cc_eight_way_points + 22], bx    ; y - b - oy: points 6 and 7
  mov [cc_eight_way_points + 26], bx
%assign i 0
%rep 8
  mov cx, [cc_eight_way_points + 4 * i]     ; 14 + 14 + 19 clocks a point
  mov dx, [cc_eight_way_points + 4 * i + 2]
  call plot_world_point
  %assign i i + 1
%endrep
  ret

; Filled circle: the midpoint loop with rows in place of points. Each row
; y +- b is drawn once, when b is about to decrease, at the widest
; half-width reached at that height; the centre row is drawn twice. The rows
; reach r x divisor world units from the centre, which must fit in 16 bits;
; a and b times the divisor follow the loop by adding and taking the
; divisor, so that only this one product is multiplied.
cc_disc:
  mov ax, [cc_r]
  mul word [driver_state + DS_zoom]   ; dx:ax = the reach
  test dx, dx
  jnz .done
  test ax, ax
  js .done
  mov bx, [cc_x]
  sub bx, ax
  jo .done
  mov bx, [cc_x]
  add bx, ax
  jo .done
  mov bx, [cc_y]
  sub bx, ax
  jo .done
  mov bx, [cc_y]
  add bx, ax
  jo .done
  mov [cc_zb], ax               ; b x divisor
  mov word [cc_za], 0           ; a x divisor
  call cc_sink
  mov word [cc_row], cc_world_rows
  cmp byte [cc_direct], 0
  je .start
  mov word [cc_row], cc_device_rows
.start:
  call cc_start
.step:
  mov ax, [cc_zb]               ; the rows y +- a, from x - b to x + b
  mov dx, [cc_za]
  call [cc_row]
  mov ax, [cc_d]
  test ax, ax
  js .east
  mov ax, [cc_za]               ; the rows y +- b, from x - a to x + a
  mov dx, [cc_zb]
  call [cc_row]
.east:
  call cc_step
  jnc .a_moved
  mov ax, [driver_state + DS_zoom]
  sub [cc_zb], ax
.a_moved:
  mov ax, [driver_state + DS_zoom]
  add [cc_za], ax
  mov ax, [cc_a]
  cmp ax, [cc_b]
  jl .step
  jne .end
  mov ax, [cc_zb]
  mov dx, [cc_za]
  call [cc_row]
.end:
  mov ax, [cc_x]                ; where the last row's line leaves it
  add ax, [cc_last_h]
  mov [driver_state + DS_current_x], ax
  mov ax, [cc_y]
  sub ax, [cc_last_v]
  mov [driver_state + DS_current_y], ax
.done:
  ret

; mcga::Disc::fill_row_pair (curves/circle.cpp), through do_line: the row
; y + V, then y - V, each from x - H to x + H (world).
; In:  AX = H, DX = V (already times the divisor)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
cc_world_rows:
  mov [cc_last_h], ax
  mov [cc_last_v], dx
  mov cx, [cc_x]
  add cx, ax
  mov bx, [cc_y]
  add bx, dx
  mov dx, bx
  mov ax, [cc_x]
  sub ax, [cc_last_h]
  call do_line
  mov ax, [cc_x]
  sub ax, [cc_last_h]
  mov bx, [cc_y]
  sub bx, [cc_last_v]
  mov cx, [cc_x]
  add cx, [cc_last_h]
  mov dx, bx
  jmp do_line

; The same straight to the line rasteriser around the mapped centre, for a
; disc wholly inside the window and on the screen at divisor 1: the spans
; do_line would draw.
; In:  AX = H, DX = V (device pixels)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
cc_device_rows:
  mov [cc_last_h], ax
  mov [cc_last_v], dx
  mov cx, [cc_x0]
  add cx, ax
  mov bx, [cc_y0]
  add bx, dx
  mov dx, bx
  mov ax, [cc_x0]
  sub ax, [cc_last_h]
  call solid_line_raster
  mov ax, [cc_x0]
  sub ax, [cc_last_h]
  mov bx, [cc_y0]
  sub bx, [cc_last_v]
  mov cx, [cc_x0]
  add cx, [cc_last_h]
  mov dx, bx
  jmp solid_line_raster

; mcga::filled_obround (curves/circle.cpp): one wide line with round ends
; along the long axis, of width 2r + 1, and nothing else:
; wide_line(x - o, y, x + o, y, 2r + 1, 2) for a horizontal obround,
; wide_line(x, y - o, x, y + o, 2r + 1, 2) for a vertical one (16-bit
; wrapping values). The current position ends at the second end point.
cc_filled_obround:
  mov si, [cc_o]
  mov ax, [cc_x]
  mov bx, [cc_y]
  mov cx, ax
  mov dx, bx
  cmp word [cc_ox], 0
  je .vertical
  sub ax, si                    ; (x - o, y) to (x + o, y)
  add cx, si
  jmp .line
.vertical:
  sub bx, si                    ; (x, y - o) to (x, y + o)
  add dx, si
.line:
  mov si, [cc_r]
  shl si, 1
  inc si                        ; the width 2r + 1
  mov di, 2                     ; filled, round ends
  jmp do_wide_line

; mcga::entry_circle (curves/circle.cpp)
; Entry 21. In: [arg_x], [arg_y], [arg_rx], [arg_ry], [arg_fill].
; Destroys: AX, BX, CX, DX, ES
ENTRY circle
  mov ax, [arg_x]
  mov bx, [arg_y]
  mov cx, [arg_rx]
  mov dx, [arg_ry]
  mov si, [arg_fill]
  push bp
  call do_circle
  pop bp
  EXIT
END_ENTRY

; mcga::entry_circle_rel (curves/circle.cpp)
; Entry 22. In: [arg_dx], [arg_dy], [arg_rx], [arg_ry], [arg_fill]; the
; centre is the current position + (dx, dy), 16-bit wrapping sums.
; Destroys: AX, BX, CX, DX, ES
ENTRY circle_rel
  mov ax, [driver_state + DS_current_x]
  add ax, [arg_dx]
  mov bx, [driver_state + DS_current_y]
  add bx, [arg_dy]
  mov cx, [arg_rx]
  mov dx, [arg_ry]
  mov si, [arg_fill]
  push bp
  call do_circle
  pop bp
  EXIT
END_ENTRY
