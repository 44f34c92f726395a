; Text in the StrokeFont: each character's program of pen moves, scaled by
; the unit s = |size| and drawn as solid lines as line_rel draws them (do_line
; from the current position is the same call), so strokes are clipped,
; mapped and written in the write mode exactly as host lines are. A negative size runs the text downwards, each glyph upright,
; 10 units a line; size 0 draws nothing. At size 1 and divisor 1 most
; strings go to bitmap text instead. After every call the current position
; is the string's start point, except after the symbol escape (a zero length
; byte followed by FFh, given to stroke_text), which only arms
; symbol_escape for the first character of the next call drawn in strokes.
;
; A string whose scaled moves or pen positions would leave the signed 16-bit
; range anywhere along it is not drawn at all, decided once a call before
; the first stroke. Most strings are settled by one bound, (n + 1) units of
; STROKE_REACH times s from a start point well inside the range; the rest
; are walked once in font units first, measuring the pen's reach exactly.
;
; At divisor 1 a glyph whose box of pen positions lies inside the window is
; drawn straight: each stroke mapped and handed to the line rasteriser
; without the clip, as line_rel does after finding both ends inside; so is
; an overbar inside the window. Any other glyph or bar goes through the line
; entry.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

STROKE_ESCAPE_MARKER equ 0xFF
STROKE_LINE_STEP_X equ -8       ; vertical text: from a glyph's end to the next origin
STROKE_LINE_STEP_Y equ 10
STROKE_OVERBAR_RISE equ 8       ; one unit above the capital height
STROKE_ADVANCE equ 8

section data
symbol_escape: db 0             ; armed by the escape, for one character
; One call's string and how it is walked.
stroke_vertical: db 0           ; nonzero for a negative size
stroke_escape: db 0             ; symbol_escape as the call found it
stroke_count: db 0              ; n, 1..255
stroke_index: db 0              ; the character being walked
stroke_direct: db 0             ; 1 when a glyph inside the window may be
                                ;   drawn straight (the drawing walk, divisor 1)
  align 2, db 0
stroke_string: dw 0, 0          ; far pointer to the length byte
stroke_unit: dw 0               ; s, unsigned (32768 for size -32768)
stroke_start_x: dw 0            ; the start point P
stroke_start_y: dw 0
stroke_pens:                    ; the pen: move, then stroke, each called
  dw 0, 0                       ;   with CX = 2 dx, DX = 2 dy (font units)
; The reach of the measuring walk, font units: each axis' least and
; greatest pen position and where the pen is, then the longest move.
stroke_reach_x:
stroke_xmin: dw 0
stroke_xmax: dw 0
stroke_at_x: dw 0
stroke_reach_y:
stroke_ymin: dw 0
stroke_ymax: dw 0
stroke_at_y: dw 0
stroke_longest: dw 0
STROKE_REACH_WORDS equ ($ - stroke_reach_x) / 2
; k * s for k = -STROKE_MAX_STEP .. STROKE_MAX_STEP, built when a call
; draws at another s than the table holds (0: none yet; s is never 0 here).
stroke_table_unit: dw 0
  times STROKE_MAX_STEP dw 0
stroke_multiples:
  times STROKE_MAX_STEP + 1 dw 0
EMIT_STROKE_FONT
section image

; ---- the two pens the walk drives

; StrokePen (text/stroke_text.cpp): (dx, dy) scaled through the multiples.
; In: CX = 2 dx, DX = 2 dy, font units. Out: CX = dx s, DX = dy s.
; Destroys: BX
%macro STROKE_SCALE 0
  mov bx, cx
  mov cx, [stroke_multiples + bx]
  mov bx, dx
  mov dx, [stroke_multiples + bx]
%endmacro

; StrokePen::move: the current position moves by (dx s, dy s).
; In: CX = 2 dx, DX = 2 dy, font units. Destroys: BX, CX, DX, flags
stroke_draw_move:               ; 2+17+2+17 + 2 x 22 + 16 = 98 clocks
  STROKE_SCALE
  add [driver_state + DS_current_x], cx
  add [driver_state + DS_current_y], dx
  ret

