; The zoom divisor, its ZoomTable and the world-to-device mapping. Word i
; of the table holds i div n for the divisor n it was last filled for
; (built_zoom), so that mapping a coordinate costs one lookup.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; mcga::zoom_quotients (state/zoom.h)
; In:  AX = divisor n (n >= 1)
; Out: CX = c, the quotients a fill writes: 640 while n x 640 <= 32767,
;      else 32767 div n
; Destroys: DX, flags
zoom_quotients:
  mov cx, DEVICE_WIDTH
  cmp ax, ZOOM_TABLE_REACH / DEVICE_WIDTH
  jbe .done
  push ax
  mov cx, ax
  mov ax, ZOOM_TABLE_REACH
  xor dx, dx
  div cx                        ; ax = 32767 div n
  mov cx, ax
  pop ax
.done:
  ret

; mcga::zoom_table_holds (state/zoom.cpp)
; In:  AX = divisor n
; Out: CF clear when a table exists and its block holds the fill for n
;      (n x c words); CF set (refused) for n = 0, no table, or too small a block
; Destroys: CX, DX, flags
zoom_table_holds:
  test ax, ax
  jz .refuse
  cmp word [driver_state + DS_zoom_table_segment], 0
  je .refuse
  push ax
  call zoom_quotients           ; cx = c
  mul cx                        ; ax = n x c (at most 32767)
  cmp [driver_state + DS_zoom_table_words], ax   ; cf = words < n x c
  pop ax
  ret
.refuse:
  stc
  ret

; mcga::fill_zoom_table (state/zoom.cpp)
; In:  AX = divisor n, which the table holds (zoom_table_holds)
; Out: the table holds n words of 0, n of 1 .. n of c - 1; built_zoom = n,
;      zoom_filled = n x c. The divisor in force is not changed.
; Destroys: BX, CX, DX, ES, flags
fill_zoom_table:
  push ax
  push di
  mov [driver_state + DS_built_zoom], ax
  mov bx, ax                    ; bx = n
  call zoom_quotients           ; cx = c
  mul cx
  mov [driver_state + DS_zoom_filled], ax
  mov es, [driver_state + DS_zoom_table_segment]
  xor di, di
  xor ax, ax                    ; ax = the quotient v
  mov dx, cx                    ; dx = quotients left
  test dx, dx
  jz .filled                    ; c = 0 for divisors of 32768 and more
.quotient:
  mov cx, bx
  rep stosw                     ; n words of v
  inc ax
  dec dx
  jnz .quotient
.filled:
  pop di
  pop ax
  ret

; The table made ready for divisor n (set_zoom and restore_state,
; state/zoom.cpp): 1 needs no table; another divisor only when the table
; holds it, and the table is filled unless it was last filled for n (a
; table that was filled for n holds n: built_zoom is reset with the block).
; In:  AX = n
; Out: CF clear when n can be in force, CF set when the table cannot hold it
; Destroys: BX, CX, DX, ES, flags
zoom_prepare:
  cmp ax, 1
  je .done                      ; (CF clear)
  call zoom_table_holds
  jc .done
  cmp ax, [driver_state + DS_built_zoom]
  je .done
  call fill_zoom_table
  clc
.done:
  ret

; mcga::set_zoom (state/zoom.cpp)
; Entry 10. In: [arg_n]. Divisor 1 costs nothing; another divisor is taken
; only when the table holds it (else nothing changes), and the table is
; filled unless it holds that divisor already.
; Destroys: AX, BX, CX, DX, ES
ENTRY set_zoom
  mov ax, [arg_n]
  call zoom_prepare
  jc .done
  mov [driver_state + DS_zoom], ax
.done:
  EXIT
END_ENTRY

; mcga::get_zoom (state/zoom.cpp)
; Entry 9. Out: AX = zoom.
ENTRY get_zoom
  mov ax, [driver_state + DS_zoom]
  EXIT
END_ENTRY

; mcga::zoom_lookup (state/mapping.h)
; In:  AX = clip-relative value u; the divisor in force is not 1
; Out: AX = ZoomTable word u, the index cut to the last filled word; 0 when
;      nothing is filled (then no memory is read)
; Destroys: BX, ES, flags
zoom_lookup:
  mov bx, [driver_state + DS_zoom_filled]
  test bx, bx
  jz .none
  cmp ax, bx
  jb .inside
  lea ax, [bx - 1]
.inside:
  mov bx, ax
  shl bx, 1
  mov es, [driver_state + DS_zoom_table_segment]
  mov ax, [es:bx]
  ret
.none:
  xor ax, ax
  ret

; mcga::map_x and mcga::map_y (state/mapping.h): the mapping of a clipped
; world point. Subtract the clip window's top-left corner, through the
; ZoomTable unless the divisor is 1, add the viewport origin; 16-bit, wrapping.
; In:  CX = world x, DX = world y (clipped)
; Out: CX = device x, DX = device y
; Destroys: AX, BX, ES, flags
map_point:
  call map_x
  jmp map_y

; mcga::map_x (state/mapping.h)
; In:  CX = world x (clipped).  Out: CX = device x.  Destroys: AX, BX, ES, flags
map_x:
  sub cx, [driver_state + DS_clip_xmin]
  cmp word [driver_state + DS_zoom], 1
  je .origin
  mov ax, cx
  call zoom_lookup
  mov cx, ax
.origin:
  add cx, [driver_state + DS_origin_x]
  ret

; mcga::map_y (state/mapping.h)
; In:  DX = world y (clipped).  Out: DX = device y.  Destroys: AX, BX, ES, flags
map_y:
  sub dx, [driver_state + DS_clip_ymin]
  cmp word [driver_state + DS_zoom], 1
  je .origin
  mov ax, dx
  call zoom_lookup
  mov dx, ax
.origin:
  add dx, [driver_state + DS_origin_y]
  ret
