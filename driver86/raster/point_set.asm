; The outline points of a circle or obround drawn straight into the frame
; buffer, for shapes the caller has found wholly inside the clip window and
; on the screen at divisor 1 (mcga::point_set_raster, raster/point_set.h,
; fed with the eight symmetric points of every midpoint step).
;
; Instead of eight row-table lookups a step, the walk keeps the four rows
; and the four columns the eight points lie on and moves each by one pixel
; when a or b changes: a row by 80 bytes, a column by one bit of its mask
; (and one byte when the mask wraps). The eight points of a step are
;   columns x0 +- (a + ox) on rows y0 +- (b + oy)   (group a)
;   columns x0 +- (b + ox) on rows y0 +- (a + oy)   (group b)
; each written once per term, so that coinciding points of one step are
; written twice, as the point-by-point plotter writes them.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
; Filled in this order by circle_points_setup (STOSW).
cp_row_ap:  dw 0                ; row offset of y0 + oy + a
cp_row_am:  dw 0                ;              y0 - oy - a
cp_row_bp:  dw 0                ;              y0 + oy + b
cp_row_bm:  dw 0                ;              y0 - oy - b
cp_col_ap:  dw 0                ; byte column of x0 + ox + a
cp_col_am:  dw 0                ;                x0 - ox - a
cp_mask_a:  dw 0                ; pixel masks: low byte x0 + ox + a, high x0 - ox - a
cp_col_bp:  dw 0                ; byte column of x0 + ox + b
cp_col_bm:  dw 0                ;                x0 - ox - b
cp_mask_b:  dw 0                ; pixel masks: low byte x0 + ox + b, high x0 - ox - b
cp_d:       dw 0                ; the midpoint decision value
cp_e:       dw 0                ; the east increment
cp_s:       dw 0                ; the south-east increment
cp_diff:    dw 0                ; b - a
section image

; cp_rows: the row offsets of rows BX and DX, stored at ES:DI and DI + 2.
; Out: DI advanced by 4.  Destroys: AX, flags
cp_rows:
  push bx
  shl bx, 1
  mov ax, [row_offset + bx]
  stosw
  mov bx, dx
  shl bx, 1
  mov ax, [row_offset + bx]
  stosw
  pop bx
  ret

