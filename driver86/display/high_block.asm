; Taking a block high in free memory: a refused request for 0xFF00
; paragraphs reports the largest free block L; a placeholder of L - S - 2
; paragraphs goes below, the block of S paragraphs lands above it, and the
; placeholder is freed again.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; mcga::take_high_block (display/high_block.cpp)
; In:  BX = paragraphs S
; Out: CF clear: AX = segment of the block
;      CF set:   AX = MS-DOS error code
; Destroys: BX, CX, DX, ES, flags
PROBE_PARAGRAPHS equ 0xFF00
take_high_block:
  mov dx, bx                    ; dx = S
  mov bx, PROBE_PARAGRAPHS
  call dos_alloc
  jc .placeholder
  ; Cannot happen below 1 MiB; should DOS grant it, give it back and take
  ; the block where DOS puts it.
  mov es, ax
  call dos_free
  mov bx, dx
  jmp dos_alloc
.placeholder:
  ; The placeholder leaves room for the block and its control block, plus
  ; one paragraph for the control block of the free rest above it; 16-bit,
  ; so when L is smaller the request wraps to a huge size and fails.
  sub bx, dx
  sub bx, 2
  call dos_alloc
  jc .done                      ; ax = the error
  mov cx, ax                    ; cx = placeholder
  mov bx, dx
  call dos_alloc                ; cf, ax = the block's outcome
  pushf
  push ax
  mov es, cx
  call dos_free                 ; freed whether or not the block was granted
  pop ax
  popf
.done:
  ret
