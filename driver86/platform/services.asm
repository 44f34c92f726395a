; The platform: the MS-DOS and video BIOS services the driver uses, behind
; near routines, so that nothing above calls an interrupt itself. A refusal
; is reported in CF, as MS-DOS reports it.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; mcga::platform::dos_alloc (platform/platform.h)
; In:  BX = paragraphs
; Out: CF clear: AX = segment of the block
;      CF set:   AX = MS-DOS error code, BX = largest free block
; Destroys: nothing else
dos_alloc:
  mov ah, 0x48
  int 0x21
  ret

; mcga::platform::dos_free (platform/platform.h)
; In:  ES = segment of the block
; Out: CF set and AX = error code on failure (callers do not examine it)
; Destroys: AX
dos_free:
  mov ah, 0x49
  int 0x21
  ret

; mcga::platform::bios_get_mode (platform/platform.h)
; In:  nothing
; Out: AL = video mode, BH = active page
; Destroys: AH
bios_get_mode:
  mov ah, 0x0F
  int 0x10
  ret

; mcga::platform::bios_set_mode (platform/platform.h)
; In:  AL = video mode
; Out: nothing
; Destroys: AX
bios_set_mode:
  mov ah, 0x00
  int 0x10
  ret

; mcga::platform::bios_set_page (platform/platform.h)
; In:  AL = page
; Destroys: AX
bios_set_page:
  mov ah, 0x05
  int 0x10
  ret

; mcga::platform::bios_set_cursor (platform/platform.h)
; In:  BH = page, DH = row, DL = column
; Destroys: AX
bios_set_cursor:
  mov ah, 0x02
  int 0x10
  ret

; mcga::platform::interrupts_off / interrupts_on (platform/platform.h)
%macro INTERRUPTS_OFF 0
  cli
%endmacro
%macro INTERRUPTS_ON 0
  sti
%endmacro