; StrokePen::stroke: line_rel(dx s, dy s), as line from the current
; position P to P + (dx s, dy s), which is the same call (line moves to its
; first point, then draws relatively) but takes line's direct path for a
; stroke with both ends inside the window at divisor 1.
; In: CX = 2 dx, DX = 2 dy, font units.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
stroke_draw_stroke:             ; 2+17+2+17 + 2 x 14 + 2 x 3 + 15 = 87 clocks
  STROKE_SCALE
  mov ax, [driver_state + DS_current_x]
  mov bx, [driver_state + DS_current_y]
  add cx, ax
  add dx, bx
  jmp do_line

; StrokePen::stroke for a glyph whose every pen position lies inside the
; window at divisor 1: line_rel keeps such a segment whole, so it is drawn
; at once as line_rel draws it after finding both ends inside
; (draw_clipped_solid of the line family: coinciding points one pixel on
; the screen, axis-parallel lines from their smaller end), and the current
; position moves to its end.
; In: CX = 2 dx, DX = 2 dy, font units.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
stroke_direct_stroke:
  STROKE_SCALE
  mov ax, [driver_state + DS_current_x]
  mov bx, [driver_state + DS_current_y]
  add cx, ax
  add dx, bx
  mov [driver_state + DS_current_x], cx
  mov [driver_state + DS_current_y], dx
  jmp draw_clipped_solid

; A corner of a glyph's box scaled from a coordinate.
; In: AL = font units (signed); CX = the coordinate. Out: AX = CX + AL s.
; Destroys: BX, flags
stroke_box_edge:
  cbw
  shl ax, 1
  xchg ax, bx
  mov ax, [stroke_multiples + bx]
  add ax, cx
  ret

; Chooses the stroke pen of the glyph whose program SI points at: straight
; drawing when the box of its pen positions, scaled from the current
; position, lies inside the window, else line_rel. The string's reach has
; been checked, so no sum here leaves the 16-bit range.
; In: SI = the program (its box in the 4 bytes before). Destroys: AX, BX, CX, flags
stroke_choose_pen:
  mov cx, [driver_state + DS_current_x]
  mov al, [si - 4]              ; xmin
  call stroke_box_edge
  cmp ax, [driver_state + DS_clip_xmin]
  jl .through_line
  mov al, [si - 3]              ; xmax
  call stroke_box_edge
  cmp ax, [driver_state + DS_clip_xmax]
  jg .through_line
  mov cx, [driver_state + DS_current_y]
  mov al, [si - 2]              ; ymin
  call stroke_box_edge
  cmp ax, [driver_state + DS_clip_ymin]
  jl .through_line
  mov al, [si - 1]              ; ymax
  call stroke_box_edge
  cmp ax, [driver_state + DS_clip_ymax]
  jg .through_line
.direct:
  mov word [stroke_pens + 2], stroke_direct_stroke
  ret
.through_line:
  mov word [stroke_pens + 2], stroke_draw_stroke
  ret

; Chooses the stroke pen of an overbar, the pen already raised onto its
; row: straight drawing when the bar, 8 s long from the current position,
; lies inside the window, else line_rel.
; Destroys: AX, flags
stroke_choose_bar_pen:
  mov ax, [driver_state + DS_current_y]
  cmp ax, [driver_state + DS_clip_ymin]
  jl stroke_choose_pen.through_line
  cmp ax, [driver_state + DS_clip_ymax]
  jg stroke_choose_pen.through_line
  mov ax, [driver_state + DS_current_x]
  cmp ax, [driver_state + DS_clip_xmin]
  jl stroke_choose_pen.through_line
  add ax, [stroke_multiples + 2 * STROKE_ADVANCE]
  cmp ax, [driver_state + DS_clip_xmax]
  jg stroke_choose_pen.through_line
  jmp short stroke_choose_pen.direct

; Extent::move and Extent::stroke: the pen's reach in font units.
; In: CX = 2 dx, DX = 2 dy, font units. Destroys: AX, CX, DX, SI, flags
stroke_measure:
  push dx
  mov si, stroke_reach_x
  call .axis
  pop cx
