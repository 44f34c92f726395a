; The span fill of a band in any direction (lines/span_fill.cpp): its four
; edges are walked into the SpanTable at the start of the ScratchBuffer,
; one (left x, right x) pair of signed words a row keeping only each row's
; extreme x (span_table.asm lays the rows and widens them); then every row
; an edge reached is drawn as one horizontal span by the line rasteriser,
; in the write mode.
;
; Rows and columns are span units: world units at divisor 1; at a divisor
; n the distance from the clip window's minimum divided by n (rounded
; down) and added back to that minimum, so that a span unit is a device
; pixel at every divisor. Row i of the table is span row clip_ymin + i and
; device row origin_y + i; the table holds rows clip_ymin .. B, B the last
; span row of the window on the screen. Rows above the screen are kept but
; not drawn; spans are cut to the window and to the screen.
;
; The edges' walk keeps its error term as an unsigned word in 0 .. 2 du - 1
; (the midpoint decision value moved up by 2 du - 2 dv - 1), so extents up
; to 32767 need no 32-bit sums. No MUL or DIV per row: span_unit divides
; once a corner, a steep edge passes the rows above the table with one MUL
; and one DIV.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

SF_MIN_Y equ driver_state + DS_clip_ymin   ; the span row of table row 0
section data
sf_bottom:    dw 0              ; the last span row of the table
sf_rows:      dw 0              ; rows of the table, 1 .. 4096
sf_zsx:       dw 0              ; the window's width in span units, less 1
sf_q:         dw 0, 0, 0, 0, 0, 0, 0, 0  ; the corners in span units
sf_t:         dw 0              ; the walk: 2 du - 2 dv
sf_inc:       dw 0              ;           2 dv
sf_2du:       dw 0              ;           2 du
sf_lw:        dw 0              ; spans are cut to lw .. rw (span units)
sf_rw:        dw 0
sf_to_device: dw 0              ; origin_x - clip_xmin
sf_y:         dw 0              ; the device row being drawn
sf_end:       dw 0
section image

; mcga::span_unit (lines/span_fill.cpp): v in span units given the clip
; minimum on its axis; rounded down also left of and above the window.
; In:  AX = v, SI = min
; Out: AX = the span unit
; Destroys: BX, CX, DX, flags
span_unit:
  mov cx, [driver_state + DS_zoom]
  cmp cx, 1
  jbe .same
  mov bx, ax
  mov ax, si
  cwd
  xchg bx, dx                   ; bx = the sign word of min, dx = v
  mov ax, dx
  cwd                           ; dx:ax = v
  sub ax, si
  sbb dx, bx                    ; dx:ax = v - min, 17 bits signed
  js .below
  div cx                        ; dx = 0: the quotient fits
  add ax, si
  ret
.below:                         ; -((min - v + n - 1) div n)
  neg dx
  neg ax
  sbb dx, 0
  add ax, cx
  adc dx, 0
  sub ax, 1
  sbb dx, 0                     ; at most 2 x 65535: dx <= 1 < n
  div cx
  neg ax
  add ax, si
.same:
  ret

; The rows of the table (span_bottom - clip_ymin + 1, lines/span_fill.cpp):
; min(zoom_scale(clip_ymax - clip_ymin), 479 - origin_y) + 1, 32-bit
; signed (below 1 when no row of the window is on the screen).
; In:  the clip window, origin_y, zoom
; Out: DX:AX = rows
; Destroys: BX, ES, flags
span_rows:
  mov ax, [driver_state + DS_clip_ymax]
  sub ax, [driver_state + DS_clip_ymin]
  cmp word [driver_state + DS_zoom], 1
  je .scaled
  call zoom_lookup
.scaled:
  mov bx, ax                    ; bx = the window's last row, unsigned
  mov ax, [driver_state + DS_origin_y]
  cwd
  neg dx
  neg ax
  sbb dx, 0
  add ax, SCREEN_MAX_Y
  adc dx, 0                     ; dx:ax = 479 - origin_y
  test dx, dx
  js .counted                   ; below any window row
  jnz .window                   ; above 65535
  cmp ax, bx
  jb .counted
