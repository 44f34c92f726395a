; The install routine and the reserved entry.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; mcga::install (image/install.cpp)
; Far call, one far pointer argument: the RequestBlock.
; In:  [bp+6] = RequestBlock far pointer (offset, then segment)
; Out: AX = resident size in paragraphs; RequestBlock words 0, 2, 4 (and 8
;      for the two known host magics) written
; Destroys: BX, CX, DX, ES, flags
install:
  FRAME_ENTER
  les di, [bp+6]                          ; es:di = RequestBlock
  mov ax, [es:di+REQ_HOST_MAGIC]
  mov si, ax                              ; si = host magic
  cmp ax, QUIET_HOST_MAGIC
  je .info
  cmp ax, HOST_MAGIC_B
  jne .sized
.info:
  mov word [es:di+REQ_INFO_WORD], 2
.sized:
  ; Paragraphs of the code part (data segment - load segment, both
  ; relocated), plus the data bytes / 16, plus 2.
  MOV_DATA_SEGMENT bx
  MOV_LOAD_SEGMENT cx                     ; cx = load segment
  sub bx, cx
  add bx, DATA_BYTES / 16 + 2             ; bx = resident size
  push bx
  cmp si, QUIET_HOST_MAGIC
  je .request
  ; The outcome of the resize is not examined.
  mov es, cx
  mov ah, 0x4A
  int 0x21
  push ds
  mov ds, cx
  mov dx, BANNER_OFFSET                   ; ds:dx = the banner, '$'-terminated
  mov ah, 0x09
  int 0x21
  pop ds
.request:
  MOV_LOAD_SEGMENT cx
  les di, [bp+6]
  mov word [es:di+REQ_INTERFACE_VERSION], INTERFACE_VERSION
  mov word [es:di+REQ_ENTRY_TABLE_OFFSET], ENTRY_TABLE_OFFSET
  mov [es:di+REQ_ENTRY_TABLE_SEGMENT], cx
  pop ax                                  ; ax = resident size
  FRAME_EXIT 2

; mcga::entry_reserved (state/state_entries.cpp)
; Entry 18: takes three words, does nothing with them, changes no state.
; In: nothing used.  Out: nothing.  Destroys: AX
ENTRY reserved_entry
  EXIT
END_ENTRY
