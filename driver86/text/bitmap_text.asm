; Text in the 8x8 bitmap font at the screen's own resolution: one font
; pixel is one device pixel and every character takes a cell 8 pixels wide.
; A string is drawn only at zoom divisor 1; at any other divisor the entries
; only set the current position. After every call the current position is
; the string's start point (world units).
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
  align 2, db 0                 ; lodsw reads two rows at an even address
bitmap_font:                    ; codes 0x20..0x7F, 8 bytes each, bottom row first
  EMIT_BITMAP_FONT
; The string being drawn, one call at a time.
text_segment: dw 0              ; the segment of its characters
text_blit: dw 0                 ; glyph_cell of the write mode in force
text_device_shift: dw 0         ; device column - world column of every cell
text_bar_mask: db 0             ; 0xFF when the bar's row is on the screen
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
; In:  ES:BX = a length-prefixed string (the TextBuffer or the host's); CX = x,
;      DX = y, world: the left column of its first cell and the bottom row
;      of all its cells
; Out: drawn at divisor 1 when all rows of its cells lie inside the clip
;      window: each character whose cell lies inside it horizontally, the
;      first that reaches past clip_xmax ending the run, a cell that begins
;      left of the window dropped whole, and a cell that would map off the
;      screen skipped. 16-bit wrapping arithmetic, signed comparisons.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
;
; All cells of a string share one bit position and one row, so the blit's
; shift, the bar's test and the frame-buffer byte are set once a string;
; the byte then steps by one a cell. Each character is read from the
; string's own place when its cell comes, after the cells before it are
; drawn. Offsets wrap within the string's segment.
draw_string:
  cmp word [driver_state + DS_zoom], 1
  jne .done
  mov al, [es:bx]               ; n
  test al, al
  jz .done
  xor ah, ah
  push bp
  mov bp, ax                    ; bp = cells left
  ; The whole-string test: every row of the cells inside the window.
  shl ax, 1
  shl ax, 1
  shl ax, 1
  add ax, cx                    ; x + 8 n
  cmp ax, [driver_state + DS_clip_xmin]
  jl .end
  cmp cx, [driver_state + DS_clip_xmax]
  jg .end
  cmp dx, [driver_state + DS_clip_ymax]
  jg .end
  mov ax, dx
  sub ax, 7
  cmp ax, [driver_state + DS_clip_ymin]
  jl .end
  ; Divisor 1: the mapping without the ZoomTable. A window that maps the
  ; rows off the screen leaves the string out whole: Y - 7 (unsigned)
  ; beyond the rows from FIRST_BASELINE to SCREEN_MAX_Y.
  sub dx, [driver_state + DS_clip_ymin]
  add dx, [driver_state + DS_origin_y]
  mov ax, dx
  sub ax, FIRST_BASELINE
  cmp ax, SCREEN_MAX_Y - FIRST_BASELINE
  ja .end
  inc bx                        ; es:bx = the first character
  mov [text_segment], es
  ; The bar's row is on the screen from baseline 9 on.
  cmp dx, 9
  cmc
  sbb al, al
  mov [text_bar_mask], al
  mov ax, [driver_state + DS_origin_x]
  sub ax, [driver_state + DS_clip_xmin]
  mov [text_device_shift], ax
  add ax, cx                    ; x0, the first cell's device column
  ; di = row_offset[Y] + x0 div 8: for every cell mapped onto the screen,
  ; the byte of cell i is di + i (x0 + 8 i on the screen cannot wrap).
  mov si, dx
  shl si, 1
  mov di, [row_offset + si]
  mov dx, cx                    ; dx = the world column of the cell
  mov cx, ax
  sar ax, 1
  sar ax, 1
  sar ax, 1
  add di, ax
  and cl, 7                     ; cl = the bit position (the blit keeps CX)
  mov si, [raster_ops]
  mov ax, [si + RASTER_glyph_cell]
  mov [text_blit], ax           ; the blit of the write mode in force
.cell:                          ; es:bx = the character, dx = its world column
  mov es, [text_segment]
  mov al, [es:bx]
  inc bx
  cmp dx, [driver_state + DS_clip_xmin]
  jl .next                      ; begins left of the window: dropped
  mov si, dx
  add si, 8
  cmp si, [driver_state + DS_clip_xmax]
  jg .end                       ; reaches past the right edge: the run ends
  mov si, dx
  add si, [text_device_shift]
  cmp si, LAST_CELL_COLUMN
  ja .next                      ; maps off the screen (either side): skipped
  mov ah, al
  and ax, 0x807F                ; ah = overbar, al = code without it
  mov ch, ah
  and ch, [text_bar_mask]
  sub al, FIRST_GLYPH_CODE
  jb .next                      ; control codes take a blank cell
  xor ah, ah
  mov si, ax
  shl si, 1
  shl si, 1
  shl si, 1
  add si, bitmap_font
  mov ax, FRAME_BUFFER_SEGMENT
  mov es, ax
  call [text_blit]
.next:
  inc di
  add dx, 8
  dec bp
  jnz .cell
.end:
  pop bp
.done:
  ret

; mcga::text (text/bitmap_text.cpp), for the entry and for stroke text
; In:  ES:BX = a length-prefixed string (the host's, or the TextBuffer as
;      text_from_cstring leaves it: ES = DS, BX = text_buffer); CX = x,
;      DX = y, world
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
