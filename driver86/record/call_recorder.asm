; The call recorder of MCGA640R.DRV: every entry call appended to
; MCGA640.LOG in the host's current directory (docs/call-log.md). Only the
; recording image (MCGA_RECORD) has any of it; the plain image's bytes are
; the same with this file as without it.
;
; ENTRY calls record_call_start once the frame is made, so that the bytes a
; far pointer refers to are logged as the entry found them; the entry's one
; epilogue (END_ENTRY) calls record_call_end, which logs the result and the
; out-parameters as the entry left them. Records go through an 8 KiB log
; buffer taken from DOS after enter_graphics / acquire_memory have taken
; their blocks (a plain first-fit request, so it lies below the high blocks
; and theirs keep the plain image's segments) and given back with them at
; leave_graphics / release_memory, where it is written out; it is also
; written when full. Any failing file call stops recording for good; drawing
; never depends on the log.
;
; What each entry's record holds comes from the generated descriptions
; `record_spec_N`: argument words; the result's kind; out-parameters (size, [bp+] place);
; far inputs (kind, [bp+] place of the pointer, places of the words that
; size what it points at).
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

%ifdef MCGA_RECORD

RECORD_NOT_STARTED equ 0
RECORD_ON equ 1
RECORD_OFF equ 2

section data
record_state: db RECORD_NOT_STARTED
record_entry: db 0              ; the entry being recorded
record_left: db 0               ; parameters still to log
  align 2, db 0
record_handle: dw 0
record_buffer: dw 0             ; segment of the log buffer; 0: straight to the file
record_used: dw 0               ; bytes waiting in the buffer
record_word: dw 0               ; a count being logged
record_ax: dw 0                 ; the entry's result (the two words together)
record_dx: dw 0
record_count: dw 0              ; bytes of the parameter being logged
record_data: dw 0, 0            ; far pointer to them (offset, segment)
record_cursor: dw 0             ; next byte of the entry's description
log_header:
  EMIT_LOG_MAGIC
  dw LOG_FORMAT_VERSION, INTERFACE_VERSION
log_file_name:
  EMIT_LOG_FILE_NAME
record_head: db RECORD_TAG, 0, 0 ; the words follow at once
record_args: times 2 * RECORD_MAX_WORDS db 0
  EMIT_RECORD_SPECS
section image

; mcga::write_file (record/call_recorder.cpp)
; In:  AX:SI = the bytes, CX = count
; Out: written unless recording is off; a failing or short write stops it
; Destroys: AX, BX, CX, DX, flags
record_write:
  jcxz .done
  cmp byte [record_state], RECORD_ON
  jne .done
  mov bx, [record_handle]
  push cx
  push ds
  mov ds, ax
  mov dx, si
  mov ah, 0x40
  int 0x21
  pop ds
  pop cx
  jc record_stop
  cmp ax, cx
  jne record_stop               ; the disk is full
.done:
  ret

; mcga::stop (record/call_recorder.cpp): recording off for good.
; Destroys: nothing
record_stop:
  mov byte [record_state], RECORD_OFF
  mov word [record_used], 0
  ret

; mcga::flush (record/call_recorder.cpp): the buffer's bytes to the file.
; Destroys: AX, BX, CX, DX, SI, flags
record_flush:
  xor cx, cx
  xchg cx, [record_used]
  mov ax, [record_buffer]
  xor si, si
  jmp record_write              ; nothing when the buffer is empty

; mcga::put (record/call_recorder.cpp)
; In:  AX:SI = the bytes, CX = count
; Out: appended to the buffer, written out whenever it is full; straight
;      to the file without a buffer
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
record_put:
  jcxz .done
  cmp byte [record_state], RECORD_ON
  jne .done
  mov di, [record_buffer]
  test di, di
  jz record_write
  mov bx, LOG_BUFFER_BYTES
  sub bx, [record_used]         ; bx = room
  jnz .copy
  push ax
  push cx
  push si
  call record_flush
  pop si
  pop cx
  pop ax
  jmp record_put
.copy:
  cmp cx, bx
  jae .room                     ; bx = bytes that go in now
  mov bx, cx
.room:
  sub cx, bx
  push cx                       ; what is left for the next round
  mov es, di
  mov di, [record_used]
  add [record_used], bx
  mov cx, bx
  push ds
  mov ds, ax
  shr cx, 1
  rep movsw
  adc cx, cx
  rep movsb
  pop ds
  pop cx
  jmp record_put
.done:
  ret

; mcga::put_word (record/call_recorder.cpp)
; In:  AX = the word. Destroys: as record_put
record_put_word:
  mov [record_word], ax
  mov ax, ds
  mov si, record_word
  mov cx, 2
  jmp record_put

; mcga::start (record/call_recorder.cpp): the file created, the header put.
; Destroys: as record_put
record_open:
  mov dx, log_file_name
  xor cx, cx
  mov ax, 0x3C00
  int 0x21
  jc .refused
  mov [record_handle], ax
  mov byte [record_state], RECORD_ON
  mov ax, ds
  mov si, log_header
  mov cx, LOG_HEADER_BYTES
  jmp record_put
.refused:
  mov byte [record_state], RECORD_OFF
  ret

; The word at [bp + the description's next byte].
; In:  SI = the description. Out: AX = the word, SI past the byte.
; Destroys: nothing else
record_arg_word:
  lodsb
  cbw                           ; the places lie below 128
  push di
  mov di, ax
  mov ax, [bp+di]
  pop di
  ret

; Puts [record_count] as a word, then that many bytes from [record_data].
; Destroys: as record_put
record_put_data:
  mov ax, [record_count]
  call record_put_word
  mov si, [record_data]
  mov ax, [record_data + 2]
  mov cx, [record_count]
  jmp record_put

; mcga::record_call_start (record/call_recorder.cpp)
; In:  AL = entry number, BP = the entry's frame (arguments from [bp+6])
; Out: the file created at the first call; the record's head, argument
;      words and far inputs logged
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
record_call_start:
  mov [record_entry], al
  cmp byte [record_state], RECORD_ON
  je .on
  cmp byte [record_state], RECORD_NOT_STARTED
  jne .done
  call record_open
  cmp byte [record_state], RECORD_ON
  jne .done
.on:
  mov bl, [record_entry]
  mov [record_head + 1], bl
  xor bh, bh
  shl bx, 1
  mov si, [record_specs + bx]
  lodsb                         ; al = argument words
  mov [record_head + 2], al
  inc si                        ; past the result's kind
  mov [record_cursor], si
  ; The words in the host's order: the first pushed lies highest.
  mov cl, al
  xor ch, ch
  mov si, cx
  shl si, 1
  add si, 4                     ; [bp+si] = the first word pushed
  mov di, record_args
  jcxz .head
.word:
  mov ax, [bp+si]
  mov [di], ax
  inc di
  inc di
  dec si
  dec si
  loop .word
.head:
  ; The head and the words lie together: one put when the buffer takes
  ; them (what reaches the file is the same), two straight to the file,
  ; as the C++ recorder writes them.
  mov cl, [record_head + 2]
  xor ch, ch
  shl cx, 1                     ; cx = bytes of the words
  mov ax, ds
  mov si, record_head
  cmp word [record_buffer], 0
  jne .together
  push cx
  mov cx, 3
  call record_put
  pop cx
  mov ax, ds
  mov si, record_args
  call record_put
  jmp .inputs
.together:
  add cx, 3
  call record_put
.inputs:
  ; Past the out-parameters to the inputs.
  mov si, [record_cursor]
  lodsb
  xor ah, ah
  add si, ax
  add si, ax
  lodsb
  mov [record_left], al
.input:
  dec byte [record_left]
  js .done
  lodsb                         ; al = kind
  mov dl, al
  lodsb
  cbw
  mov di, ax
  les di, [bp+di]               ; es:di = what the pointer points at
  mov [record_data], di
  mov [record_data + 2], es
  cmp dl, PARAM_LEN_STRING
  je .len_string
  cmp dl, PARAM_CSTRING
  je .cstring
  cmp dl, PARAM_IMAGE
  je .image
  ; A point list: count pairs of 4 bytes, at least 1, at most 8191.
  call record_arg_word          ; ax = count
  mov cx, 1
  cmp ax, cx
  jl .pairs
  mov cx, 8191
  cmp ax, cx
  jg .pairs
  mov cx, ax
.pairs:
  shl cx, 1
  shl cx, 1
  jmp .sized
.len_string:
  ; The length byte and the characters; an empty string takes the byte
  ; after it too (the symbol escape of stroke_text reads it).
  mov cl, [es:di]
  xor ch, ch
  inc cx
  cmp cx, 1
  jne .sized
  inc cx
  jmp .sized
.cstring:
  ; The limit word before the string: limit + 1 characters at most (255
  ; from 254 on, none when negative), with the NUL when it lies within them.
  call record_arg_word          ; ax = limit
  mov cx, 255
  cmp ax, 254
  jge .scan
  xor cx, cx
  test ax, ax
  js .sized
  mov cx, ax
  inc cx
.scan:
  mov dx, cx
  xor al, al
  repne scasb
  jne .no_nul
  sub dx, cx                    ; the characters and the NUL
.no_nul:
  mov cx, dx
  jmp .sized
.image:
  ; rows x bytes of the drawn size, or for codes 1..7 the source size
  ; (b + 1) x (a div 8 + 1) when larger; at most 65535.
  call record_arg_word
  mov dx, ax                    ; dx = rows
  call record_arg_word          ; ax = bytes
  xor di, di                    ; di = the drawn size
  test dx, dx
  jle .source
  test ax, ax
  jle .source
  mul dx
  mov di, ax
  test dx, dx
  jz .source
  mov di, 0xFFFF
.source:
  call record_arg_word
  mov cx, ax                    ; cx = a
  call record_arg_word
  mov dx, ax                    ; dx = b
  call record_arg_word          ; al = code
  test al, al
  jz .image_sized
  shr cx, 1
  shr cx, 1
  shr cx, 1
  inc cx
  mov ax, dx
  add ax, 1
  jc .huge
  mul cx
  test dx, dx
  jz .larger
.huge:
  mov ax, 0xFFFF
.larger:
  cmp ax, di
  jbe .image_sized
  mov di, ax
.image_sized:
  mov cx, di
.sized:
  mov [record_count], cx
  mov [record_cursor], si
  call record_put_data
  mov si, [record_cursor]
  jmp .input
.done:
  ret

; mcga::record_call_end (record/call_recorder.cpp)
; In:  AX, DX = the entry's result, BP = its frame; DS may be another
;      segment here (an entry need not give DS back before its return)
; Out: AX, DX as the C++ build returns them (0 where the entry has no
;      such result), the flags as they came; DS = the driver's data. The
;      result and the out-parameters logged; the log buffer taken after
;      enter_graphics / acquire_memory, written and given back after
;      leave_graphics / release_memory.
; Destroys: BX, CX, SI, DI, ES
record_call_end:
  pushf
  push ax
  MOV_DATA_SEGMENT ax
  mov ds, ax
  pop ax
  cld
  ; The registers of the C++ build: AX = DX = 0 for an entry without a
  ; result, DX = 0 for a byte or a word.
  mov bl, [record_entry]
  xor bh, bh
  shl bx, 1
  mov si, [record_specs + bx]
  inc si                        ; past the word count
  mov bl, [si]
  inc si
  cmp bl, RESULT_DXAX
  je .result
  xor dx, dx
  cmp bl, RESULT_NONE
  jne .result
  xor ax, ax
.result:
  mov [record_ax], ax
  mov [record_dx], dx
  cmp byte [record_state], RECORD_ON
  jne .blocks
  mov [record_cursor], si
  mov cx, 4                     ; ax and dx, together into the buffer
  cmp word [record_buffer], 0
  jne .registers
  call record_put_word          ; ax alone, then dx
  mov cx, 2
.registers:
  mov si, record_ax + 4
  sub si, cx
  mov ax, ds
  call record_put
  mov si, [record_cursor]
  lodsb
  mov [record_left], al
.output:
  dec byte [record_left]
  js .blocks
  lodsb                         ; al = size
  xor ah, ah
  mov [record_count], ax
  lodsb
  cbw
  mov di, ax
  les di, [bp+di]
  mov [record_data], di
  mov [record_data + 2], es
  mov [record_cursor], si
  call record_put_data
  mov si, [record_cursor]
  jmp .output
.blocks:
  mov al, [record_entry]
  cmp al, RECORD_ENTRY_ENTER_GRAPHICS
  je .take
  cmp al, RECORD_ENTRY_ACQUIRE_MEMORY
  je .take
  cmp al, RECORD_ENTRY_LEAVE_GRAPHICS
  je .give
  cmp al, RECORD_ENTRY_RELEASE_MEMORY
  jne .done
.give:
  call record_flush
  mov ax, [record_buffer]
  test ax, ax
  jz .done
  mov es, ax
  call dos_free
  mov word [record_buffer], 0
  jmp .done
.take:
  cmp word [record_buffer], 0
  jne .done
  cmp byte [record_state], RECORD_ON
  jne .done
  mov bx, LOG_BUFFER_PARAGRAPHS
  call dos_alloc
  jc .done
  mov [record_buffer], ax
.done:
  mov ax, [record_ax]
  mov dx, [record_dx]
  popf
  ret

%endif