.axis:                          ; CX = 2 d; SI = the axis' least, greatest, at
  sar cx, 1
  mov ax, cx
  cwd
  xor ax, dx
  sub ax, dx                    ; |d|
  cmp ax, [stroke_longest]
  jle .kept
  mov [stroke_longest], ax
.kept:
  mov ax, [si + 4]
  add ax, cx
  mov [si + 4], ax              ; the pen's new position
  cmp ax, [si]
  jge .low
  mov [si], ax
.low:
  cmp ax, [si + 2]
  jle .high
  mov [si + 2], ax
.high:
  add si, stroke_reach_y - stroke_reach_x
  ret

; walk_string (text/stroke_text.cpp): every pen move of the string in font
; units, in drawing order: the move onto the first line of vertical text,
; the step to each origin, the overbar, then the glyph program.
; In:  stroke_string, stroke_count (1..255), stroke_vertical, stroke_escape,
;      stroke_pens (move and stroke, each called with CX = 2 dx,
;      DX = 2 dy and free to destroy AX BX CX DX SI DI ES)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
stroke_walk:
  mov byte [stroke_index], 0
  mov cx, -2 * STROKE_LINE_STEP_X
  mov dx, -2 * STROKE_LINE_STEP_Y
  call .line_move
.character:
  mov cx, 2 * STROKE_LINE_STEP_X
  mov dx, 2 * STROKE_LINE_STEP_Y
  call .line_move
  ; The code: character i lies at offset 1 + i, wrapping in its segment.
  les bx, [stroke_string]
  mov al, [stroke_index]
  xor ah, ah
  add bx, ax
  mov al, [es:bx + 1]
  test al, al
  jns .glyph
  push ax
  xor cx, cx
  mov dx, -2 * STROKE_OVERBAR_RISE
  call [stroke_pens]
  cmp byte [stroke_direct], 0
  je .bar
  call stroke_choose_bar_pen
.bar:
  mov cx, 2 * STROKE_ADVANCE
  xor dx, dx
  call [stroke_pens + 2]
  mov cx, -2 * STROKE_ADVANCE
  mov dx, 2 * STROKE_OVERBAR_RISE
  call [stroke_pens]
  pop ax
.glyph:
  ; The program: the escape reaches codes below 20h of the first character.
  and ax, 0x007F
  mov bx, ax
  shl bx, 1
  mov si, [stroke_main_index + bx]
  cmp byte [stroke_index], 0
  jne .run_glyph
  cmp byte [stroke_escape], 0
  je .run_glyph
  cmp al, STROKE_SYMBOL_CODES
  jae .run_glyph
  mov si, [stroke_symbol_index + bx]
.run_glyph:
  cmp byte [stroke_direct], 0
  je .run
  call stroke_choose_pen
.run:                           ; 16+3+4+11 + 2+2+2+2+2+2+3+2+2+4 + 30+8+15
  lodsw                         ;   = 110 clocks an operation besides the pen
  test ax, ax
  jz .next
  push si
  mov bl, ah                    ; pen in bit 7, dy in bits 0..6
  cbw
  shl ax, 1
  mov cx, ax                    ; cx = 2 dx
  mov al, bl
  shl al, 1                     ; CF = pen; al = 2 dy, bit 6 now the sign
  sbb bx, bx                    ; bx = -1 for a stroke, 0 for a move
  cbw
  mov dx, ax                    ; dx = 2 dy
  and bx, 2
  call [stroke_pens + bx]
  pop si
  jmp .run
.next:
  inc byte [stroke_index]
  mov al, [stroke_index]
  cmp al, [stroke_count]
  jne .character
  ret
.line_move:                     ; a move of vertical text only
  cmp byte [stroke_vertical], 0
  je .flat
  jmp [stroke_pens]
.flat:
  ret

; Whether a*s <= limit, for the reach checks. In: AX = a (unsigned),
; CX = limit (unsigned). Out: CF set when a*s > limit. Destroys: AX, DX
stroke_scaled_above:
  mul word [stroke_unit]
  test dx, dx
  jnz .above
  cmp cx, ax                    ; CF = limit < a s
  ret
