; Bus lines: three parallel solid strokes, the centre one from the current
; position and one on either side of it one zoom step away, so that at
; divisors 1 and 2 a bus is three device pixels thick; at coarser divisors
; it is one plain solid line. Every stroke goes through do_line or
; do_line_rel and is clipped, mapped and written by itself; the centre
; stroke is drawn last and leaves the current position at the bus's end.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
bus_offset_table:               ; 8 rows of 8 signed bytes (see EMIT_BUS_OFFSETS)
  EMIT_BUS_OFFSETS
section image

; The direction classes, the rows of each divisor in bus_offset_table.
BUS_SHALLOW equ 1
BUS_DIAGONAL_OPPOSITE equ 2
BUS_DIAGONAL_SAME equ 3
BUS_ROW_BYTES equ 8

; bus_side_stroke: one side stroke of a sloped bus, do_line from (x, y)
; plus the first two offsets at SI to (ex, ey) plus the next two.
; In:  SI = the four offsets (signed bytes); the stack frame of
;      do_bus_line_rel (bus_x, bus_y, bus_ex, bus_ey at [bp - 2 .. - 8])
; Destroys: AX, BX, CX, DX, DI, ES, flags; SI kept
bus_side_stroke:
  push si
  lodsb
  cbw
  add ax, [bp - 2]              ; x + o0
  xchg ax, di
  lodsb
  cbw
  add ax, [bp - 4]              ; y + o1
  xchg ax, bx
  lodsb
  cbw
  add ax, [bp - 6]              ; ex + o2
  xchg ax, cx
  lodsb
  cbw
  add ax, [bp - 8]              ; ey + o3
  xchg ax, dx
  mov ax, di
  call do_line
  pop si
  ret

; mcga::bus_line_rel (lines/bus_line.cpp)
; In:  CX = dx, DX = dy world
; Out: the bus from the current position P to P + (dx, dy), where the
;      current position ends
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_bus_line_rel:
  mov ax, [driver_state + DS_zoom]
  cmp ax, 2                     ; unsigned: divisors of 32768 and more are coarse
  jbe .fine
  jmp do_line_rel
.fine:
  ; A vertical bus (the single point too) takes the steep row, a horizontal
  ; one the shallow row: their side strokes lie z across in x, or in y. The
  ; C++ form draws the second of them backwards, from the end; that is the
  ; same pixels, as an axis-parallel segment is clipped exactly and drawn
  ; from its smaller end.
  ; The row of the divisor (1, else 2) and of the direction class, from
  ; the magnitudes compared unsigned (-32768 is 32768).
  mov si, bus_offset_table + BUS_ROW_BYTES * 4
  cmp ax, 1
  jne .magnitudes
  mov si, bus_offset_table
.magnitudes:
  mov ax, cx
  test ax, ax
  jns .ax_positive
  neg ax
.ax_positive:
  mov bx, dx
  test bx, bx
  jns .ay_positive
  neg bx
.ay_positive:
  cmp ax, bx
  jb .class                     ; steep
  ja .shallow
  test ax, ax
  jz .class                     ; the single point: steep
  mov ax, cx
  xor ax, dx                    ; sign set: dx and dy of opposite signs
  js .opposite
  add si, BUS_ROW_BYTES * BUS_DIAGONAL_SAME
  jmp short .class
.opposite:
  add si, BUS_ROW_BYTES * BUS_DIAGONAL_OPPOSITE
  jmp short .class
.shallow:
  add si, BUS_ROW_BYTES * BUS_SHALLOW
.class:
  push bp
  mov bp, sp
  mov ax, [driver_state + DS_current_x]
  push ax                       ; [bp - 2] = x
  mov bx, [driver_state + DS_current_y]
  push bx                       ; [bp - 4] = y
  add cx, ax
  push cx                       ; [bp - 6] = ex
  add dx, bx
  push dx                       ; [bp - 8] = ey
  call bus_side_stroke
  add si, 4
  call bus_side_stroke
  pop dx
  pop cx
  pop bx
  pop ax
  pop bp
  jmp do_line

; mcga::bus_line (lines/bus_line.cpp)
; In:  AX = x1, BX = y1, CX = x2, DX = y2 world
; Out: the current position (x1, y1), then exactly do_bus_line_rel with the
;      16-bit wrapping differences
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_bus_line:
  mov [driver_state + DS_current_x], ax
  mov [driver_state + DS_current_y], bx
  sub cx, ax
  sub dx, bx
  jmp do_bus_line_rel

; Entries 19 and 20 (lines/bus_line.cpp), through the argument loads of
; the line entries. Destroy AX BX CX DX ES.
ENTRY bus_line
  mov si, do_bus_line
  jmp line_from_args
END_ENTRY

ENTRY bus_line_rel
  mov si, do_bus_line_rel
  jmp line_rel_from_args
END_ENTRY
