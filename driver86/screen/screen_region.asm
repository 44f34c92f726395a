; Screen regions (entries 49-51): plain byte copies between the frame buffer
; and the start of the ScratchBuffer, in device pixels and rows (no zoom,
; origin, clip window or write mode). Nothing is written while no
; ScratchBuffer is held.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

; The rows of a region copied, a word at a time, the odd byte last.
; In:  DS:SI = the first source byte, ES:DI = the first destination byte,
;      AX = bytes a row, DX = rows (1 or more), BX = from a source row's
;      end to the next, BP = from a destination row's end to the next
; Destroys: CX, DX, SI, DI, flags
region_copy:
  mov cx, ax
  shr cx, 1
  rep movsw
  adc cx, cx
  rep movsb
  add si, bx
  add di, bp
  dec dx
  jnz region_copy
  ret

; One axis of save_region's cut to the screen: reversed corners or corners
; that miss it leave nothing.
; In:  AX = v1, CX = v2, BX = the screen's last pixel or row
; Out: CF clear: AX = v1 cut to 0 or more, CX = v2 cut to BX at most; CF
;      set: nothing
; Destroys: flags
region_cut:
  cmp ax, cx
  jg .none
  test cx, cx
  js .none
  cmp ax, bx
  jg .none
  test ax, ax
  jns .low
  xor ax, ax
.low:
  cmp cx, bx
  jle .high
  mov cx, bx
.high:
  clc
  ret
.none:
  stc
  ret

; mcga::save_region (screen/screen_region.cpp)
; Entry 49. In: [arg_x1], [arg_y1], [arg_x2], [arg_y2] device pixels.
; The record is marked saved (and the ScratchBuffer its region's) before
; anything is tested; corners off the screen are cut to it, reversed corners
; or corners that miss it save an empty region, and the rows stop where the
; buffer is full. The region widens to the whole bytes of columns
; 8 (x1 div 8) .. 8 (x2 div 8) + 7.
; Destroys: AX, BX, CX, DX, ES
ENTRY save_region
  mov ax, [driver_state + DS_scratch_segment]
  test ax, ax
  jz .done
  mov es, ax
  mov al, SCRATCH_USE_SAVED_REGION  ; 1, the saved mark too
  mov [driver_state + DS_region_saved], al
  mov [driver_state + DS_scratch_use], al
  xor ax, ax
  mov [driver_state + DS_region_address], ax
  mov [driver_state + DS_region_bytes_per_row], ax
  mov [driver_state + DS_region_rows], ax
  ; cut to the screen: x1 at least 0, x2 at most 639, the same for y
  mov ax, [arg_y1]
  mov cx, [arg_y2]
  mov bx, SCREEN_MAX_Y
  call region_cut
  jc .done
  mov dx, cx
  push ax                       ; y1
  mov ax, [arg_x1]
  mov cx, [arg_x2]
  mov bx, SCREEN_MAX_X
  call region_cut
  pop bx                        ; bx = y1, dx = y2
  jc .done
  shr ax, 1
  shr ax, 1
  shr ax, 1                     ; ax = first byte of the row
  shr cx, 1
  shr cx, 1
  shr cx, 1
  sub cx, ax
  inc cx                        ; cx = bytes per row, 1..80
  mov [driver_state + DS_region_bytes_per_row], cx
  sub dx, bx
  inc dx                        ; dx = rows, 1..480
  shl bx, 1
  add ax, [row_offset + bx]
  mov [driver_state + DS_region_address], ax
  xchg ax, si                   ; si = the region's top-left byte
  push dx
  mov ax, SCRATCH_BYTES
  xor dx, dx
  div cx                        ; ax = the rows the buffer holds
  pop dx
  cmp dx, ax
  jbe .rows
  xchg ax, dx
.rows:
  mov [driver_state + DS_region_rows], dx
  xor di, di                    ; es:di = the ScratchBuffer's start
  mov bx, BYTES_PER_ROW
  sub bx, cx                    ; bx = from a row's end to the next row
  xchg ax, cx                   ; ax = bytes per row
  push bp
  xor bp, bp
  push ds
  mov cx, FRAME_BUFFER_SEGMENT
  mov ds, cx
  call region_copy
  pop ds
  pop bp
.done:
  EXIT
END_ENTRY

; mcga::restore_region (screen/screen_region.cpp)
; Entry 50. Writes the saved region back once, and only while the
; ScratchBuffer still holds it: not after it was given back or written by
; another use.
; Destroys: AX, BX, CX, DX, ES
ENTRY restore_region
  xor ax, ax
  xchg al, [driver_state + DS_region_saved]  ; the region is written back once
  test al, al
  jz .done
  mov cx, [driver_state + DS_scratch_segment]
  jcxz .done
  cmp byte [driver_state + DS_scratch_use], SCRATCH_USE_SAVED_REGION
  jne .done
  mov dx, [driver_state + DS_region_rows]
  test dx, dx
  jz .done
  mov ax, FRAME_BUFFER_SEGMENT
  mov es, ax
  mov di, [driver_state + DS_region_address]
  mov ax, [driver_state + DS_region_bytes_per_row]
  push bp
  mov bp, BYTES_PER_ROW
  sub bp, ax
  xor bx, bx
  push ds
  xor si, si
  mov ds, cx                    ; ds:si = the saved bytes
  call region_copy
  pop ds
  pop bp
.done:
  EXIT
END_ENTRY

; mcga::capture_rows (screen/screen_region.cpp)
; Entry 51. In: [arg_first_row], [arg_row_count], [arg_descriptor] far.
; The descriptor gets the ScratchBuffer's address (0000:0000 when there is
; none) and 80. Then the first 80 n bytes of the buffer, n = row_count cut
; to 0..204, are cleared and the requested rows that lie on the screen are
; copied to their places; the others stay zero.
; Destroys: AX, BX, CX, DX, ES
ENTRY capture_rows
  les di, [arg_descriptor]       ; byte writes: the offsets wrap within the segment
  mov si, driver_state + DS_scratch_buffer
  movsb
  movsb
  movsb
  movsb                         ; the ScratchBuffer's offset and segment
  mov al, BYTES_PER_ROW
  stosb
  mov al, 0
  stosb
  mov ax, [driver_state + DS_scratch_segment]
  test ax, ax
  jz .done
  mov es, ax
  mov cx, [arg_row_count]
  test cx, cx
  jle .done
  cmp cx, MAX_CAPTURED_ROWS
  jle .count
  mov cx, MAX_CAPTURED_ROWS
