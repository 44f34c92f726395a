; Thick arcs: the part of a ring (inner radius r, outer radius r + (w OR 1)
; - 1, world units) between two rays from the centre, on one side of the
; vertical line through the centre. The boundary (two straight edges along
; the rays, the inner and the outer arc) is recorded row by row in the
; SpanTable at the start of the ScratchBuffer, one (left, right) pair of
; world x a world row from clip_ymin down; each row that holds a span is
; then drawn as one horizontal line (do_line), which clips, maps and writes
; it in the write mode and leaves the current position at its right end.
;
; Nothing is drawn (and nothing changes) without a ScratchBuffer, for an
; empty clip window, r <= 0 or an outer radius above 32767, a ring wholly
; outside the window, rays on opposite sides, a ray whose squared length
; reaches the square root's limit, or more rows than the table holds.
;
; Points are relative to the centre while the boundary is traced. Every
; corner lies on a circle of radius at most 32767 on the chosen side, so
; relative x and y and their differences along one edge fit 16 bits; only
; products and the circles' squares need 32 (DX:AX).
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.
; The ScratchBuffer starts at offset 0 of its segment (enter_graphics and
; acquire_memory take it so), so a row's table offset is 4 i.

cpu 8086                        ; NASM refuses any later instruction here

section data
arc_xc:        dw 0             ; centre, world
arc_yc:        dw 0
arc_left:      db 0             ; 1: the left half, x negated
               db 0
arc_r:         dw 0             ; inner radius
arc_r0:        dw 0             ; outer radius
arc_u1x:       dw 0             ; direction vectors from the centre, each
arc_u1y:       dw 0             ; followed by its length
arc_l1:        dw 0
arc_u2x:       dw 0
arc_u2y:       dw 0
arc_l2:        dw 0
arc_i1:        dw 0, 0          ; corners (x, y), relative
arc_i2:        dw 0, 0
arc_o1:        dw 0, 0
arc_o2:        dw 0, 0
arc_rows:      dw 0             ; rows of the table, 1 .. 4096
arc_first_dy:  dw 0             ; clip_ymin - yc, held at the 16-bit ends
arc_last_dy:   dw 0             ; bottom row - yc, held likewise
arc_row_base:  dw 0             ; 4 (yc - clip_ymin), wrapped: 4 dy + this = the row's offset
arc_fill_last: dw 0             ; the table offset of the last row to draw
arc_rows_to:   dw 0             ; the last row of the circle being traced
arc_edge_k:    dw 0             ; the edge being traced: 2 steep, 0 flat
arc_edge_pt:   dw 0             ; its first corner along the major axis
arc_edge_pm:   dw 0             ; and along the minor one
arc_edge_d:    dw 0             ; its extent along the minor axis
arc_edge_n:    dw 0             ; along the major axis (at least 1), the divisor
arc_fill_y:    dw 0             ; the row being drawn
section image

; saturate16 (state/word_range.h) of a 16-bit sum or difference that set
; OF: the end of the range on the side of the true value.
; In:  AX = the wrapped result, OF set by the add or sub that made it
; Out: AX held at 0x7FFF or 0x8000 when OF was set
; Destroys: flags
%macro SATURATE_ON_OVERFLOW 0
  jno %%fits
  mov ax, 0x7FFF                ; the wrapped result's sign is the wrong one
  js %%fits
  inc ax                        ; 0x8000
%%fits:
%endmacro

; The same as a routine (the flags pass through the call).
arc_saturate:
  SATURATE_ON_OVERFLOW
  ret

; Arc::scale_to_radius (curves/thick_arc.cpp): |uy| rho / length to the
; nearest integer, halves up, with the sign of uy; 2 |uy| rho is an unsigned
; 32-bit product. length >= |uy| (the root of a sum holding uy squared), so
; the quotient is at most 2 rho and fits 16 bits.
; In:  AX = uy, CX = rho (1 .. 32767), BX = length (>= 1)
; Out: AX = y
; Destroys: DX, flags
scale_to_radius:
  push ax
  test ax, ax
  jns .magnitude
  neg ax                        ; -32768 becomes 0x8000, unsigned
