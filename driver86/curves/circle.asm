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
cc_x0:      dw 0                ; the mapped centre (device), when direct
cc_y0:      dw 0
cc_rx:      dw 0                ; the radii as passed (both below 32768)
cc_ry:      dw 0
cc_r:       dw 0                ; the smaller radius
cc_o:       dw 0                ; |rx - ry|
cc_ox:      dw 0                ; o for a horizontal obround, else 0
cc_oy:      dw 0                ; o for a vertical obround, else 0
cc_direct:  dw 0                ; 4: wholly inside the window and on the
                                ; screen (cc_x + 4 = the device centre); 0 not
cc_a:       dw 0                ; the midpoint state (a, b), d, e, s
cc_b:       dw 0
cc_d:       dw 0
cc_e:       dw 0
cc_s:       dw 0
cc_za:      dw 0                ; disc rows: a and b times the divisor (low 16 bits)
cc_zb:      dw 0
cc_lines:   dw do_line          ; the line routine of a disc's rows, by
            dw 0                ; cc_direct: world rows through do_line,
            dw solid_line_raster ; device rows straight to the rasteriser
cc_last_h:  dw 0                ; the half-width and offset of the last row pair
cc_last_v:  dw 0
section image

; The midpoint step of curves/circle.cpp: e + 2; d < 0: s + 2, d + e;
; else s + 4, d + s, b - 1; then a + 1. The state in cc_a .. cc_s.
; Out: CF set when b decreased.  Destroys: AX, flags
cc_step:
  add word [cc_e], 2
  inc word [cc_a]
  mov ax, [cc_d]
  test ax, ax
  jns .south_east
  add word [cc_s], 2
  add ax, [cc_e]
  mov [cc_d], ax
  clc
  ret
.south_east:
  add word [cc_s], 4
  add ax, [cc_s]
  mov [cc_d], ax
  dec word [cc_b]
  stc
  ret

; The midpoint state of radius cc_r: (a, b) = (0, r), d = 1 - r, e = 1,
; s = 1 - 2r.  Destroys: AX, BX, flags
cc_start:
  mov bx, [cc_r]
  xor ax, ax
  mov [cc_a], ax
  mov [cc_b], bx
  inc ax
  mov [cc_e], ax
  sub ax, bx
  mov [cc_d], ax
  sub ax, bx
  mov [cc_s], ax
  ret

