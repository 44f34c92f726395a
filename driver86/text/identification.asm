; The identification line: the description, then the version text with its
; CR and LF, in bitmap cells from device column 0 on baseline row 28 (rows
; 21..28). Fixed device position: nothing is mapped or clipped, it is drawn
; at any divisor, and no state changes.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
version_text:
  EMIT_VERSION_TEXT
section image

IDENTIFICATION_BASELINE equ 28

; draw_line_part of mcga::show_identification (text/identification.cpp)
; In:  SI = a NUL-terminated text in DS; CX = device column of its first cell
; Out: every byte in a cell from column CX on, bit 7 cleared (no overbar),
;      control bytes blank; CX = the column after the last cell; SI past
;      the text's end
; Destroys: AX, BX, DX, DI, ES, flags
draw_line_part:
  lodsb
  and al, 0x7F                  ; a 0 after that ends the text too
  jz .done
  push si
  push cx
  mov dx, IDENTIFICATION_BASELINE
  call draw_glyph
  pop cx
  pop si
  add cx, 8
  jmp draw_line_part
.done:
  ret

; mcga::entry_show_identification (text/identification.cpp)
; Entry 5. Destroys: AX, BX, CX, DX, ES
ENTRY show_identification
  xor cx, cx
  mov si, description
  call draw_line_part
  mov si, version_text
  call draw_line_part
  EXIT
END_ENTRY
