; The write mode. Every set-pixel primitive is assembled twice, once with
; OR and once with XOR (RASTER_VARIANTS), and listed in two tables of near
; routine offsets in the data part (RASTER_OP). Switching the mode points
; raster_ops at one table; primitives are called through it
; (CALL_RASTER), so no inner loop tests the mode (but the walk of a cut
; line, raster/line_raster.asm, which takes it as a flag).
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; mcga::set_write_mode (raster/write_mode.cpp)
; In:  AL = WRITE_MODE_OR or WRITE_MODE_XOR
; Out: write_mode and raster_ops set, with interrupts off meanwhile and on
;      afterwards whatever they were before
; Destroys: flags
set_write_mode:
  INTERRUPTS_OFF
  mov [driver_state + DS_write_mode], al
  mov word [raster_ops], raster_ops_or
  cmp al, WRITE_MODE_XOR
  jne .bound
  mov word [raster_ops], raster_ops_xor
.bound:
  INTERRUPTS_ON
  ret

; mcga::entry_set_xor_mode (raster/write_mode.cpp)
; Entries 46 and 48 (the same routine). Destroys: AX
ENTRY set_xor_mode
  mov al, WRITE_MODE_XOR
.body:                          ; AL = the mode
  call set_write_mode
  EXIT
END_ENTRY

%if ENTRY_WORDS_set_or_mode != ENTRY_WORDS_set_xor_mode
  %error set_or_mode runs the body of set_xor_mode, so they take the same arguments
%endif

; mcga::entry_set_or_mode (raster/write_mode.cpp)
; Entry 47. Destroys: AX
ENTRY set_or_mode
  mov al, WRITE_MODE_OR
  jmp entry_set_xor_mode.body
END_ENTRY