.count:
  mov byte [driver_state + DS_scratch_use], SCRATCH_USE_CAPTURED_ROWS
  mov si, cx                    ; si = n
  ; the rows first .. first + n - 1 that lie on the screen
  xor ax, ax                    ; ax = from - first
  cwd                           ; dx = rows to copy
  mov bx, [arg_first_row]
  cmp bx, SCREEN_MAX_Y
  jg .fill                      ; none
  lea dx, [bx + si - 1]         ; dx = last row, no wrap below 480
  cmp dx, SCREEN_MAX_Y
  jle .last
  mov dx, SCREEN_MAX_Y
.last:
  test bx, bx
  jns .from
  sub ax, bx
  xor bx, bx                    ; from = 0
.from:
  sub dx, bx
  inc dx                        ; dx = rows to copy, at most 204
  jg .fill
  xor ax, ax                    ; none
  cwd
.fill:
  ; the copy's bytes are cleared only where no row is copied: before the
  ; first copied row and after the last, the same bytes in the end
  mov cl, BYTES_PER_ROW / 2
  mul cl                        ; ax = words before the copied rows (from - first < 204)
  xchg ax, dx
  mul cl                        ; ax = words copied
  xchg ax, si
  mul cl                        ; ax = the words of n rows
  sub ax, si
  sub ax, dx
  push ax                       ; the words after the copied rows
  mov cx, dx
  mov di, [driver_state + DS_scratch_buffer]
  xor ax, ax
  rep stosw
  mov cx, si
  jcxz .tail
  shl bx, 1
  mov si, [row_offset + bx]     ; si = row `from`
  push ds
  mov ax, FRAME_BUFFER_SEGMENT
  mov ds, ax
  rep movsw
  pop ds
  xor ax, ax
.tail:
  pop cx
  rep stosw
.done:
  EXIT
END_ENTRY
