; Graphics mode 11h and the driver's two MS-DOS blocks: the ZoomTable and
; the 16 KiB ScratchBuffer. Status bytes and the buffer segment go into the
; host's memory through the far pointers it passes.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; zoom_table_step (display/graphics_mode.cpp)
; In:  AX = max_zoom
; Out: AL = STATUS_OK, or STATUS_NO_ZOOM_TABLE when the block could not be
;      taken. An existing table is kept, whatever max_zoom says now.
; Destroys: AH, BX, CX, DX, ES, flags
zoom_table_step:
  cmp word [driver_state + DS_zoom_table_segment], 0
  jne .ok
  mov word [driver_state + DS_built_zoom], NO_ZOOM
  mov word [driver_state + DS_zoom_filled], 0
  cmp ax, 1
  je .ok
  ; Words: max_zoom x 640, or 32768 when that is 0 or past 16 bits; one
  ; paragraph more than the words fill.
  mov bx, 0x8000
  test ax, ax
  jz .sized
  cmp ax, 0xFFFF / DEVICE_WIDTH
  ja .sized
  mov cx, DEVICE_WIDTH
  mul cx
  mov bx, ax
.sized:
  mov cl, 3
  shr bx, cl
  inc bx                        ; bx = paragraphs
  push bx
  call take_high_block
  pop bx
  jc .refused
  mov [driver_state + DS_zoom_table_segment], ax
  mov cl, 3
  mov dx, bx
  shl dx, cl
  mov [driver_state + DS_zoom_table_words], dx
  ; Word i holds i over the whole block, which may pass 64 KiB: the
  ; segment steps a paragraph at a time.
  push di
  mov es, ax
  mov cx, bx                    ; cx = paragraphs left
  xor ax, ax                    ; ax = the next word's value
.paragraph:
  xor di, di
  mov dl, 8
.word:
  stosw
  inc ax
  dec dl
  jnz .word
  mov dx, es
  inc dx
  mov es, dx
  loop .paragraph
  pop di
.ok:
  mov al, STATUS_OK
  ret
.refused:
  mov al, STATUS_NO_ZOOM_TABLE
  ret

; set_scratch_segment (display/graphics_mode.cpp)
; In:  AX = segment (0: none). Out: scratch_buffer and scratch_upper set.
set_scratch_segment:
  mov [driver_state + DS_scratch_segment], ax
  mov [driver_state + DS_scratch_upper_segment], ax
  ret

; scratch_step (display/graphics_mode.cpp)
; In:  ES:DI = the host's buffer_segment word
; Out: AL = STATUS_OK, or the low byte of the MS-DOS error; the segment is
;      stored into the host's word only when a buffer exists
; Destroys: AH, BX, CX, DX, ES, flags
scratch_step:
  mov ax, [driver_state + DS_scratch_segment]
  test ax, ax
  jnz .store
  push es
  mov bx, SCRATCH_PARAGRAPHS
  call take_high_block
  pop es
  jc .done                      ; al = the error's low byte
  call set_scratch_segment
.store:
  mov [es:di], ax
  mov al, STATUS_OK
.done:
  ret

; free_scratch (display/graphics_mode.cpp)
; Out: the ScratchBuffer given back, if there is one.
; Destroys: AX, ES, flags
free_scratch:
  mov ax, [driver_state + DS_scratch_segment]
  test ax, ax
  jz .none
  mov es, ax
  call dos_free
  xor ax, ax
  call set_scratch_segment
  mov byte [driver_state + DS_scratch_use], SCRATCH_USE_NONE
.none:
  ret

; mcga::acquire_memory (display/graphics_mode.cpp)
; Entry 2. In: [arg_buffer_segment], [arg_max_zoom], [arg_status].
; Out: AX = 0; status 0, 8 (no ZoomTable: then nothing else happens) or the
;      ScratchBuffer's DOS error; OR mode unless the ZoomTable failed.
; Destroys: BX, CX, DX, ES
ENTRY acquire_memory
  call memory_steps
  jc status_out
  push ax
  mov al, WRITE_MODE_OR
  call set_write_mode
  pop ax
status_out:                     ; AL to the host's status byte; AX = 0
  les di, [arg_status]
  mov [es:di], al
  xor ax, ax
  EXIT
