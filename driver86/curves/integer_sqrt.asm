; The square root of the thick arcs: ray lengths, and the x of a circle at a
; given row. Integer only, rounded to nearest.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; mcga::integer_sqrt (curves/integer_sqrt.cpp)
; The integer s >= 1 with s(s - 1) <= n < s(s + 1), that is floor(sqrt(n +
; 1/4) + 1/2): Newton steps g' = (n div g + g + 1) div 2 from a guess chosen
; by the size of n (0x8000 from 65536 on; below that by n read as a signed
; word: 0x80, 0x20, 8, and 2 for the small and the "negative" ones), at most
; 14 of them, until a step changes nothing; a step of 0 becomes 1.
; For n below 32767 x 32768 the quotient n div g stays below 32768 and the
; steps settle on s within 11. Any other n gives what the C++ build gives:
; the quotient, of 16 bits or more there, is divided in two halves (for
; every n: the high half is 0 where it fits 16 bits), and the step keeps the
; low 16 bits of (quotient + g + 1) div 2.
; In:  DX:AX = n (unsigned 32-bit)
; Out: AX = the root
; Destroys: BX, CX, DX, flags
integer_sqrt:
  push si
  push di
  mov si, ax
  mov di, dx                    ; di:si = n
  mov bx, 0x8000
  test dx, dx
  jnz .guessed
  mov bx, 2                     ; below 0x40, and 0x8000 .. 0xFFFF
  cmp ax, 0x40
  jl .guessed
  mov bl, 8
  cmp ax, 0x400
  jl .guessed
  mov bl, 0x20
  cmp ax, 0x4000
  jl .guessed
  mov bl, 0x80
.guessed:
  mov cx, 14                    ; steps left; bx = g
.step:                          ; n div g in two halves, high word first
  push cx
  mov ax, di
  xor dx, dx
  div bx                        ; ax = high quotient word, dx = remainder
  mov cx, ax
  mov ax, si
  div bx                        ; ax = low quotient word
  stc
  adc ax, bx
  adc cx, 0                     ; cx:ax = n div g + g + 1 (low 17 bits used)
  shr cx, 1                     ; carry = bit 16
  rcr ax, 1                     ; ax = its low 16 bits after the halving
  pop cx
  test ax, ax
  jnz .nonzero
  inc ax                        ; a step of 0 becomes 1
.nonzero:
  cmp ax, bx
  je .done
  mov bx, ax
  loop .step
.done:
  pop di
  pop si
  ret