.window:
  mov ax, bx
  xor dx, dx
.counted:
  add ax, 1
  adc dx, 0
  ret

; The set-up shared by both walks of walk_major (lines/span_fill.cpp): the
; ends ordered by p, the error term and its two steps, the minor step.
; In:  AX = pa, BX = qa, CX = pb, DX = qb, SI = du (0 .. 32767), DI = dv
;      (at most du; with dv = du every step is also a step of q, as
;      walk_edge's 45-degree walk has it)
; Out: SI = p, DI = q at the first point, CX = du (the steps after it),
;      DX = the step of q (+-1), BP = the error term (a step of q is due
;      when BP >= sf_t), sf_t = 2 du - 2 dv, sf_inc = 2 dv
; Destroys: AX, BX, flags
walk_start:
  cmp cx, ax
  jge .ordered
  xchg ax, cx
  xchg bx, dx
.ordered:
  mov bp, di
  shl bp, 1
  mov [sf_inc], bp              ; 2 dv
  mov cx, si
  shl cx, 1
  sub cx, bp
  mov [sf_t], cx                ; 2 du - 2 dv
  add cx, bp
  mov [sf_2du], cx              ; 2 du
  mov cx, si                    ; du steps after the first point
  lea bp, [si - 1]              ; d > 0 exactly when bp >= 2 du - 2 dv
  cmp bx, dx
  mov dx, 1
  jle .stepped
  neg dx
.stepped:
  mov si, ax                    ; si = p
  mov di, bx                    ; di = q
  ret

; walk_major with x the major axis (p = x, q = y). The table's rows are
; one stretch of q, which moves one way only: each new row is looked up,
; and outside the table the walk only moves the error term on, stopping
; once q is past the table or moving away from it. The first point of a
; row widens both words, the points after it in the same row (further
; right) the right word only. AX holds where a step goes on: the right
; word's widening inside the table, the next step outside it.
; In:  as walk_start; ES = the table
; Destroys: AX, BX, CX, DX, SI, DI, BP, flags
%macro WALK_SHALLOW 0
  call walk_start
%%row:                          ; a new row: (si, di) its first point
  cmp di, [SF_MIN_Y]
  jl %%above
  cmp di, [sf_bottom]
  jg %%below
  mov bx, di
  sub bx, [SF_MIN_Y]
  shl bx, 1
  shl bx, 1                     ; bx = the row's table offset
  mov ax, %%right
  cmp si, [es:bx]
  jge %%right
  mov [es:bx], si
%%right:
  cmp si, [es:bx + 2]
  jle %%step
  mov [es:bx + 2], si
%%step:                         ; in the row: 6 + 3 + 3 + 15 + 4 + 15 + 11
  jcxz %%done                   ; + 20 + 16 = 93 clocks
  dec cx
  inc si
  cmp bp, [sf_t]
  jae %%minor
  add bp, [sf_inc]
  jmp ax
%%minor:
  sub bp, [sf_t]
  add di, dx
  jmp %%row
%%below:                        ; below the table, moving down: nothing more
  test dx, dx
  jns %%done
  jmp short %%outside
%%above:                        ; above it, moving up: nothing more
  test dx, dx
  js %%done
%%outside:
  mov ax, %%step
  jmp %%step
%%done:
%endmacro

; walk_major with y the major axis (p = y, q = x): every step is a new row.
; The rows of the table are one stretch of p: the steps above it only move
; the error term on, the walk stops at its last row, and inside it the row
; offset moves on by 4 a step with no test.
; In:  as walk_start; ES = the table
; Destroys: AX, BX, CX, DX, SI, DI, BP, flags
%macro WALK_STEEP 0
  call walk_start
%%above:                        ; rows above the table: k = min_y - p steps
  cmp si, [SF_MIN_Y]            ; at once, the error term moved on by k 2 dv
  jge %%reached                 ; and q by the 2 du it passes (one MUL and
  mov ax, [SF_MIN_Y]            ; one DIV an edge)
  sub ax, si                    ; k, 1 .. 65535
  cmp ax, cx
  ja %%done                     ; every point above the table
  sub cx, ax
  add si, ax                    ; si = min_y
  push dx
  mul word [sf_inc]             ; k 2 dv, below 2^32 - 2^17
  add ax, bp
  adc dx, 0
  div word [sf_2du]             ; ax = the steps of q (at most k), dx = the term
  mov bp, dx
  pop dx
  test dx, dx
  jns %%above_down
  neg ax
%%above_down:
  add di, ax
%%reached:
  cmp si, [sf_bottom]
  jg %%done
  mov bx, si
  sub bx, [SF_MIN_Y]
  shl bx, 1
  shl bx, 1                     ; bx = the row's table offset
  mov ax, [sf_bottom]
  sub ax, si                    ; the table's rows after this one
  cmp ax, cx
  jae %%counted
  mov cx, ax
%%counted:
  inc cx                        ; the points to record
%%row:                          ; per row: 2 + ~87 (widen) + 3 + 4 + 4 + 15 + 4
  mov ax, di                    ; + 15 + 15 = ~149 clocks
  call span_widen
  dec cx
  jz %%done
  add bx, 4
  cmp bp, [sf_t]
  jae %%row_minor
  add bp, [sf_inc]
  jmp %%row
%%row_minor:
  add di, dx
  sub bp, [sf_t]
  jmp %%row
%%done:
%endmacro

; SpanTable::walk_edge (lines/span_fill.cpp): every point of the edge from
; (xa, ya) to (xb, yb), both ends included, as the line rasteriser walks it.
; The extents are at most 32767 (the band's edges are the line itself or
; twice the corner offset). An edge at 45 degrees, or a single point,
; takes the x-major walk: with dv = du every step is also a step of y, so
; it records the same v + 1 points as the 45-degree walk.
; In:  AX = xa, BX = ya, CX = xb, DX = yb (span units); ES = the table
; Destroys: AX, BX, CX, DX, SI, DI, flags
walk_edge:
  push bp
  mov si, cx
  sub si, ax
  jns .u
  neg si                        ; si = u
.u:
  mov di, dx
  sub di, bx
  jns .v
  neg di                        ; di = v
.v:
  cmp si, di
  jb .y_major
  WALK_SHALLOW
  pop bp
  ret
.y_major:                       ; p = y, q = x
  xchg ax, bx
  xchg cx, dx
  xchg si, di
  WALK_STEEP
  pop bp
  ret

; One t.walk_edge call of mcga::fill_band_spans (lines/span_fill.cpp): from
; the corner at SI to the corner at DI, (x, y) words.
; Destroys: AX, BX, CX, DX, SI, DI, flags
walk_corners:
  mov ax, [si]
  mov bx, [si + 2]
  mov cx, [di]
  mov dx, [di + 2]
  jmp walk_edge

; mcga::fill_band_spans (lines/span_fill.cpp): fills the band with the
; corners wl_p (world units). No table (no ScratchBuffer, or more than 4096
; rows) refuses; no row of the window on the screen draws nothing.
; In:  wl_p, the clip window (not empty), origin, zoom
; Out: CF clear when drawn (or no row is on the screen), CF set when there
;      is no table
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
fill_band_spans:
  call span_rows
  test dx, dx
  js .drawn                     ; no row on the screen
  jnz .no_table                 ; far too many rows
  test ax, ax
  jz .drawn
  cmp word [driver_state + DS_scratch_segment], 0
  je .no_table
  cmp ax, SPAN_TABLE_ROWS
  jbe .table
.no_table:
  stc
  ret
.drawn:
  clc
  ret
.table:
  push bp
  mov [sf_rows], ax
  mov si, [driver_state + DS_clip_ymin]
  add ax, si
  dec ax
  mov [sf_bottom], ax
  ; Empty rows: left beyond the window's right edge, right beyond its left.
  mov ax, [driver_state + DS_clip_xmax]
  sub ax, [driver_state + DS_clip_xmin]
  cmp word [driver_state + DS_zoom], 1
  je .width
  call zoom_lookup
.width:
  mov [sf_zsx], ax
  add ax, [driver_state + DS_clip_xmin]   ; the right edge (at most clip_xmax)
  add ax, 2
  jno .left_marker
  mov ax, 0x7FFF
.left_marker:
  mov dx, [driver_state + DS_clip_xmin]
  sub dx, 2
  jno .right_marker
  mov dx, 0x8000
.right_marker:
  mov byte [driver_state + DS_scratch_use], SCRATCH_USE_SPAN_TABLE
  mov es, [driver_state + DS_scratch_segment]
  xor di, di
  mov cx, [sf_rows]
  call span_table_clear

  xor di, di                    ; the corners in span units
.units:
  mov si, [driver_state + DS_clip_xmin]
  mov ax, [wl_p + di]
  call span_unit
  mov [sf_q + di], ax
  mov si, [driver_state + DS_clip_ymin]
  mov ax, [wl_p + di + 2]
  call span_unit
  mov [sf_q + di + 2], ax
  add di, 4
  cmp di, 16
  jb .units

  mov si, sf_q                  ; q[0] - q[2]
  mov di, sf_q + 8
  call walk_corners
  mov si, sf_q                  ; q[0] - q[1]
  mov di, sf_q + 4
  call walk_corners
  mov si, sf_q + 4              ; q[1] - q[3]
  mov di, sf_q + 12
  call walk_corners
  mov si, sf_q + 8              ; q[2] - q[3]
  mov di, sf_q + 12
  call walk_corners

  ; The rows on the screen: from -origin_y when that is above it.
  mov ax, [driver_state + DS_origin_y]
  xor cx, cx
  test ax, ax
  jns .first
  mov cx, ax
  neg cx                        ; unsigned, up to 32768
.first:
  cmp cx, [sf_rows]
  jae .filled
  ; The columns: a span is cut to the window (clip_xmin .. its right edge)
  ; and to the screen; in relative units max(0, -origin_x) .. min(width,
  ; 639 - origin_x), the same for every row.
  mov ax, [driver_state + DS_origin_x]
  cmp ax, SCREEN_MAX_X
  jg .filled                    ; every span right of the screen
  xor bx, bx
  test ax, ax
  jns .left_cut
  mov bx, ax
  neg bx                        ; up to 32768
.left_cut:
  mov dx, SCREEN_MAX_X
  sub dx, ax                    ; 0 .. 33407, unsigned
  cmp dx, [sf_zsx]
  jbe .right_cut
  mov dx, [sf_zsx]
.right_cut:
  cmp bx, dx
  ja .filled                    ; no column of the window on the screen
  mov si, [driver_state + DS_clip_xmin]
  add bx, si
  mov [sf_lw], bx
  add dx, si
  mov [sf_rw], dx
  neg si
  add si, [driver_state + DS_origin_x]
  mov [sf_to_device], si
  mov ax, [driver_state + DS_origin_y]
  add ax, cx
  mov [sf_y], ax
  shl cx, 1
  shl cx, 1
  mov bp, cx                    ; bp = the row's table offset
  mov ax, [sf_rows]
  shl ax, 1
  shl ax, 1
  mov [sf_end], ax
.row:                           ; per row: ~20 instructions and the span
  mov es, [driver_state + DS_scratch_segment]
  mov ax, [es:bp]
  mov cx, [es:bp + 2]
  cmp ax, [sf_lw]
  jge .left_in
  mov ax, [sf_lw]
.left_in:
  cmp cx, [sf_rw]
  jle .right_in
  mov cx, [sf_rw]
.right_in:
  cmp ax, cx
  jg .next                      ; no edge reached the row, or cut away
  mov dx, [sf_to_device]
  add ax, dx
  add cx, dx
  mov bx, [sf_y]
  mov dx, bx
  call solid_line_raster
.next:
  inc word [sf_y]
  add bp, 4
  cmp bp, [sf_end]
  jb .row
.filled:
  pop bp
  clc
  ret
