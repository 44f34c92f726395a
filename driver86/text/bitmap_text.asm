; Text in the 8x8 bitmap font at the screen's own resolution: one font
; pixel is one device pixel and every character takes a cell 8 pixels wide.
; A string is drawn only at zoom divisor 1; at any other divisor the entries
; only set the current position. After every call the current position is
; the string's start point (world units).
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

section data
bitmap_font:                    ; codes 0x20..0x7F, 8 bytes each, bottom row first
  EMIT_BITMAP_FONT
; The string being drawn, one call at a time.
text_next_char: dw 0, 0         ; far pointer to the next character
text_chars_left: dw 0
text_world_x: dw 0              ; world column of the next cell
text_device_x: dw 0             ; device column of the next cell
text_device_y: dw 0             ; device row of every cell's bottom row
section image

LAST_CELL_COLUMN equ SCREEN_MAX_X + 1 - 8   ; the last left column on the screen
FIRST_BASELINE equ 7

; mcga::draw_glyph (text/draw_glyph.h)
; In:  AL = character code (bit 7: overbar); CX = device x, DX = device y
;      of the cell's bottom-left pixel, on the screen
; Out: the glyph of code AND 0x7F through the glyph blit of the write mode
;      in force; codes whose low seven bits are below 0x20 draw nothing
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
draw_glyph:
  mov ah, al
  and ax, 0x807F                ; ah = overbar, al = code without it
  sub al, FIRST_GLYPH_CODE
  jb .blank
  mov bl, al
  xor bh, bh
  shl bx, 1
  shl bx, 1
  shl bx, 1
  lea si, [bitmap_font + bx]
  mov al, ah
  CALL_RASTER glyph
.blank:
  ret

; draw_string of mcga::text (text/bitmap_text.cpp)
; In:  ES:BX = a length-prefixed string; CX = x, DX = y, world: the left
;      column of its first cell and the bottom row of all its cells
; Out: drawn at divisor 1 when all rows of its cells lie inside the clip
;      window: each character whose cell lies inside it horizontally, the
;      first that reaches past clip_xmax ending the run, a cell that begins
;      left of the window dropped whole, and a cell that would map off the
;      screen skipped. 16-bit wrapping arithmetic, signed comparisons.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
draw_string:
  cmp word [driver_state + DS_zoom], 1
  jne .done
  mov al, [es:bx]               ; n
  test al, al
  jz .done
  xor ah, ah
  mov [text_chars_left], ax
  inc bx                        ; the first character; wraps in its segment
  mov [text_next_char], bx
  mov [text_next_char + 2], es
  ; The whole-string test: every row of the cells inside the window.
  shl ax, 1
  shl ax, 1
  shl ax, 1
  add ax, cx                    ; x + 8 n
  cmp ax, [driver_state + DS_clip_xmin]
  jl .done
  cmp cx, [driver_state + DS_clip_xmax]
  jg .done
  cmp dx, [driver_state + DS_clip_ymax]
  jg .done
  mov ax, dx
  sub ax, 7
  cmp ax, [driver_state + DS_clip_ymin]
  jl .done
  ; Divisor 1: the mapping without the ZoomTable. A window that maps the
  ; rows off the screen leaves the string out whole.
  mov [text_world_x], cx
  sub cx, [driver_state + DS_clip_xmin]
  add cx, [driver_state + DS_origin_x]
  mov [text_device_x], cx
  sub dx, [driver_state + DS_clip_ymin]
  add dx, [driver_state + DS_origin_y]
  cmp dx, FIRST_BASELINE
  jl .done
  cmp dx, SCREEN_MAX_Y
  jg .done
  mov [text_device_y], dx
.cell:
  mov ax, [text_world_x]
  cmp ax, [driver_state + DS_clip_xmin]
  jl .next                      ; begins left of the window: dropped
  add ax, 8
  cmp ax, [driver_state + DS_clip_xmax]
  jg .done                      ; reaches past the right edge: the run ends
  mov cx, [text_device_x]
  test cx, cx
  jl .next
  cmp cx, LAST_CELL_COLUMN
  jg .next
  les bx, [text_next_char]
  mov al, [es:bx]
  mov dx, [text_device_y]
  call draw_glyph
.next:
  add word [text_world_x], 8
  add word [text_device_x], 8
  inc word [text_next_char]
  dec word [text_chars_left]
  jnz .cell
.done:
  ret

; mcga::text (text/bitmap_text.cpp), for the entry and for stroke text
; In:  ES:BX = a length-prefixed string; CX = x, DX = y, world
; Out: current position = (x, y); the string drawn from there
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_text:
  mov [driver_state + DS_current_x], cx
  mov [driver_state + DS_current_y], dx
  jmp draw_string

; mcga::text_rel (text/bitmap_text.cpp), for the entry and for stroke text
; In:  ES:BX = a length-prefixed string; CX = dx, DX = dy, world
; Out: current position moved by (dx, dy), 16-bit wrapping; the string
;      drawn from there
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_text_rel:
  add cx, [driver_state + DS_current_x]
  add dx, [driver_state + DS_current_y]
  jmp do_text

; mcga::text_cstr and mcga::text_cstr_rel (text/bitmap_text.cpp): the
; string is read into the TextBuffer only at divisor 1.
; In:  AX = limit; ES:BX = a NUL-terminated string; CX = x, DX = y, world
;      (the position already moved, for text_cstr_rel)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
do_text_cstr:
  mov [driver_state + DS_current_x], cx
  mov [driver_state + DS_current_y], dx
  cmp word [driver_state + DS_zoom], 1
  jne .done
  push cx
  call text_from_cstring        ; es:bx = the TextBuffer
  pop cx
  jmp draw_string
.done:
  ret

; mcga::entry_text (text/bitmap_text.cpp)
; Entry 37. In: [arg_string] far, [arg_x], [arg_y] world.
; Destroys: AX, BX, CX, DX, ES
ENTRY text
  les bx, [arg_string]
  mov cx, [arg_x]
  mov dx, [arg_y]
  call do_text
  EXIT
END_ENTRY

; mcga::entry_text_rel (text/bitmap_text.cpp)
; Entry 38. In: [arg_string] far, [arg_dx], [arg_dy] world.
; Destroys: AX, BX, CX, DX, ES
ENTRY text_rel
  les bx, [arg_string]
  mov cx, [arg_dx]
  mov dx, [arg_dy]
  call do_text_rel
  EXIT
END_ENTRY

; mcga::entry_text_cstr (text/bitmap_text.cpp)
; Entry 33. In: [arg_limit], [arg_string] far, [arg_x], [arg_y] world.
; Destroys: AX, BX, CX, DX, ES
ENTRY text_cstr
  mov ax, [arg_limit]
  les bx, [arg_string]
  mov cx, [arg_x]
  mov dx, [arg_y]
  call do_text_cstr
  EXIT
END_ENTRY

; mcga::entry_text_cstr_rel (text/bitmap_text.cpp)
; Entry 34. In: [arg_limit], [arg_string] far, [arg_dx], [arg_dy] world.
; Destroys: AX, BX, CX, DX, ES
ENTRY text_cstr_rel
  mov ax, [arg_limit]
  les bx, [arg_string]
  mov cx, [arg_dx]
  mov dx, [arg_dy]
  add cx, [driver_state + DS_current_x]
  add dx, [driver_state + DS_current_y]
  call do_text_cstr
  EXIT
END_ENTRY
