; The point and pixel primitive, and the frame-buffer tables it shares
; with the other rasterisers (row_offset, the edge and pixel masks).
; Device coordinates: callers have clipped and mapped.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
row_offset:                     ; row_offset[y] = 80 y, 480 words
  EMIT_ROW_OFFSET
  EMIT_MASKS
section image

FRAME_BUFFER_SEGMENT equ 0xA000

; point_byte: the byte and the pixel mask of a point, for point_raster.
; In:  CX = device x, DX = device y (on the screen)
; Out: ES:BX = the byte of (x, y), AL = the single-pixel mask of x mod 8
; Destroys: AH, flags
point_byte:
  mov bx, dx
  shl bx, 1
  mov ax, [row_offset + bx]     ; ax = row offset
  mov bx, cx
  shr bx, 1
  shr bx, 1
  shr bx, 1
  add bx, ax                    ; bx = row offset + x / 8
  mov ax, FRAME_BUFFER_SEGMENT
  mov es, ax
  mov ax, bx
  mov bx, cx
  and bx, 7
  mov bl, [pixel_mask + bx]     ; bl = pixel mask
  xchg ax, bx                   ; bx = byte offset, al = mask
  ret

; mcga::point_raster (raster/point.h), OR and XOR variants
; In:  CX = device x, DX = device y (on the screen)
; Out: the single-pixel mask of x mod 8 combined into the byte of (x, y)
; Destroys: AX, BX, ES, flags
%macro POINT_BODY 1
  call point_byte
  %1 [es:bx], al
  ret
%endmacro
RASTER_OP point
RASTER_VARIANTS point, POINT_BODY
