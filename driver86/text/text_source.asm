; The TextBuffer, and the copy of a NUL-terminated host string into it.
; Every string the text routines draw is a length-prefixed one behind a far
; pointer: in the host's memory, or the TextBuffer at its data-segment
; offset, so they need not know where it lives.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
text_buffer:                    ; a length byte and room for 255 characters
  times TEXT_BUFFER_BYTES db 0
section image

; mcga::text_from_cstring (text/text_source.cpp)
; In:  AX = limit (signed); ES:BX = the NUL-terminated host string
; Out: the TextBuffer holds the string's first bytes before its first 0,
;      at most N of them: N = limit + 1, 255 for a limit of 254 or more
;      (32767 included), 0 for a negative limit. Offsets wrap within the
;      string's segment. ES:BX = the TextBuffer (data segment).
; Destroys: AX, CX, flags
text_from_cstring:
  push si
  push di
  xor cx, cx                    ; cx = N
  test ax, ax
  jl .counted                   ; negative: nothing is examined
  mov cl, 255
  cmp ax, 254
  jge .counted
  mov cx, ax
  inc cx
.counted:
  push ds
  mov si, bx
  mov ax, es
  push ds
  pop es                        ; es:di = the TextBuffer's characters
  mov ds, ax                    ; ds:si = the host string
  mov di, text_buffer + 1
  jcxz .copied
.copy:                          ; lodsb 12 + test 3 + jz 4 + stosb 11 + loop 17
  lodsb
  test al, al
  jz .copied
  stosb
  loop .copy
.copied:
  pop ds
  mov ax, di
  sub ax, text_buffer + 1
  mov [text_buffer], al         ; the length
  mov bx, text_buffer
  pop di
  pop si
  ret
