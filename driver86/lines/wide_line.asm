; Wide lines (lines/wide_line.cpp): a band of a given width between two
; points, as its outline or filled, with square or round ends. Outlines
; are four lines through do_line; axis-aligned bands are one rectangle
; (do_fill_rect); bands at 45 degrees are parallel lines (do_line); bands
; in any other direction are filled through the SpanTable (span_fill.asm).
; Round ends are filled circles of radius width div 2 (width made odd) at
; (x2, y2), then at (x1, y1), through do_circle, from a radius of 2 on.
; The current position ends at (x2, y2) whatever is drawn.
;
; Nothing is drawn for an empty clip window, a band the 16-bit arithmetic
; cannot hold (wide_band), a slanted band whose corners' box misses the
; window or lies below its last row on the screen, or a general band to be
; filled without a table.
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

WIDE_STYLE_OUTLINE    equ 0
WIDE_STYLE_ROUND_ENDS equ 2

; The diagonal fill's words: the span fill's corner words, as the two
; fills never run in one call (a band is either diagonal or general).
wl_gx equ sf_q                  ; the offset's signs
wl_gy equ sf_q + 2
wl_px equ sf_q + 4              ; gx k, gy k (or their negations)
wl_py equ sf_q + 6
wl_k  equ sf_q + 8

; rejected (lines/wide_line.cpp): a slanted band whose corners' box misses
; the clip window, or lies wholly below the table's last row.
; In:  wl_p
; Out: CF set when rejected
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
wide_rejected:
  mov ax, [wl_p]                ; ax = xlo, bx = xhi, cx = ylo, dx = yhi
  mov bx, ax
  mov cx, [wl_p + 2]
  mov dx, cx
  mov si, wl_p + 4
.corner:
  mov di, [si]
  cmp di, ax
  jge .x_not_low
  mov ax, di
.x_not_low:
  cmp di, bx
  jle .x_not_high
  mov bx, di
.x_not_high:
  mov di, [si + 2]
  cmp di, cx
  jge .y_not_low
  mov cx, di
.y_not_low:
  cmp di, dx
  jle .y_not_high
  mov dx, di
.y_not_high:
  add si, 4
  cmp si, wl_p + 16
  jb .corner
  cmp ax, [driver_state + DS_clip_xmax]
  jg .rejected
  cmp bx, [driver_state + DS_clip_xmin]
  jl .rejected
  cmp dx, [driver_state + DS_clip_ymin]
  jl .rejected
  ; span_unit(ylo) > the last span row: span_unit(ylo) - clip_ymin >= rows
  mov ax, cx
  mov si, [driver_state + DS_clip_ymin]
  call span_unit
  cwd
  mov cx, ax
  mov di, dx                    ; di:cx = span_unit(ylo)
  mov ax, si
  cwd
  sub cx, ax
  sbb di, dx                    ; di:cx = t
  call span_rows                ; dx:ax = rows
  cmp di, dx
  jl .kept
  jg .rejected
  cmp cx, ax
  jb .kept
.rejected:
  stc
  ret
.kept:
  clc
  ret

; outline (lines/wide_line.cpp): p0-p1, p0-p2, p3-p1, p3-p2 through do_line.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
wide_outline:
  mov di, wl_p
  call .from
  mov di, wl_p + 12
.from:                          ; the corner at DI to p1, then to p2
  push di
  mov cx, [wl_p + 4]
  mov dx, [wl_p + 6]
  call .line
  pop di
  mov cx, [wl_p + 8]
  mov dx, [wl_p + 10]
.line:
  mov ax, [di]
  mov bx, [di + 2]
  jmp do_line

; fill_diagonal (lines/wide_line.cpp): 4a + 1 parallel lines covering every
; diagonal of pixels up to 2a steps either side of the centre line; with
; a = 0 the centre line five times. (gx, gy) = the offset's signs, (sx, sy)
; = -(gx, gy); for k = a down to 1 (once for a = 0), (px, py) = k (gx, gy):
;   (x1 - px, y1 - py - sy) - (x2 - px - sx, y2 - py)
;   (x1 - px, y1 - py)      - (x2 - px, y2 - py)
;   (x1 + px + sx, y1 + py) - (x2 + px, y2 + py + sy)
;   (x1 + px, y1 + py)      - (x2 + px, y2 + py)
; then the centre line. 16-bit wrapping sums. The offset of a diagonal
; band is (+-a, +-a), so (px, py) starts at (ox, oy) and is 0 after the
; last k; wl_px and wl_py hold -(px, py) for the first two lines of a k.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
wide_fill_diagonal:
  mov ax, [wl_ox]
  mov [wl_px], ax
  cwd                           ; gx = sign(ox): the sign word, moved up by
  neg ax                        ; one when ox is not 0
  adc dx, dx
  mov [wl_gx], dx
  mov ax, [wl_oy]
  mov [wl_py], ax
  cwd
  neg ax
  adc dx, dx
  mov [wl_gy], dx
  mov ax, [wl_a]
  mov [wl_k], ax
