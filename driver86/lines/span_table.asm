; The SpanTable: at the start of the ScratchBuffer, one pair of signed words
; a row, left x then right x, 4 bytes a row. An area fill lays it for one
; call: every row starts empty (left beyond the right edge, right beyond the
; left edge, so that the first x recorded replaces both), the boundary is
; recorded point by point keeping each row's extreme x, then each row that
; holds a span is drawn. The users (thick arcs, filled wide lines) each
; choose their own units, markers and drawing; these routines are the parts
; they share.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; Lays `rows` empty rows: the first one written, then copied forward over
; itself word by word (a forward copy that overlaps repeats the row).
; In:  ES:DI = the table's first row, CX = rows (1 .. 4096),
;      AX = the left marker, DX = the right marker
; Out: every row holds (AX, DX)
; Destroys: CX, DI, flags
span_table_clear:
  push si
  push ds
  mov si, di
  stosw
  xchg ax, dx
  stosw
  xchg ax, dx
  dec cx
  shl cx, 1                     ; cx = words of the other rows
  push es
  pop ds
  rep movsw                     ; 9 + 17 a word: 34 clocks a row
  pop ds
  pop si
  ret

; SPAN_WIDEN: widens the row at ES:BX to hold x = AX, signed comparisons,
; the left word first (both tests are made: the first x recorded in an
; empty row sets both words). Destroys flags.
%macro SPAN_WIDEN 0
  cmp ax, [es:bx]
  jge %%left_holds
  mov [es:bx], ax
%%left_holds:
  cmp ax, [es:bx + 2]
  jle %%right_holds
  mov [es:bx + 2], ax
%%right_holds:
%endmacro

; The same as a routine.
; In:  ES:BX = a row, AX = x.  Out: the row widened to hold x.  Destroys: flags
span_widen:
  SPAN_WIDEN
  ret