; cp_columns: the byte columns of device x BX and DX, stored at ES:DI and
; DI + 2, and their pixel masks at DI + 4 (BX's in the low byte).
; Out: DI advanced by 6.  Destroys: AX, CL, flags
cp_columns:
  push bx
  push dx
  mov cl, 3
  mov ax, bx
  shr ax, cl
  stosw
  mov ax, dx
  shr ax, cl
  stosw
  and bx, 7
  mov al, [pixel_mask + bx]
  mov bx, dx
  and bx, 7
  mov ah, [pixel_mask + bx]
  stosw
  pop dx
  pop bx
  ret

; The walk's start: the midpoint state of radius r at (a, b) = (0, r) and
; the rows, columns and masks of its first step.
; In:  CX = x0, DX = y0 (device centre), SI = r, AX = ox, DI = oy, with
;      x0 +- (r + ox) and y0 +- (r + oy) on the screen
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
circle_points_setup:
  push ds
  pop es
  push ax                       ; ox
  mov bx, dx
  add bx, di                    ; bx = y0 + oy
  sub dx, di                    ; dx = y0 - oy
  mov di, cp_row_ap
  call cp_rows
  add bx, si
  sub dx, si
  call cp_rows                  ; y0 + oy + r, y0 - oy - r
  pop ax
  mov bx, cx
  add bx, ax                    ; bx = x0 + ox
  mov dx, cx
  sub dx, ax                    ; dx = x0 - ox
  call cp_columns
  add bx, si
  sub dx, si
  call cp_columns               ; x0 + ox + r, x0 - ox - r
  mov bx, 1
  mov ax, bx
  sub ax, si
  stosw                         ; cp_d = 1 - r
  xchg ax, bx
  stosw                         ; cp_e = 1
  xchg ax, bx
  sub ax, si
  stosw                         ; cp_s = 1 - 2r
  xchg ax, si
  stosw                         ; cp_diff = r
  ret

; The four points of a group, for each write mode: columns SI and DI
; (masks AL and AH) on rows BX and BP. ES = frame buffer.
; 4 writes of 16+8+2 = 26 clocks at most, and the call's 27 + 16.
%macro CP_GROUP_BODY 1
  %1 [es:bx + si], al
  %1 [es:bp + si], al
  %1 [es:bx + di], ah
  %1 [es:bp + di], ah
  ret
%endmacro
cp_group_or:
  CP_GROUP_BODY or
cp_group_xor:
  CP_GROUP_BODY xor

section data
cp_group:   dw 0                ; cp_group_or or cp_group_xor, for the walk
section image

; mcga::point_set_raster over a whole outline (raster/point_set.h), OR and
; XOR variants: the midpoint loop of curves/circle.cpp, every step's eight
; points written straight into the frame buffer. The two variants are one
; walk, which writes each group of four points through cp_group. The
; columns of group a and the rows of group b move on every step (a + 1)
; while they are still in registers after their writes; those of b - 1
; after the decision.
; In:  the walk set up by circle_points_setup
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
; A step: 2 x (70 + 104 + 43) (points) + 12 + 45 (a's columns) + 7 + 8 +
; 30 (a's rows) + 23 + 3 + 4 + 23 + 15 (decision) + 2 + 16 = about 620
; clocks, 78 a point; b moving as well adds about 115. The diagonal step
; (a = b, when the walk reaches it) ends the walk after its eight points.
RASTER_OP circle_points
circle_points_or:
  mov word [cp_group], cp_group_or
  jmp circle_points_walk
circle_points_xor:
  mov word [cp_group], cp_group_xor
circle_points_walk:
  push bp
  mov ax, FRAME_BUFFER_SEGMENT
  mov es, ax
  mov cx, [cp_d]                ; cx = d
  mov dx, [cp_diff]             ; dx = b - a
.step:
  mov bx, [cp_row_bp]           ; group a: columns x0 +- (a + ox)
  mov bp, [cp_row_bm]
  mov si, [cp_col_ap]
  mov di, [cp_col_am]
  mov ax, [cp_mask_a]
  call [cp_group]
  ror al, 1                     ; a + 1: x0 + ox + a one pixel right
  adc si, 0
  rol ah, 1                     ; x0 - ox - a one pixel left
  sbb di, 0
  mov [cp_col_ap], si
  mov [cp_col_am], di
  mov [cp_mask_a], ax
  mov bx, [cp_row_ap]           ; group b: rows y0 +- (a + oy)
  mov bp, [cp_row_am]
  mov si, [cp_col_bp]
  mov di, [cp_col_bm]
  mov ax, [cp_mask_b]
  call [cp_group]
  test dx, dx
  jz .done                      ; a = b: the diagonal step was the last
  add bx, 80                    ; a + 1: rows y0 +- (a + oy) move out
  sub bp, 80
  mov [cp_row_ap], bx
  mov [cp_row_am], bp
  add word [cp_e], 2
  test cx, cx
  jns .south_east
  add word [cp_s], 2
  add cx, [cp_e]
  dec dx
  jge .step                     ; while a <= b
  jmp .done
.south_east:
  add word [cp_s], 4
  add cx, [cp_s]
  rol al, 1                     ; b - 1: x0 + ox + b one pixel left
  sbb si, 0
  ror ah, 1                     ; x0 - ox - b one pixel right
  adc di, 0
  mov [cp_col_bp], si
  mov [cp_col_bm], di
  mov [cp_mask_b], ax
  sub word [cp_row_bp], 80      ; rows y0 +- (b + oy) move in
  add word [cp_row_bm], 80
  sub dx, 2
  jge .step
.done:
  pop bp
  ret