.above:
  stc
  ret

; Extent::fits (text/stroke_text.cpp): whether every move scaled by s and
; every pen position reached from P fits a signed 16-bit word.
; In: the measured reach. Out: CF set when not. Destroys: AX, BX, CX, DX, SI, flags
stroke_reach_fits:
  mov ax, [stroke_longest]
  mov cx, 0x7FFF
  call stroke_scaled_above
  jc .done
  mov si, stroke_reach_x
  mov bx, stroke_start_x
  call .axis
  jc .done
  mov si, stroke_reach_y
  mov bx, stroke_start_y
.axis:                          ; SI = the axis' least and greatest, BX = P's
  ; P + min s >= -32768: |min| s <= P + 32768; P + max s <= 32767:
  ; max s <= 32767 - P, that is the complement of P + 32768.
  mov cx, [bx]
  xor cx, 0x8000
  lodsw
  neg ax
  call stroke_scaled_above
  jc .done
  not cx
  lodsw
  call stroke_scaled_above
.done:
  ret

; draw_strokes (text/stroke_text.cpp): the stroke drawing from the current
; position P, which it restores; clears symbol_escape whatever happens.
; In:  ES:BX = a length-prefixed string; AX = size
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
stroke_draw:
  mov cx, [driver_state + DS_current_x]
  mov [stroke_start_x], cx
  mov dx, [driver_state + DS_current_y]
  mov [stroke_start_y], dx
  mov cl, [es:bx]
  test cl, cl
  jz .done
  test ax, ax
  jz .done
  mov [stroke_count], cl
  mov [stroke_string], bx
  mov [stroke_string + 2], es
  cwd
  mov [stroke_vertical], dl     ; FFh for a negative size
  xor ax, dx
  sub ax, dx                    ; -32768 stays 8000h: s = 32768
  mov [stroke_unit], ax
  mov al, [symbol_escape]
  mov [stroke_escape], al
  ; The bound: (n + 1) STROKE_REACH s <= 32767 - max(|P.x|, |P.y|).
  mov ax, [stroke_start_x]
  cwd
  xor ax, dx
  sub ax, dx
  mov cx, ax
  mov ax, [stroke_start_y]
  cwd
  xor ax, dx
  sub ax, dx
  cmp ax, cx
  jbe .larger
  mov cx, ax
.larger:
  mov ax, 0x7FFF
  sub ax, cx
  jb .measure                   ; |P| = 32768
  xchg ax, cx                   ; cx = 32767 - max(|P.x|, |P.y|)
  mov al, [stroke_count]
  xor ah, ah
  inc ax
  mov dx, STROKE_REACH
  mul dx                        ; at most 256 STROKE_REACH
  call stroke_scaled_above
  jnc .draw
.measure:
  ; Walk the string in font units and check the exact reach.
  push ds
  pop es
  mov di, stroke_reach_x
  mov cx, STROKE_REACH_WORDS
  xor ax, ax
  rep stosw
  mov ax, stroke_measure
  mov [stroke_pens], ax
  mov [stroke_pens + 2], ax
  mov byte [stroke_direct], 0
  call stroke_walk
  call stroke_reach_fits
  jc .done
.draw:
  ; k s for k = 1 .. STROKE_MAX_STEP upwards and downwards of the 0 in the
  ; middle: 3+11+3+4+14+17 = 52 clocks a k, 1,400 a table, made only when
  ; s changes.
  mov bx, [stroke_unit]
  cmp bx, [stroke_table_unit]
  je .table_made
  mov [stroke_table_unit], bx
  push ds
  pop es
  mov di, stroke_multiples
  mov si, di
  xor ax, ax
  stosw
  cwd
  mov cx, STROKE_MAX_STEP
.multiple:
  add ax, bx
  stosw
  sub dx, bx
  dec si
  dec si
  mov [si], dx
  loop .multiple