.magnitude:
  mul cx
  shl ax, 1
  rcl dx, 1                     ; dx:ax = 2 |uy| rho
  div bx
  inc ax
  shr ax, 1
  pop dx
  test dx, dx
  jns .done
  neg ax
.done:
  ret

; Arc::circle_x_at (curves/thick_arc.cpp): integer_sqrt(rho^2 - y^2) (never
; 0), negated on the left side. rho^2 and y^2 are 32-bit, the difference
; unsigned.
; In:  AX = y (|y| <= rho), CX = rho
; Out: AX = x
; Destroys: BX, DX, flags
circle_x_at:
  push si
  push di
  imul ax
  mov si, ax
  mov di, dx                    ; di:si = y^2
  mov ax, cx
  mul cx                        ; dx:ax = rho^2
  sub ax, si
  sbb dx, di
  push cx
  call integer_sqrt
  pop cx
  cmp byte [arc_left], 0
  je .done
  neg ax
.done:
  pop di
  pop si
  ret

; Arc::corner (curves/thick_arc.cpp): the corners of both rays on one
; circle, y from the ray, x recomputed on the circle.
; In:  CX = rho, DI = where the first ray's (x, y) goes, the second's 4 on
; Out: [DI] = x, [DI + 2] = y, [DI + 4], [DI + 6] likewise
; Destroys: AX, BX, DX, DI, flags
arc_corners:
  mov ax, [arc_u1y]
  mov bx, [arc_l1]
  call arc_corner
  add di, 4
  mov ax, [arc_u2y]
  mov bx, [arc_l2]
arc_corner:                     ; In: AX = uy, BX = the ray's length
  call scale_to_radius
  mov [di + 2], ax
  call circle_x_at
  mov [di], ax
  ret