.lines:
  neg word [wl_px]              ; -(px, py)
  neg word [wl_py]
  xor ax, ax                    ; (x1 - px, y1 - py + gy) - (x2 - px + gx, y2 - py)
  mov bx, [wl_gy]
  mov cx, [wl_gx]
  cwd
  call .shifted
  call .plain                   ; (x1 - px, y1 - py) - (x2 - px, y2 - py)
  neg word [wl_px]              ; (px, py)
  neg word [wl_py]
  mov ax, [wl_gx]               ; (x1 + px - gx, y1 + py) - (x2 + px, y2 + py - gy)
  neg ax
  xor bx, bx
  xor cx, cx
  mov dx, [wl_gy]
  neg dx
  call .shifted
  call .plain                   ; (x1 + px, y1 + py) - (x2 + px, y2 + py)
  mov ax, [wl_gx]               ; k - 1: (px, py) move back by (gx, gy)
  sub [wl_px], ax
  mov ax, [wl_gy]
  sub [wl_py], ax
  dec word [wl_k]
  jg .lines
.plain:                         ; (then the centre line: (px, py) = 0)
  xor ax, ax
  xor bx, bx
  xor cx, cx
  cwd
; do_line from (x1 + px + AX, y1 + py + BX) to (x2 + px + CX, y2 + py + DX).
.shifted:
  mov si, [wl_px]
  mov di, [wl_py]
  add ax, si
  add ax, [wl_x1]
  add bx, di
  add bx, [wl_y1]
  add cx, si
  add cx, [wl_x2]
  add dx, di
  add dx, [wl_y2]
  jmp do_line

; draw_band (lines/wide_line.cpp): the band of wl_x1 .. wl_y2, wl_width in
; the style wl_style; the current position is left to the caller.
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
wide_draw_band:
  mov ax, [driver_state + DS_clip_xmin]
  cmp ax, [driver_state + DS_clip_xmax]
  jg .done
  mov ax, [driver_state + DS_clip_ymin]
  cmp ax, [driver_state + DS_clip_ymax]
  jg .done
  call wide_band
  jc .done
  cmp byte [wl_kind], WIDE_KIND_VERTICAL
  jbe .axis
  call wide_rejected
  jc .done
  cmp byte [wl_style], WIDE_STYLE_OUTLINE
  je .outline
  cmp byte [wl_kind], WIDE_KIND_DIAGONAL
  je .diagonal
  call fill_band_spans
  jnc .ends                     ; no table: no round ends either
  ret
.diagonal:
  call wide_fill_diagonal
  jmp .ends
.outline:
  jmp wide_outline
.axis:
  cmp byte [wl_style], WIDE_STYLE_OUTLINE
  je .outline
  mov ax, [wl_p]                ; the box of p[0] and p[3]
  mov cx, [wl_p + 12]
  cmp ax, cx
  jle .x_ordered
  xchg ax, cx
.x_ordered:
  mov bx, [wl_p + 2]
  mov dx, [wl_p + 14]
  cmp bx, dx
  jle .y_ordered
  xchg bx, dx
.y_ordered:
  call do_fill_rect
.ends:
  cmp byte [wl_style], WIDE_STYLE_ROUND_ENDS
  jne .done
  cmp word [wl_h], 2
  jl .done
  mov ax, [wl_x2]
  mov bx, [wl_y2]
  call .disc
  mov ax, [wl_x1]
  mov bx, [wl_y1]
.disc:                          ; the filled circle of radius h at (AX, BX)
  mov cx, [wl_h]
  mov dx, cx
  mov si, 1
  jmp do_circle
.done:
  ret

; mcga::wide_line (lines/wide_line.cpp), the routine other families call.
; In:  AX = x1, BX = y1, CX = x2, DX = y2 (world), SI = width, DI = style
;      (the C++ parameter order; only the low byte of style is tested: 0
;      outline, 2 filled with round ends, anything else square ends)
; Out: the band drawn; the current position at (x2, y2)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags (keeps BP, DS)
do_wide_line:
  mov [wl_x1], ax
  mov [wl_y1], bx
  mov [wl_x2], cx
  mov [wl_y2], dx
  mov [wl_width], si
  mov ax, di
  mov [wl_style], al
  call wide_draw_band
  mov ax, [wl_x2]
  mov [driver_state + DS_current_x], ax
  mov ax, [wl_y2]
  mov [driver_state + DS_current_y], ax
  ret

; mcga::wide_line (lines/wide_line.cpp)
; Entry 41. In: [arg_x1], [arg_y1], [arg_x2], [arg_y2] world, [arg_width],
; [arg_style]. Destroys: AX, BX, CX, DX, ES
ENTRY wide_line
  mov ax, [arg_x1]
  mov bx, [arg_y1]
  mov cx, [arg_x2]
  mov dx, [arg_y2]
  mov si, [arg_width]
  mov di, [arg_style]
  call do_wide_line
  EXIT
END_ENTRY

; mcga::wide_line_rel (lines/wide_line.cpp): from the current position P to
; P + (dx, dy), 16-bit wrapping sums.
; Entry 42. In: [arg_dx], [arg_dy], [arg_width], [arg_style].
; Destroys: AX, BX, CX, DX, ES
ENTRY wide_line_rel
  mov ax, [driver_state + DS_current_x]
  mov bx, [driver_state + DS_current_y]
  mov cx, ax
  add cx, [arg_dx]
  mov dx, bx
  add dx, [arg_dy]
  mov si, [arg_width]
  mov di, [arg_style]
  call do_wide_line
  EXIT
END_ENTRY