; mcga::point_sink (curves/circle.cpp): at divisor 1, a shape whose box
; centre +- (rx, ry) lies inside the clip window and maps onto the screen
; needs no test per point. The mapped centre, v - clip minimum + origin on
; each axis, is worked out in 32 bits.
; In:  cc_x, cc_y, cc_rx, cc_ry (the box's half sizes)
; Out: cc_direct = 4 and cc_x0, cc_y0 the device centre, or cc_direct = 0
; Destroys: AX, BX, CX, DX, SI, DI, flags
cc_sink:
  xor si, si                    ; si = 0 (x), then 2 (y)
  mov [cc_direct], si
  cmp word [driver_state + DS_zoom], 1
  jne .done
  mov di, SCREEN_MAX_X
.axis:
  mov ax, [cc_x + si]
  mov cx, [cc_rx + si]
  mov bx, ax
  sub bx, cx
  cmp bx, [driver_state + DS_clip_xmin + si]
  jl .done
  add ax, cx
  cmp ax, [driver_state + DS_clip_xmax + si]
  jg .done
  mov ax, [cc_x + si]
  cwd
  mov bx, ax
  mov cx, dx                    ; cx:bx = v
  mov ax, [driver_state + DS_clip_xmin + si]
  cwd
  sub bx, ax
  sbb cx, dx                    ; cx:bx = v - clip minimum
  mov ax, [driver_state + DS_origin_x + si]
  cwd
  add bx, ax
  adc cx, dx                    ; cx:bx = the device coordinate
  jnz .done                     ; negative, or 65536 and more
  mov ax, [cc_rx + si]
  cmp bx, ax
  jb .done                      ; device - radius < 0
  mov [cc_x0 + si], bx
  add bx, ax
  jc .done
  cmp bx, di
  ja .done                      ; device + radius past the last column / row
  mov di, SCREEN_MAX_Y
  inc si
  inc si
  cmp si, 4
  jb .axis
  mov [cc_direct], si
.done:
  ret

; mcga::circle (curves/circle.cpp), the routine other families call.
; In:  AX = x, BX = y (the centre, world), CX = rx, DX = ry, SI = fill (the
;      C++ parameter order; only the low byte of fill is tested)
; Out: drawn as circle() draws it; the current position as circle() leaves it
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags (keeps BP, DS)
do_circle:
  mov [driver_state + DS_current_x], ax
  mov [driver_state + DS_current_y], bx
  mov [cc_x], ax
  mov [cc_y], bx
  mov [cc_rx], cx
  mov [cc_ry], dx
  xor di, di                    ; di = 0 (x), then 2 (y)
.axis:
  mov ax, [cc_x + di]
  mov cx, [cc_rx + di]
  test cx, cx                   ; a zero radius, or one of 32768 and more
  jle .done                     ; (centre +- it leaves 16 bits whatever the centre)
  mov bx, ax                    ; centre +- radius within signed 16 bits
  sub bx, cx
  jo .done
  cmp bx, [driver_state + DS_clip_xmax + di]
  jg .done                      ; v - r > max
  add ax, cx
  jo .done
  cmp ax, [driver_state + DS_clip_xmin + di]
  jl .done                      ; v + r < min
  inc di
  inc di
  cmp di, 4
  jb .axis
  xor di, di
  mov [cc_ox], di
  mov [cc_oy], di
  mov cx, [cc_rx]
  mov ax, cx
  sub ax, [cc_ry]               ; ax = rx - ry
  je .radius                    ; r = rx
  ja .horizontal
  neg ax                        ; rx < ry: r = rx, o = ry - rx
  mov [cc_oy], ax
  jmp .radius
.horizontal:                    ; rx > ry: r = ry, o = rx - ry
  mov [cc_ox], ax
  mov cx, [cc_ry]
.radius:
  mov [cc_o], ax
  mov [cc_r], cx
  cmp cx, CIRCLE_MAX_RADIUS
  ja .done
  xchg ax, si
  test al, al
  jz cc_outline
  cmp word [cc_o], 0
  je .disc
  jmp cc_filled_obround
.disc:
  jmp cc_disc
.done:
  ret

; One straight edge of an obround's outline, with do_line: o either side of
; the point s r across the long axis from the centre.
; In:  SI = s r (r or -r).  Destroys: AX, BX, CX, DX, SI, DI, ES, flags
cc_edge:
  xor ax, ax
  xor bx, bx
  cmp word [cc_ox], 0
  je .vertical
  xchg bx, si                   ; a horizontal obround: y + s r
.vertical:
  xchg ax, si                   ; a vertical one: x + s r (else ax = 0)
  add ax, [cc_x]
  add bx, [cc_y]
  call cc_ends
  jmp do_line

; The two points o either side of (AX, BX) along the long axis.
; Out: AX, BX = the point - (ox, oy); CX, DX = the point + (ox, oy)
; Destroys: flags
cc_ends:
  mov cx, ax
  mov dx, bx
  sub ax, [cc_ox]
  sub bx, [cc_oy]
  add cx, [cc_ox]
  add dx, [cc_oy]
  ret

; Outline: for an obround the straight edges first (the lower or right one,
; then the other), with do_line (which moves the current position, so it
; is put back on the centre), then the midpoint loop, straight into the
; frame buffer when the sink is direct.
cc_outline:
  call cc_sink
  cmp word [cc_o], 0
  je .loop
  mov si, [cc_r]
  call cc_edge
  mov si, [cc_r]
  neg si
  call cc_edge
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
; by o along the long axis of an obround (the sign goes with the term):
; (+-(a + ox), +-(b + oy)), then (+-(b + ox), +-(a + oy)).
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
cc_eight_way:
  mov si, [cc_a]
  add si, [cc_ox]
  mov di, [cc_b]
  add di, [cc_oy]
  call cc_four_way
  mov si, [cc_b]
  add si, [cc_ox]
  mov di, [cc_a]
  add di, [cc_oy]
; The four points centre + (+-SI, +-DI).  Destroys: AX, BX, CX, DX, ES, SI, DI
cc_four_way:
  call cc_two_way
  neg si
cc_two_way:                     ; centre + (SI, DI), then + (SI, -DI)
  call cc_one_way
  neg di
cc_one_way:
  mov cx, [cc_x]
  add cx, si
  mov dx, [cc_y]
  add dx, di
  jmp plot_world_point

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
  xor di, di
.fits:                          ; centre +- the reach within 16 bits
  mov bx, [cc_x + di]
  sub bx, ax
  jo .done
  mov bx, [cc_x + di]
  add bx, ax
  jo .done
  inc di
  inc di
  cmp di, 4
  jb .fits
  mov [cc_zb], ax               ; b x divisor
  mov word [cc_za], 0           ; a x divisor
  call cc_sink
  call cc_start
.step:
  call cc_rows_ba               ; the rows y +- a, from x - b to x + b
  mov ax, [cc_d]
  test ax, ax
  js .east
  mov ax, [cc_za]               ; the rows y +- b, from x - a to x + a
  mov dx, [cc_zb]
  call cc_row_pair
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
  call cc_rows_ba
.end:
  mov ax, [cc_x]                ; where the last row's line leaves it
  add ax, [cc_last_h]
  mov [driver_state + DS_current_x], ax
  mov ax, [cc_y]
  sub ax, [cc_last_v]
  mov [driver_state + DS_current_y], ax
.done:
  ret

; mcga::Disc::fill_row_pair (curves/circle.cpp): the row y + V, then y - V,
; each from x - H to x + H, through do_line (world), or straight to the
; line rasteriser around the mapped centre for a disc wholly inside the
; window and on the screen at divisor 1 (the spans do_line would draw).
; In:  AX = H, DX = V (already times the divisor), [cc_direct] the
;      centre's offset from cc_x and the line routine's in cc_lines
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
; cc_rows_ba: the same with H = [cc_zb], V = [cc_za].
cc_rows_ba:
  mov ax, [cc_zb]
  mov dx, [cc_za]
cc_row_pair:
  mov [cc_last_h], ax
  mov [cc_last_v], dx
  call .row
  mov dx, [cc_last_v]
  neg dx
.row:                           ; the row y + DX
  mov si, [cc_direct]
  mov ax, [cc_x + si]
  mov cx, ax
  sub ax, [cc_last_h]
  add cx, [cc_last_h]
  add dx, [cc_y + si]
  mov bx, dx
  jmp [cc_lines + si]

; mcga::filled_obround (curves/circle.cpp): one wide line with round ends
; along the long axis, of width 2r + 1, and nothing else:
; wide_line(x - o, y, x + o, y, 2r + 1, 2) for a horizontal obround,
; wide_line(x, y - o, x, y + o, 2r + 1, 2) for a vertical one (16-bit
; wrapping values). The current position ends at the second end point.
cc_filled_obround:
  mov ax, [cc_x]
  mov bx, [cc_y]
  call cc_ends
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
entry_circle_at:                ; the centre in AX, BX (circle_rel joins here:
  mov cx, [arg_rx]              ; its arguments lie where these do)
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
  jmp entry_circle_at
END_ENTRY