; Arc::record (curves/thick_arc.cpp), arc_span_record: widens the row of the
; point (xc + dx, yc + dy) to hold its x, held at the 16-bit ends; a point
; above clip_ymin or below the table's last row is dropped.
; arc_span_record_row is the same for a point whose row the table holds
; (the steep edges and the circles cut their runs to the table's rows).
; In:  CX = dx, DX = dy (relative to the centre), ES = the table's segment
; Out: the row widened
; Destroys: AX, BX, flags
arc_span_record:
  cmp dx, [arc_first_dy]
  jl arc_span_dropped
  cmp dx, [arc_last_dy]
  jg arc_span_dropped
arc_span_record_row:
  mov bx, dx
  shl bx, 1
  shl bx, 1
  add bx, [arc_row_base]        ; bx = the row's offset, 4 (yc + dy - ymin)
  mov ax, cx
  add ax, [arc_xc]
  call arc_saturate
  jmp span_widen
arc_span_dropped:
  ret

; The rows of the table that a run from `from` to `to` (relative y, 16-bit)
; reaches: from = max(from, first_dy), to = min(to, last_dy).
; In:  AX = from, DX = to.  Out: AX, DX cut.  Destroys: flags
arc_cut_to_table_rows:
  cmp ax, [arc_first_dy]
  jge .from_holds
  mov ax, [arc_first_dy]
.from_holds:
  cmp dx, [arc_last_dy]
  jle .to_holds
  mov dx, [arc_last_dy]
.to_holds:
  ret

; Arc::edge (curves/thick_arc.cpp), arc_span_edge: the straight edge
; between two corners, one point a step along its longer (major) axis, y
; when the two extents are equal; the half step is added before the
; division truncates toward zero, whatever the sign of the product: one
; IMUL and one IDIV a step. Steep edges trace only the rows the table
; holds. A corner's major coordinate is the word at offset k of its pair
; (2 steep, 0 flat), its minor one at 2 - k.
; In:  SI, DI = the two corners ((x, y) words, relative)
; Out: the points recorded
; Destroys: AX, BX, CX, DX, SI, DI, flags
arc_span_edge:
  mov ax, [di]
  sub ax, [si]                  ; ax = q.x - p.x
  cwd
  xor ax, dx
  sub ax, dx
  mov bx, ax                    ; bx = |q.x - p.x|
  mov ax, [di + 2]
  sub ax, [si + 2]
  cwd
  xor ax, dx
  sub ax, dx                    ; ax = |q.y - p.y|
  cmp bx, ax
  mov bx, 0                     ; flat: k = 0, one point a column
  ja .axis
  mov bl, 2                     ; steep or diagonal: k = 2, one point a row
.axis:
  mov [arc_edge_k], bx
  mov ax, [si + bx]
  cmp ax, [di + bx]
  jle .ordered
  xchg si, di                   ; p the corner first along the major axis
.ordered:
  mov ax, [si + bx]
  mov [arc_edge_pt], ax
  mov cx, [di + bx]             ; cx = the last major coordinate
  mov dx, cx
  sub dx, ax
  jnz .extent
  inc dx                        ; 1 for a level pair
.extent:
  mov [arc_edge_n], dx
  xor bl, 2                     ; the minor axis
  mov ax, [si + bx]
  mov [arc_edge_pm], ax
  mov dx, [di + bx]
  sub dx, ax
  mov [arc_edge_d], dx          ; signed
  mov ax, [arc_edge_pt]
  mov dx, cx
  test bx, bx
  jnz .run
  call arc_cut_to_table_rows
.run:
  mov si, ax                    ; si = the major coordinate
  mov di, dx                    ; di = the last one
  cmp si, di
  jg .done
.point:                         ; (the last may be 32767: no step past it)
  mov ax, si
  sub ax, [arc_edge_pt]
  imul word [arc_edge_d]        ; dx:ax = (t - p.t) d
  mov bx, [arc_edge_n]
  shr bx, 1
  add ax, bx
  adc dx, 0                     ; + n div 2
  idiv word [arc_edge_n]        ; ax = the quotient, toward zero
  add ax, [arc_edge_pm]
  mov cx, si                    ; flat: (t, minor)
  mov dx, ax
  cmp byte [arc_edge_k], 0
  je .record
  xchg cx, dx                   ; steep: (minor, t)
.record:
  call arc_span_record
  cmp si, di
  je .done
  inc si
  jmp .point
.done:
  ret

; Arc::circle_rows (curves/thick_arc.cpp), arc_circle_rows: one point of
; the circle of radius rho on each row from ya to yb (either order) that
; the table holds, x = circle_x_at(y, rho). One root for the first row; from
; row to row x moves by a few units, so it is stepped until s(s - 1) <= n <
; s(s + 1) holds again for n = rho^2 - y^2, which defines the same value.
; Only the slack L = n - x (x - 1) is kept (32-bit, DI:BP): x is right when
; 0 <= L < 2x; a step down of x adds 2 (x - 1), a step up takes 2x away,
; and the next row takes 2y + 1 away. No multiplication after the first row.
; The point's x is xc + x, or xc - x on the left side, held at the 16-bit
; ends, and goes straight into its row, whose offset steps by 4.
; In:  AX = ya, DX = yb (relative), CX = rho
; Out: the points recorded
; Destroys: AX, BX, CX, DX, SI, DI, flags
arc_circle_rows:
  cmp ax, dx
  jle .ordered
  xchg ax, dx
.ordered:
  call arc_cut_to_table_rows
  cmp ax, dx
  jg .none
  push bp
  mov si, ax                    ; si = y
  mov [arc_rows_to], dx
  mov ax, cx
  mul cx
  mov bp, ax
  mov di, dx                    ; di:bp = rho^2
  mov ax, si
  call circle_x_at              ; ax = the first row's x, signed by the side
  cwd
  xor ax, dx
  sub ax, dx
  mov cx, ax                    ; cx = x = |that|
  mov ax, si
  imul ax
  sub bp, ax
  sbb di, dx                    ; di:bp = n = rho^2 - y^2
  mov ax, cx
  dec ax
  mul cx
  sub bp, ax
  sbb di, dx                    ; di:bp = L = n - x (x - 1)
  mov bx, si
  shl bx, 1
  shl bx, 1
  add bx, [arc_row_base]        ; bx = the first row's table offset
.row:
.down:                          ; while x > 1 and L < 0: x -= 1, L += 2x
  test di, di
  jns .up
  cmp cx, 1
  jbe .up
  dec cx
  mov ax, cx
  shl ax, 1
  add bp, ax
  adc di, 0
  jmp .down
.up:                            ; while L >= 2x: L -= 2x, x += 1
  mov ax, cx
  shl ax, 1                     ; ax = 2x (below 65536)
  test di, di
  js .settled
  jnz .step_up
  cmp bp, ax
  jb .settled
.step_up:
  sub bp, ax
  sbb di, 0
  inc cx
  jmp .up
.settled:                       ; about 250 clocks a row that keeps its x
  mov ax, [arc_xc]
  cmp byte [arc_left], 0
  jne .left
  add ax, cx
  jmp .sum
.left:
  sub ax, cx
.sum:
  SATURATE_ON_OVERFLOW
  call span_widen
  cmp si, [arc_rows_to]
  je .done
  mov ax, si                    ; the next row: L -= 2y + 1
  cwd
  shl ax, 1
  rcl dx, 1
  add ax, 1
  adc dx, 0
  sub bp, ax
  sbb di, dx
  inc si
  add bx, 4
  jmp .row
.done:
  pop bp
.none:
  ret

; table_rows (curves/thick_arc.cpp): the rows of the SpanTable. At divisor
; 1 the window rows from clip_ymin that fall on the screen; at larger
; divisors the table follows the window down to the last row that maps
; onto the screen (a binary search over the monotone mapping), within the
; table's 4096 rows.
; In:  the clip window (ymin <= ymax), origin_y, zoom
; Out: CF clear and AX = rows (1 .. 4096); CF set when no row is left or too
;      many would be needed
; Destroys: BX, CX, DX, SI, DI, ES, flags
arc_table_rows:
  mov si, [driver_state + DS_clip_ymax]
  sub si, [driver_state + DS_clip_ymin]   ; si = height (rows - 1), unsigned
  mov ax, [driver_state + DS_origin_y]
  cwd
  add ax, si
  adc dx, 0                     ; dx:ax = height + origin_y
  js .whole                     ; negative: below 479
  jnz .cut
  cmp ax, SCREEN_MAX_Y
  jbe .whole
.cut:                           ; n = 479 - origin_y + 1
  mov ax, SCREEN_MAX_Y + 1
  sub ax, [driver_state + DS_origin_y]
  jo .refused                   ; origin_y far below -32768 + 480: too many
  jle .refused                  ; origin_y at 480 or more: none
  jmp .counted
.whole:                         ; n = height + 1 (up to 65536)
  mov ax, si
  inc ax
  jz .refused
.counted:
  cmp ax, SPAN_TABLE_ROWS
  ja .refused
  cmp word [driver_state + DS_zoom], 1
  je .found
  ; lo = n - 1, hi = min(height, 4095): the last clip-relative row whose
  ; mapped y is on the screen
  mov di, ax
  dec di                        ; di = lo
  cmp si, SPAN_TABLE_ROWS - 1
  jbe .search
  mov si, SPAN_TABLE_ROWS - 1   ; si = hi
.search:
  cmp di, si
  jae .searched
  mov cx, di
  add cx, si
  inc cx
  shr cx, 1                     ; cx = mid, rounded up
  mov ax, cx
  call zoom_lookup              ; ax = mid div zoom
  mov bx, ax
  mov ax, [driver_state + DS_origin_y]
  cwd
  add ax, bx
  adc dx, 0                     ; dx:ax = its device row
  js .on_screen
  jnz .below
  cmp ax, SCREEN_MAX_Y
  ja .below
.on_screen:
  mov di, cx
  jmp .search
.below:
  mov si, cx
  dec si
  jmp .search
.searched:
  mov ax, di
  inc ax
.found:
  clc
  ret
.refused:
  stc
  ret

; arc_choose_side (curves/thick_arc.cpp, choose_side): the side from the x
; components; refused when the rays lie on opposite sides of the centre's
; vertical line.
; In:  arc_u1x, arc_u1y, arc_u2x, arc_u2y
; Out: CF clear and arc_left set; CF set when refused
; Destroys: AX, BX, flags
arc_choose_side:
  mov ax, [arc_u1x]
  mov bx, [arc_u2x]
  test ax, ax
  jg .right
  jl .left
  test bx, bx                   ; the first ray vertical
  jg .right_taken
  jl .left_taken
  mov ax, [arc_u1y]             ; both vertical: the right half when the
  cmp ax, [arc_u2y]             ; first point is not below the second
  jg .left_taken
  jmp .right_taken
.right:
  test bx, bx
  jl .refused
.right_taken:
  mov byte [arc_left], 0
  clc
  ret
.left:
  test bx, bx
  jg .refused
.left_taken:
  mov byte [arc_left], 1
  clc
  ret
.refused:
  stc
  ret

; A ray's squared length u^2 + v^2 as an unsigned 32-bit value, its length
; integer_sqrt of that; refused from kIntegerSqrtLimit (32767 x 32768) on.
; In:  AX = u, DX = v
; Out: CF clear and AX = the length; CF set when refused
; Destroys: BX, CX, DX, flags
arc_ray_length:
  mov bx, dx
  imul ax
  xchg ax, bx
  mov cx, dx                    ; cx:bx = u^2
  imul ax
  add ax, bx
  adc dx, cx                    ; dx:ax = u^2 + v^2 (at most 2^31)
  cmp dx, INTEGER_SQRT_LIMIT_HIGH
  jb .in_range
  ja .refused
  cmp ax, INTEGER_SQRT_LIMIT_LOW
  jae .refused
.in_range:
  call integer_sqrt
  clc
  ret
.refused:
  stc
  ret

; mcga::thick_arc (curves/thick_arc.cpp)
; Entry 17. In: [arg_xc], [arg_yc], [arg_x1], [arg_y1], [arg_x2], [arg_y2],
; [arg_r], [arg_w] (world). The current position ends at the right end of
; the lowest row drawn; nothing changes when nothing is drawn.
; Destroys: AX, BX, CX, DX, ES
ENTRY thick_arc
  cmp word [driver_state + DS_scratch_segment], 0
  je .done
  ; 1. Radii: w made odd; an outer radius past 16 bits is refused.
  mov bx, [arg_r]
  test bx, bx
  jle .done
  mov ax, [arg_w]
  or ax, 1
  dec ax                        ; w' - 1, even, no overflow
  add ax, bx
  jo .done                      ; beyond 32767
  jle .done
  mov [arc_r], bx
  mov [arc_r0], ax
  ; 2. An empty window, and the ring's bounding square against the window
  ;    (touching is inside); a sum or difference past 16 bits lies beyond
  ;    every window edge.
  mov cx, ax                    ; cx = r0
  mov ax, [arg_xc]
  mov [arc_xc], ax
  mov ax, [arg_yc]
  mov [arc_yc], ax
  xor si, si                    ; si = 0 (x), then 2 (y)
.square:
  mov ax, [driver_state + DS_clip_xmin + si]
  cmp ax, [driver_state + DS_clip_xmax + si]
  jg .done
  mov bx, [arc_xc + si]
  mov ax, bx
  sub ax, cx
  jo .low_holds
  cmp ax, [driver_state + DS_clip_xmax + si]
  jg .done
.low_holds:
  mov ax, bx
  add ax, cx
  jo .high_holds
  cmp ax, [driver_state + DS_clip_xmin + si]
  jl .done
.high_holds:
  inc si
  inc si
  cmp si, 4
  jb .square
  ; 3, 6. Direction vectors (16-bit differences) and their lengths (a
  ;    zero vector has length 1), the first ray's, then the second's.
  xor si, si                    ; si = 0, then -4: the ray's arguments
  mov di, arc_u1x
.ray:
  mov ax, [arg_x1 + si]
  sub ax, [arc_xc]
  mov [di], ax
  mov dx, [arg_y1 + si]
  sub dx, [arc_yc]
  mov [di + 2], dx
  call arc_ray_length
  jc .done
  mov [di + 4], ax
  add di, 6
  sub si, 4
  cmp si, -8
  jne .ray
  ; 4, 5. The side, the rows of the table.
  call arc_choose_side
  jc .done
  call arc_table_rows
  jc .done
  mov [arc_rows], ax
  ; 7. Corners: y from the ray, x recomputed on the circle.
  mov cx, [arc_r]
  mov di, arc_i1
  call arc_corners
  mov cx, [arc_r0]
  mov di, arc_o1
  call arc_corners
  ; The rows the table holds, relative to the centre, held at the 16-bit
  ; ends (every traced y lies within +-32767), and the row offset of dy = 0.
  mov ax, [driver_state + DS_clip_ymin]
  sub ax, [arc_yc]
  call arc_saturate
  mov [arc_first_dy], ax
  mov ax, [driver_state + DS_clip_ymin]
  add ax, [arc_rows]
  dec ax                        ; the table's last row, world
  sub ax, [arc_yc]
  call arc_saturate
  mov [arc_last_dy], ax
  mov ax, [arc_yc]
  sub ax, [driver_state + DS_clip_ymin]
  shl ax, 1
  shl ax, 1
  mov [arc_row_base], ax
  ; 8. Every row empty: left beyond the window's right, right beyond its
  ;    left. The table replaces whatever the buffer held.
  mov byte [driver_state + DS_scratch_use], SCRATCH_USE_SPAN_TABLE
  mov ax, [driver_state + DS_clip_xmax]
  add ax, 2
  call arc_saturate
  mov dx, ax
  mov ax, [driver_state + DS_clip_xmin]
  sub ax, 2
  call arc_saturate
  xchg ax, dx                   ; ax = left marker, dx = right marker
  mov es, [driver_state + DS_scratch_segment]
  xor di, di
  mov cx, [arc_rows]
  call span_table_clear
  ; 9. The boundary: edges I1-O1, I2-O2, the inner arc, the outer arc.
  mov si, arc_i1
  mov di, arc_o1
  call arc_span_edge
  mov si, arc_i2
  mov di, arc_o2
  call arc_span_edge
  mov ax, [arc_i1 + 2]
  mov dx, [arc_i2 + 2]
  mov cx, [arc_r]
  call arc_circle_rows
  mov ax, [arc_o1 + 2]
  mov dx, [arc_o2 + 2]
  mov cx, [arc_r0]
  call arc_circle_rows
  ; 10. One line a row that holds a span reaching into the window. The
  ;     pieces join at the corners, so the rows they reach run from the
  ;     least corner y to the greatest, cut to the table: rows outside
  ;     hold no point, and rows inside that none reached keep left > right
  ;     (the markers lie two units outside the window, or at the 16-bit
  ;     ends) and are passed over like every empty row.
  mov ax, [arc_i1 + 2]
  mov dx, ax
  mov si, arc_i2 + 2
  mov cx, 3
.corner_y:
  mov bx, [si]
  cmp bx, ax
  jge .not_less
  mov ax, bx
.not_less:
  cmp bx, dx
  jle .not_greater
  mov dx, bx
.not_greater:
  add si, 4
  loop .corner_y
  call arc_cut_to_table_rows
  cmp ax, dx
  jg .filled
  mov bx, ax
  add bx, [arc_yc]
  mov [arc_fill_y], bx          ; the first row, world
  shl ax, 1
  shl ax, 1
  add ax, [arc_row_base]
  mov bp, ax                    ; bp = the row's table offset (do_line keeps
  shl dx, 1                     ; BP; the arguments are read by now)
  shl dx, 1
  add dx, [arc_row_base]
  mov [arc_fill_last], dx
.row:                           ; about 150 clocks a row besides do_line
  mov es, [driver_state + DS_scratch_segment]
  mov ax, [es:bp]               ; left
  mov cx, [es:bp + 2]           ; right
  cmp ax, cx
  jg .next
  cmp ax, [driver_state + DS_clip_xmax]
  jg .next
  cmp cx, [driver_state + DS_clip_xmin]
  jl .next
  mov bx, [arc_fill_y]
  mov dx, bx
  call do_line
.next:
  cmp bp, [arc_fill_last]
  je .filled
  add bp, 4
  inc word [arc_fill_y]
  jmp .row
.filled:
.done:
  EXIT
END_ENTRY