; The allocation steps of mcga::acquire_memory and mcga::enter_graphics
; (display/graphics_mode.cpp): the ZoomTable's step, then the
; ScratchBuffer's when that succeeded (from the frame of either entry: the
; same arguments at the same places).
; Out: AL = the status so far; CF set when the ZoomTable failed
; Destroys: AH, BX, CX, DX, DI, ES
memory_steps:
  mov ax, [arg_max_zoom]
  call zoom_table_step
  cmp al, STATUS_OK
  jne .refused
  les di, [arg_buffer_segment]
  call scratch_step
  clc
  ret
.refused:
  stc
  ret
END_ENTRY

; mcga::enter_graphics (display/graphics_mode.cpp)
; Entry 0. In: as acquire_memory. Out: AX = 0; mode 11h set by the first
; call only (the BIOS mode and page saved); divisor 1 and OR mode; status =
; the first failure of any allocation step, 0 when all succeeded.
; Destroys: BX, CX, DX, ES
ENTRY enter_graphics
  call memory_steps             ; al = result so far
  mov si, ax                    ; si low byte = result
  cmp byte [driver_state + DS_graphics_on], 0
  jne .on
  ; Set before the mode: entering cannot fail, even when the buffer does.
  mov byte [driver_state + DS_graphics_on], 0xFF
  call bios_get_mode
  mov [driver_state + DS_saved_video_mode], al
  mov [driver_state + DS_saved_video_page], bh
  mov al, GRAPHICS_MODE
  call bios_set_mode            ; the BIOS clears the screen
  les di, [arg_buffer_segment]
  call scratch_step
  mov dx, si
  cmp dl, STATUS_OK
  jne .on
  mov si, ax                    ; the first failure stays
.on:
  mov word [driver_state + DS_zoom], 1
  mov al, WRITE_MODE_OR
  call set_write_mode
  xchg ax, si
  jmp status_out
END_ENTRY

; release_memory (display/graphics_mode.cpp), shared by entries 1 and 3
; Out: both blocks given back; built_zoom none, the divisor kept.
; Destroys: AX, ES, flags
release_blocks:
  mov ax, [driver_state + DS_zoom_table_segment]
  test ax, ax
  jz .no_table
  mov es, ax
  call dos_free                 ; errors are not examined
  xor ax, ax
  mov [driver_state + DS_zoom_table_segment], ax
  mov [driver_state + DS_zoom_table_words], ax
.no_table:                      ; ax = 0 either way
  mov word [driver_state + DS_built_zoom], NO_ZOOM
  mov [driver_state + DS_zoom_filled], ax
  jmp free_scratch

; mcga::leave_graphics (display/graphics_mode.cpp)
; Entry 1. The saved video mode and page and the text cursor home when the
; driver set mode 11h; then both blocks given back.
; Destroys: AX, BX, DX, ES
ENTRY leave_graphics
  cmp byte [driver_state + DS_graphics_on], 0
  je .release
  mov byte [driver_state + DS_graphics_on], 0
  mov al, [driver_state + DS_saved_video_mode]
  call bios_set_mode
  mov al, [driver_state + DS_saved_video_page]
  call bios_set_page
  mov bh, [driver_state + DS_saved_video_page]
  xor dx, dx                    ; row 0, column 0
  call bios_set_cursor
  call free_scratch
.release:
  call release_blocks
  EXIT
END_ENTRY

; mcga::release_memory (display/graphics_mode.cpp)
; Entry 3. Destroys: AX, ES
ENTRY release_memory
  call release_blocks
  EXIT
END_ENTRY

; mcga::get_scratch_buffer (display/graphics_mode.cpp)
; Entry 4. Out: DX:AX = scratch_buffer (0000:0000 when there is none).
ENTRY get_scratch_buffer
  mov ax, [driver_state + DS_scratch_buffer]
  mov dx, [driver_state + DS_scratch_segment]
  EXIT
END_ENTRY

; mcga::get_screen_extent (display/graphics_mode.cpp)
; Entry 6. In: [arg_max_x], [arg_max_y] far pointers. Out: 639 and 479
; stored; no state read. Destroys: AX, ES
ENTRY get_screen_extent
  les di, [arg_max_x]
  mov word [es:di], SCREEN_MAX_X
  les di, [arg_max_y]
  mov word [es:di], SCREEN_MAX_Y
  EXIT
END_ENTRY