.table_made:
  mov word [stroke_pens], stroke_draw_move
  mov word [stroke_pens + 2], stroke_draw_stroke
  xor al, al
  cmp word [driver_state + DS_zoom], 1
  jne .direct_set
  inc ax                        ; 1: divisor 1
.direct_set:
  mov [stroke_direct], al
  call stroke_walk
.done:
  mov ax, [stroke_start_x]
  mov [driver_state + DS_current_x], ax
  mov ax, [stroke_start_y]
  mov [driver_state + DS_current_y], ax
  mov byte [symbol_escape], 0
  ret

; stroke_text_at (text/stroke_text.cpp): the bitmap substitution, or the
; current position set to (x, y) and the stroke drawing. The relative
; entries come here with (x, y) = the current position moved by (dx, dy),
; as move_rel and text_rel leave it.
; In:  ES:BX = a length-prefixed string; CX = x, DX = y, world; AX = size
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
stroke_text_at:
  ; bitmap_substitutes: size 1 at divisor 1 is the bitmap font's own size,
  ; except for a lone character of code 20h or less.
  cmp ax, 1
  jne .strokes
  cmp word [driver_state + DS_zoom], 1
  jne .strokes
  cmp byte [es:bx], 1
  jne .bitmap
  cmp byte [es:bx + 1], 0x20
  jbe .strokes
.bitmap:
  call do_text
  mov byte [symbol_escape], 0
  ret
.strokes:
  mov [driver_state + DS_current_x], cx
  mov [driver_state + DS_current_y], dx
  jmp stroke_draw

; mcga::entry_stroke_text (text/stroke_text.cpp)
; Entry 39. In: [arg_string] far, [arg_x], [arg_y] world, [arg_size].
; Destroys: AX, BX, CX, DX, ES
ENTRY stroke_text
  les bx, [arg_string]
  cmp byte [es:bx], 0
  jne .string
  cmp byte [es:bx + 1], STROKE_ESCAPE_MARKER
  jne .string
  mov byte [symbol_escape], 1
  jmp short .done
.string:
  mov cx, [arg_x]
  mov dx, [arg_y]
  mov ax, [arg_size]
  call stroke_text_at
.done:
  EXIT
END_ENTRY

; mcga::entry_stroke_text_rel (text/stroke_text.cpp)
; Entry 40. In: [arg_string] far, [arg_dx], [arg_dy] world, [arg_size].
; Destroys: AX, BX, CX, DX, ES
ENTRY stroke_text_rel
  les bx, [arg_string]
  mov cx, [arg_dx]
  mov dx, [arg_dy]
  add cx, [driver_state + DS_current_x]
  add dx, [driver_state + DS_current_y]
  mov ax, [arg_size]
  call stroke_text_at
  EXIT
END_ENTRY

; mcga::entry_stroke_text_cstr (text/stroke_text.cpp): the string into the
; TextBuffer, then stroke_text_at from (x, y).
; Entry 35. In: [arg_limit], [arg_string] far, [arg_x], [arg_y] world,
; [arg_size]. Destroys: AX, BX, CX, DX, ES
ENTRY stroke_text_cstr
  mov ax, [arg_limit]
  les bx, [arg_string]
  call text_from_cstring        ; es:bx = the TextBuffer
  mov cx, [arg_x]
  mov dx, [arg_y]
  mov ax, [arg_size]
  call stroke_text_at
  EXIT
END_ENTRY

; mcga::entry_stroke_text_cstr_rel (text/stroke_text.cpp): the string into
; the TextBuffer, then stroke_text_at from the current position moved.
; Entry 36. In: [arg_limit], [arg_string] far, [arg_dx], [arg_dy] world,
; [arg_size]. Destroys: AX, BX, CX, DX, ES
ENTRY stroke_text_cstr_rel
  mov ax, [arg_limit]
  les bx, [arg_string]
  call text_from_cstring        ; es:bx = the TextBuffer
  mov cx, [arg_dx]
  mov dx, [arg_dy]
  add cx, [driver_state + DS_current_x]
  add dx, [driver_state + DS_current_y]
  mov ax, [arg_size]
  call stroke_text_at
  EXIT
END_ENTRY
