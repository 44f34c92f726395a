; The solid and dashed line rasterisers (raster/line_raster.h and
; raster/line_walk.h): device pixels, both end points included, the pixels
; the same as the C++ build's for any 16-bit end points.
;
; A front end, the same for both write modes and both pens, sorts a line
; into its shape (span, column, walk along x or along y, or a line with an
; end off the screen, cut to the screen) and works out the registers of
; that shape's loop; the loops on the screen are raster variants
; (RASTER_VARIANTS), so they never test the write mode; the walk of a cut
; line, kept single for its size, takes the mode as a flag. The fronts save
; BP and DS; a loop may leave DS on the frame buffer, the front restores it.
;
; The walks keep the decision in carry form, w = d + 0xFFFF - inc with inc
; the increment without a minor step: `add w, inc` carries exactly when
; d > 0 (Bresenham's test), and the minor step then takes the other
; increment off with one `sub`. A walk along x starts with w = 0xFFFF - a,
; along y with w = 0xFFFF - e. 2a + 2e < 65536 holds on the screen.
;
; Clocks are counted by the published 8086 timings (DS on the frame buffer,
; so no segment override in the loops).
;
; DS is the driver's data and DF is clear while an entry runs; ES is free.

cpu 8086                        ; NASM refuses any later instruction here

section data
line_a:           dw 0            ; abs (x2 - x1) (walks along y and cut lines)
line_e:           dw 0            ; abs (y2 - y1) (cut lines)
line_end:         dw 0            ; offset of the end pixel (walks along y)
line_end_mask:    db 0            ; and its mask
line_pen:         db 0            ; 0 solid, 1 dashed
dash_patterns:    db DASH_BYTE_PATTERN_0, DASH_BYTE_PATTERN_1, DASH_BYTE_PATTERN_2, DASH_BYTE_PATTERN_3
cut_s_neg:        db 0            ; 1 when the minor axis steps by -1
cut_m0:           dw 0            ; the start of a cut line: its major coordinate
cut_n0:           dw 0            ;   and its minor one
cut_major:        dw 0            ; its length along the major axis
cut_minor:        dw 0            ; and along the minor one
cut_lo:           dw 0            ; the steps of the walk on the screen's
cut_hi:           dw 0            ;   major range
cut_kb:           dw 0            ; a step whose minor count is below this is before the screen
cut_kp:           dw 0            ; one whose count is above this is past it
cut_first:        dw 0
cut_count:        dw 0
cut_d:            dd 0            ; the decision at the first step on the screen
cut_inc_straight: dd 0            ; 32-bit increments of a cut walk
cut_inc_diag:     dd 0
section image

; ---------------------------------------------------------------- the loops
; Each is entered with ES = the frame buffer and may set DS to it.

; A span of one row (mcga::write_span).
; In:  DI = byte of the first pixel, AL = mask of a partial first byte (0:
;      none), AH = mask of the last byte (0: the first byte holds the span),
;      CX = whole bytes between them
; Destroys: AX, BX, CX, DI, DS, flags
%macro SPAN_BODY 1
  push es
  pop ds
  test al, al
  jz .whole
  %1 [di], al
  test ah, ah
  jz .done
  inc di
.whole:
  jcxz .last
 %ifidn %1, or
  mov bl, ah
  mov ax, 0xFFFF
  shr cx, 1
  rep stosw                     ; 9 + 10 a word
  jnc .even
  stosb
.even:
  mov ah, bl
 %else
  shr cx, 1
  jnc .words
  not byte [di]
  inc di
.words:
  jcxz .last
.word:
  not word [di]                 ; 21 + 2 + 2 + 17 = 42 clocks a word
  inc di
  inc di
  loop .word
 %endif
.last:
  %1 [di], ah
.done:
  ret
%endmacro
RASTER_OP line_span
RASTER_VARIANTS line_span, SPAN_BODY

; A column (line_walk::column): CX >= 1 bytes down from DI, mask AL. The
; eight rows of a pass are unrolled; the pass is entered at the row that
; leaves CX mod 8 rows for the first.
; Destroys: BX, CX, DI, DS, flags
%macro COLUMN_BODY 1
  push es
  pop ds
  mov bx, cx
  neg bx
  and bx, 7
  shl bx, 1                     ; bx = 2 x the rows of the first pass skipped
  add cx, 7
  shr cx, 1
  shr cx, 1
  shr cx, 1                     ; cx = passes
  push word [cs:bx + .rows_from]
  mov bx, BYTES_PER_ROW
  ret
%assign K 0
%rep 8
.r%[K]:
  %1 [di], al                   ; 16 + 5
  add di, bx                    ; 3
  %assign K K + 1
%endrep
  loop .r0                      ; 24 clocks a row, 17 a pass
  ret
.rows_from:
  dw .r0, .r1, .r2, .r3, .r4, .r5, .r6, .r7
%endmacro
RASTER_OP line_column
RASTER_VARIANTS line_column, COLUMN_BODY

; A walk along x to the right (line_walk::along_x, solid or dashed, and
; line_walk::diagonal: with a = e it steps y at every pixel, the pixels of
; the diagonal), a >= e, of a + 1 pixels from bit b of byte DI, solid or
; dashed by the byte pattern in AL (0xFF solid; dashed, the pattern whose
; bit 0 has the phase of bit 0 of the line's bytes: the dashes repeat
; every four pixels, so every byte of the walk has the same one).
; The pixels of one byte and row are gathered in AH and the byte, ANDed
; with the pattern, written once: at a step of y and after the byte's last
; bit. The eight bits of a byte are unrolled with fixed masks and the byte
; count tested once a byte; the walk enters at bit b. The pixels after the
; last whole byte (or a line within its first byte) go through a loop that
; shifts the mask in BL, BH counting them.
; In:  DI = byte of the first pixel, AH = its mask, AL = the byte pattern,
;      BP = b, CX = a, SI = 2e, DX = row step (80 or -80)
; Destroys: AX, BX, CX, DI, BP, DS, flags
%macro WALK_X_BODY 1
  push es
  pop ds
  mov bx, bp
  add bx, cx
  sub bx, 7                     ; bx = pixels after the first byte
  jl .in_byte
  push bx
  shl bp, 1
  push word [cs:bp + .bytes_from]
  shr bx, 1
  shr bx, 1
  shr bx, 1
  inc bx                        ; bx = bytes: the first and the whole ones
  xor ah, ah                    ; ah = pixels of this byte and row
.set:
  mov bp, cx
  not bp                        ; bp = 0xFFFF - a
  shl cx, 1                     ; cx = 2a
  ret                           ; into the byte at bit b, or the last pixels
%assign K 0
%rep 7
  %assign M 0x80 >> K
  %assign K1 K + 1
.p%[K]:
  or ah, M                      ; 4
  add bp, si                    ; 3
  jnc .p%[K1]                   ; 16 (4 + 3 + 21 + 3 + 3 + 3 at a step of y)
  and ah, al
  %1 [di], ah
  xor ah, ah
  add di, dx
  sub bp, cx
  %assign K K + 1
%endrep
.p7:
  or ah, 1
  and ah, al
  %1 [di], ah                   ; the byte's last bit: 3 + 21 + 3
  xor ah, ah
  add bp, si
  jnc .next
  add di, dx
  sub bp, cx
.next:
  inc di
  dec bx
  jnz .p0                       ; 2 + 2 + 16 a byte
  pop bx
  and bx, 7
  jz .done
  mov bh, bl                    ; bh = pixels left
  mov bl, 0x80
  jmp .tail
.in_byte:
  mov bh, cl
  inc bh                        ; bh = a + 1 pixels
  mov bl, ah
  xor ah, ah
  call .set
.tail:                          ; bh pixels from the mask in bl
  or ah, bl                     ; 3
  dec bh                        ; 3
  jz .last                      ; 4
  shr bl, 1                     ; 2
  add bp, si                    ; 3
  jnc .tail                     ; 16: 31 clocks a pixel
  and ah, al
  %1 [di], ah
  xor ah, ah
  add di, dx
  sub bp, cx
  jmp .tail
.last:
  and ah, al
  %1 [di], ah
.done:
  ret
.bytes_from:
  dw .p0, .p1, .p2, .p3, .p4, .p5, .p6, .p7
%endmacro
RASTER_OP line_walk_x
RASTER_VARIANTS line_walk_x, WALK_X_BODY

; A solid walk along y (line_walk::along_y), e > a > 0, of e + 1 pixels,
; x going right, down or up by the row step: a loop per bit position
; writes the column with its fixed mask until the decision steps x, then
; falls into the next position's loop (the byte moves after the last one);
; only the a steps of x are counted. The last run goes to the end offset,
; its rows counted once (one division a line). A line whose x goes left as
; y goes down is walked up from its bottom end, a tie then stepping x: the
; same pixels as from the top.
; In:  DI = byte of the first pixel, BX = 2b, SI = 2a, CX = 2e,
;      BP = 0xFFFF - e down, 0x10000 - e up, AX = row step (80 or -80);
;      line_a = a, line_end = byte of the end pixel, line_end_mask its mask
; Destroys: AX, BX, CX, DX, SI, DI, BP, DS, flags
%macro WALK_Y_BODY 1
  mov dx, [line_a]              ; dx = a
  push word [line_end]
  push word [cs:bx + .rows_from]
  mov bx, ax                    ; bx = row step
  mov al, [line_end_mask]       ; the mask of the last run
  push es
  pop ds
  ret                           ; into the loop of bit b
%assign K 0
%rep 8
  %assign M 0x80 >> K
.y%[K]:
  %1 byte [di], M               ; 17 + 5
  add di, bx                    ; 3
  add bp, si                    ; 3
  jnc .y%[K]                    ; 16: 44 clocks a row
  sub bp, cx                    ; a step of x: 4 + 3 + 2 + 4 = 13 more
 %if K == 7
  inc di
  dec dx
  jnz .y0
  jmp .last
 %else
  dec dx
  jz .last
 %endif
 %if K == 3
  jmp .y4
.last:                          ; no step of x left: the run to the end
  mov si, ax
  pop ax
  sub ax, di                    ; down: the run from here to the end
  jnc .run
  add di, ax                    ; up: from the end, its top
  neg ax
.run:
  xor dx, dx
  mov bx, BYTES_PER_ROW
  div bx
  inc ax
  mov cx, ax                    ; cx = rows of the last run
  mov ax, si
  jmp line_column_%1
 %endif
 %assign K K + 1
%endrep
.rows_from:
  dw .y0, .y1, .y2, .y3, .y4, .y5, .y6, .y7
%endmacro
RASTER_OP line_walk_y
RASTER_VARIANTS line_walk_y, WALK_Y_BODY

; A dashed walk along y (line_walk::dashed_along_y), e > a >= 0, of
; e + 1 rows, x going right, down or up by the row step: four rows a pass
; with the slots on, on, off, off fixed, entered at the slot s of the first
; row. A last pass may end after the line's last row (its rows past the
; end are off: it only moves on), or the line ends with one row at slot 0.
; A line whose x goes left as y goes down is walked up from its bottom
; end, a tie then stepping x, its first row at the slot (1 - e) mod 4 (the
; phases read backwards: on, on, off, off from the top).
; In:  DI = byte of the first pixel, AL = its mask, BX = row step (80 or
;      -80), BP = 0xFFFF - e down, 0x10000 - e up, DX = passes (>= 1),
;      AH = 1 when a row at slot 0 follows the last pass, else 0; SI = 2s;
;      line_a = a, line_e = e
; Destroys: AX, CX, DX, SI, DI, BP, DS, flags
%macro DASH_ROW 2                 ; op, drawn
  %if %2
  %1 [di], al
  %endif
  add di, bx
  add bp, si
  jnc %%same
  ror al, 1
  adc di, 0
  sub bp, cx
%%same:
%endmacro
%macro DASH_Y_BODY 1
  push word [cs:si + .from]
  mov si, [line_a]
  shl si, 1                     ; si = 2a
  mov cx, [line_e]
  shl cx, 1                     ; cx = 2e
  push es
  pop ds
  ret                           ; into the pass at slot s, or the rest
.s0:
  DASH_ROW %1, 1
.s1:
  DASH_ROW %1, 1
.s2:
  DASH_ROW %1, 0
.s3:
  DASH_ROW %1, 0
  dec dx
  jnz .s0
  test ah, ah
  jz .done
  %1 [di], al                   ; a last row at slot 0
.done:
  ret
.from:
  dw .s0, .s1, .s2, .s3
%endmacro
RASTER_OP dash_walk_y
RASTER_VARIANTS dash_walk_y, DASH_Y_BODY

; The walk of a line cut to the screen (line_detail::walk_x_major and
; walk_y_major), with its 32-bit decision; solid or dashed by the pen, in
; either write mode and along either axis by the flags in BL (tested per
; pixel: a cut line has no unrolled loop).
; In:  DI = byte of the first pixel on the screen, AL = its mask, CX = pixels
;      (>= 1), DX:BP = decision, AH = dash phase (0 when solid), BH = 1
;      dashed, 0 solid; BL = CUT_XOR (XOR mode) + CUT_Y (along y) +
;      CUT_LEFT (along y, x going left; no meaning along x); SI = row
;      step (80 or -80) along x; cut_inc_straight, cut_inc_diag;
;      DS = the driver's data
; Destroys: AX, CX, DX, DI, BP, flags
CUT_XOR  equ 1                  ; = WRITE_MODE_XOR, and WRITE_MODE_OR is 0
CUT_Y    equ 2
CUT_LEFT equ 4
cut_walk:
.pixel:
  test ah, 2
  jnz .off
  test bl, CUT_XOR
  jnz .xor
  or [es:di], al
  jmp .off
.xor:
  xor [es:di], al
.off:
  add ah, bh
  dec cx
  jz .done
  test bl, CUT_Y                ; the major step
  jz .major_x
  add di, BYTES_PER_ROW
  jmp .decide
.major_x:
  ror al, 1                     ; cf = the mask wrapped to the next byte
  adc di, 0
.decide:
  test dx, dx
  js .straight
  jnz .diagonal
  test bp, bp
  jz .straight
.diagonal:
  add bp, [cut_inc_diag]
  adc dx, [cut_inc_diag + 2]
  test bl, CUT_Y                ; and the minor one
  jz .minor_y
  test bl, CUT_LEFT
  jnz .left
  ror al, 1
  adc di, 0
  jmp .pixel
.left:
  rol al, 1                     ; cf = the mask wrapped to the byte before
  sbb di, 0
  jmp .pixel
.minor_y:
  add di, si
  jmp .pixel
.straight:
  add bp, [cut_inc_straight]
  adc dx, [cut_inc_straight + 2]
  jmp .pixel
.done:
  ret

; ---------------------------------------------------------------- fronts

; The byte and mask of a pixel.
; In:  AX = x, BX = y (on the screen)
; Out: DI = byte, AL = mask, BX = b = x mod 8.  Destroys: AX, flags
line_start:
  mov di, bx
  shl di, 1
  mov di, [row_offset + di]
  mov bx, ax
  shr ax, 1
  shr ax, 1
  shr ax, 1
  add di, ax
  and bx, 7
  mov al, [pixel_mask + bx]
  ret

; mcga::solid_line_raster (raster/line_raster.h), in the write mode in force
; In:  AX = x1, BX = y1, CX = x2, DX = y2, device pixels (any 16-bit values:
;      the pixels of the line on the screen are drawn)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
solid_line_raster:
  push bp
  push ds
  mov si, FRAME_BUFFER_SEGMENT
  mov es, si
  cmp bx, dx
  je line_horizontal
  cmp ax, cx
  je line_vertical
  mov byte [line_pen], 0
  jmp line_front

; mcga::dashed_line_raster (raster/line_raster.h), in the write mode in force
; In:  AX = x1, BX = y1, CX = x2, DX = y2, device pixels (any 16-bit values)
; Destroys: AX, BX, CX, DX, SI, DI, ES, flags
dashed_line_raster:
  push bp
  push ds
  mov si, FRAME_BUFFER_SEGMENT
  mov es, si
  mov byte [line_pen], 1
; The part of both fronts after the solid one's spans and columns: a line
; with an end off the screen is cut; else the walk along x (a >= e: a
; diagonal steps y at every pixel) or a walk along y.
line_front:
  cmp ax, SCREEN_WIDTH
  jae .cut
  cmp cx, SCREEN_WIDTH
  jae .cut
  cmp bx, SCREEN_HEIGHT
  jae .cut
  cmp dx, SCREEN_HEIGHT
  jae .cut
  ; from the top end first: the start of a walk along y
  mov si, cx
  sub si, ax                    ; si = x2 - x1
  mov bp, dx
  sub bp, bx                    ; bp = y2 - y1
  jns .down
  xchg ax, cx
  xchg bx, dx
  neg si
  neg bp
.down:                          ; bp = e
  mov di, si
  test di, di
  jns .a
  neg di
.a:                             ; di = a
  cmp di, bp
  jb .along_y
  ; along x
.along_x:                       ; from the left end
  test si, si
  jns .right
  mov ax, cx
  mov bx, dx                    ; the other end, y going up
  mov dx, -BYTES_PER_ROW
  jmp .x_set
.right:
  mov dx, BYTES_PER_ROW
.x_set:
  mov cx, di                    ; cx = a
  mov si, bp
  shl si, 1                     ; si = 2e
  call line_start
  mov ah, al                    ; ah = the first pixel's mask
  mov al, 0xFF                  ; solid
  mov bp, bx                    ; bp = b
  cmp byte [line_pen], 0
  je .x_go
  ; dashed: the byte pattern with the phase (8 - b) mod 4 at bit 0
  neg bx
  and bx, 3
  mov al, [dash_patterns + bx]
.x_go:
  CALL_RASTER line_walk_x
  jmp line_return
.along_y:                       ; from the top end
  mov [line_a], di
  mov [line_e], bp
  not bp                        ; bp = 0xFFFF - e
  mov di, BYTES_PER_ROW
  test si, si
  jns .y_down
  xchg ax, cx                   ; x going left: from the bottom end up
  xchg bx, dx
  neg di
  inc bp                        ; up: a tie steps x
.y_down:
  push di                       ; the row step
  cmp byte [line_pen], 0
  jne .dash_y
  push ax
  push bx
  mov ax, cx
  mov bx, dx
  call line_start
  mov [line_end], di            ; the end's byte
  mov [line_end_mask], al       ; and mask
  pop bx
  pop ax
  call line_start
  shl bx, 1                     ; bx = 2b
  pop ax                        ; ax = row step
  mov si, [raster_ops]
  mov dx, [si + RASTER_line_walk_y]
  mov si, [line_a]
  shl si, 1                     ; si = 2a
  mov cx, [line_e]
  shl cx, 1                     ; cx = 2e
  call dx
  jmp line_return
.dash_y:
  call line_start
  pop bx                        ; bx = row step
  mov dx, [line_e]
  xor cx, cx                    ; cx = s: 0 down,
  test bx, bx
  jns .dy_s
  inc cx
  sub cx, dx
  and cx, 3                     ;   (1 - e) mod 4 up
.dy_s:
  inc dx                        ; dx = rows
  add dx, cx                    ; the rows from slot 0 of the first pass
  mov ah, dl
  and ah, 3
  cmp ah, 1
  je .dy_p
  mov ah, 0                     ; 0, 2 or 3 rows after the whole passes: a
  add dx, 3                     ;   pass more for 2 or 3 (n + s >= 2)
.dy_p:
  shr dx, 1
  shr dx, 1                     ; dx = passes
  shl cx, 1
  mov si, cx                    ; si = 2s
  mov cx, bx
  mov bx, [raster_ops]
  mov bx, [bx + RASTER_dash_walk_y]
  xchg bx, cx                   ; bx = row step, cx = the walk
  call cx
  jmp line_return
.cut:
  call line_cut
  jmp line_return

; The end of both fronts.
line_return:
  pop ds
  pop bp
  ret

; A horizontal line (y1 = y2), either order, cut to the screen.
; In: AX, CX = the ends' x, BX = y; [sp] = the front's saved DS and BP
line_horizontal:
  cmp ax, cx
  jle .sorted
  xchg ax, cx
.sorted:                        ; ax = left, cx = right
  cmp bx, SCREEN_HEIGHT
  jae line_return
  test cx, cx
  js line_return
  cmp ax, SCREEN_WIDTH
  jge line_return
  test ax, ax
  jns .left
  xor ax, ax
.left:
  cmp cx, SCREEN_WIDTH - 1
  jle .right
  mov cx, SCREEN_WIDTH - 1
.right:
  ; the span's bytes (mcga::make_span)
  mov dx, cx
  sub dx, ax                    ; dx = n = right - left
  call line_start               ; di = byte of the left end, bx = b
  test bx, bx
  jz .aligned
  add dx, bx                    ; dx = n + b
  cmp dx, 7
  ja .two
  mov al, [left_edge_mask + bx] ; within one byte
  mov bx, dx
  and al, [right_edge_mask + bx]
  xor ah, ah
  xor cx, cx
  jmp .call
.two:
  sub dx, 8                     ; dx = c, from the next byte's first pixel
  mov al, [left_edge_mask + bx]
  jmp .whole
.aligned:
  xor al, al                    ; c = n
.whole:
  mov bx, dx
  and bx, 7
  mov ah, [right_edge_mask + bx]
  mov cx, dx
  shr cx, 1
  shr cx, 1
  shr cx, 1
.call:
  mov si, [raster_ops]
  call [si + RASTER_line_span]
  jmp line_return

; A vertical line (x1 = x2, y1 != y2), either order, cut to the screen.
; In: AX = x, BX, DX = the ends' y; [sp] = the front's saved DS and BP
line_vertical:
  cmp bx, dx
  jle .sorted
  xchg bx, dx
.sorted:                        ; bx = top, dx = bottom
  cmp ax, SCREEN_WIDTH
  jae line_return
  test dx, dx
  js line_return
  cmp bx, SCREEN_HEIGHT
  jge line_return
  test bx, bx
  jns .top
  xor bx, bx
.top:
  cmp dx, SCREEN_HEIGHT - 1
  jle .bottom
  mov dx, SCREEN_HEIGHT - 1
.bottom:
  mov cx, dx
  sub cx, bx
  inc cx                        ; cx = rows
  call line_start
  mov si, [raster_ops]
  call [si + RASTER_line_column]
  jmp line_return

; ---------------------------------------------------------------- cut lines

; line_detail::walk_cut_to_screen (raster/line_raster.h): a line with an end
; off the screen, the pen by line_pen. Per line, not per pixel: the ends of
; the part on the screen are found by bisection over the walk's steps, each
; probe one multiplication and one division.
; In:  AX = x1, BX = y1, CX = x2, DX = y2; ES = the frame buffer
; Destroys: AX, BX, CX, DX, SI, DI, BP, flags
line_cut:
  mov si, cx
  sub si, ax
  cmp cx, ax
  jge .a
  neg si
.a:
  mov [line_a], si              ; a = abs (x2 - x1), 17 bits cut to 16
  mov si, dx
  sub si, bx
  cmp dx, bx
  jge .e
  neg si
.e:
  mov [line_e], si
  or si, [line_a]
  jnz .line
  cmp ax, SCREEN_WIDTH          ; a single point
  jae .none
  cmp bx, SCREEN_HEIGHT
  jae .none
  mov cx, ax
  mov dx, bx
  CALL_RASTER point
.none:
  ret
.line:
  mov si, [line_a]
  mov di, [line_e]
  xor bp, bp                    ; bp = 0 along x
  cmp si, di
  jae .x_major
  mov bp, CUT_Y                 ; along y: x and y trade places
  xchg ax, bx
  xchg cx, dx
  xchg si, di
.x_major:                       ; m, n = the major and minor coordinates
  cmp cx, ax
  jge .ordered
  xchg ax, cx                   ; from the smaller m
  xchg bx, dx
.ordered:                       ; (ax, bx) = (m0, n0) the start, dx = its end's n
  mov [cut_major], si
  mov [cut_minor], di
  mov [cut_m0], ax
  mov [cut_n0], bx
  mov byte [cut_s_neg], 0
  cmp dx, bx
  jge .s
  mov byte [cut_s_neg], 1       ; the minor step s = -1
.s:
  mov dx, bx
  mov si, SCREEN_WIDTH - 1
  mov di, SCREEN_HEIGHT - 1
  test bp, bp
  jz .limits
  xchg si, di
.limits:
  call cut_first_step           ; keeps bp
  jc .none
  ; m = m0 + first, n = n0 + s k
  mov dx, [cut_n0]
  call cut_add_minor
  mov cx, [cut_m0]
  add cx, [cut_first]
  mov bx, bp                    ; bl = CUT_Y along y, else 0
  mov si, BYTES_PER_ROW
  cmp byte [cut_s_neg], 0
  je .sign
  neg si                        ; along x: y going up
  or bl, CUT_LEFT               ; along y: x going left
.sign:
  test bl, CUT_Y
  jz .xy
  xchg cx, dx                   ; along y: x = n, y = m
.xy:
  push bx
  call cut_pixel
  pop bx
.go:
  or bl, [driver_state + DS_write_mode]   ; CUT_XOR in XOR mode
  mov cx, [cut_count]
  mov bp, [cut_d]
  mov dx, [cut_d + 2]
  mov bh, [line_pen]
  mov ah, [cut_first]
  and ah, 3                     ; the dash phase of the first pixel drawn
  test bh, bh
  jnz .pen
  xor ah, ah
.pen:
  jmp cut_walk

; DX += s k (AX = k), 16-bit.  Destroys: flags
cut_add_minor:
  cmp byte [cut_s_neg], 0
  je .up
  sub dx, ax
  ret
.up:
  add dx, ax
  ret

; In:  CX = x, DX = y (on the screen).  Out: DI = byte, AL = mask
; Destroys: AX, BX, flags
cut_pixel:
  mov ax, cx
  mov bx, dx
  jmp line_start

; The first step of a cut walk on the screen, its decision and increments.
; In:  AX = m0, DX = n0 (the start), SI = m_max, DI = n_max, cut_major,
;      cut_minor, cut_s_neg
; Out: CF set when no pixel is on the screen; else cut_first, cut_count,
;      cut_d, cut_inc_straight = 2 minor, cut_inc_diag = 2 minor - 2 major,
;      and AX = k, the minor steps before the first
; Destroys: BX, CX, DX, SI, DI, flags
cut_first_step:
  call visible_steps
  jc .none
  mov [cut_first], ax
  sub dx, ax
  inc dx
  mov [cut_count], dx
  call walk_point               ; ax = k, cx:bx = d
  mov [cut_d], bx
  mov [cut_d + 2], cx
  mov bx, [cut_minor]
  xor dx, dx
  shl bx, 1
  rcl dx, 1
  mov [cut_inc_straight], bx
  mov [cut_inc_straight + 2], dx
  mov bx, [cut_minor]
  sub bx, [cut_major]
  sbb dx, dx                    ; dx:bx = minor - major, at most 0
  shl bx, 1
  rcl dx, 1
  mov [cut_inc_diag], bx
  mov [cut_inc_diag + 2], dx
  clc
.none:
  ret

; line_detail::walk_point: after i major steps the minor coordinate has
; moved k = ceil ((2 minor i - major) / 2 major) times (a tie takes no
; step) and the decision is d = 2 minor - major + 2 minor i - 2 major k.
; In:  AX = i (at most cut_major, which is not 0)
; Out: AX = k, CX:BX = d (32-bit, signed)
; Destroys: DX, flags
walk_point:
  mul word [cut_minor]          ; dx:ax = minor x i
  div word [cut_major]          ; ax = q div major, dx = r
  mov bx, dx
  xor cx, cx
  shl bx, 1
  rcl cx, 1                     ; cx:bx = 2r
  sub bx, [cut_major]
  sbb cx, 0                     ; cx:bx = 2r - major
  test cx, cx
  js .base
  jnz .more
  test bx, bx
  jz .base
.more:                          ; 2r > major: one more step
  inc ax
  sub bx, [cut_major]
  sbb cx, 0
  sub bx, [cut_major]
  sbb cx, 0
.base:
  add bx, [cut_minor]
  adc cx, 0
  add bx, [cut_minor]
  adc cx, 0
  ret

; line_detail::visible_steps: the steps first..last of the walk whose
; pixels are on the screen. They form one run, as both coordinates move
; monotonically; each end is found by bisection. The minor coordinate of
; step i is n0 + s k(i); it is before the screen when k(i) < cut_kb and past
; it when k(i) > cut_kp.
; In:  AX = m0, DX = n0, SI = m_max, DI = n_max, cut_major, cut_minor,
;      cut_s_neg
; Out: CF clear, AX = first, DX = last; CF set when there is none
; Destroys: BX, CX, SI, DI, flags
visible_steps:
  xor bx, bx
  test ax, ax
  jns .lo
  mov bx, ax
  neg bx                        ; bx = lo = -m0
.lo:
  cmp ax, si
  jg .none                      ; m0 > m_max
  sub si, ax                    ; si = m_max - m0
  cmp si, [cut_major]
  jbe .hi
  mov si, [cut_major]
.hi:                            ; si = hi
  cmp bx, si
  ja .none
  mov [cut_lo], bx
  mov [cut_hi], si
  cmp byte [cut_s_neg], 0
  jne .down
  ; s = +1: before while n0 + k < 0, past once n0 + k > n_max
  cmp dx, di
  jg .none                      ; past at every step
  sub di, dx
  mov [cut_kp], di              ; n_max - n0
  xor cx, cx
  test dx, dx
  jns .kb
  mov cx, dx
  neg cx                        ; -n0
  jmp .kb
.down:
  ; s = -1: before while n0 - k > n_max, past once n0 - k < 0
  test dx, dx
  js .none
  mov [cut_kp], dx              ; n0
  mov cx, dx
  sub cx, di
  jg .kb                        ; n0 - n_max
  xor cx, cx
.kb:
  mov [cut_kb], cx
  mov ax, [cut_hi]
  call walk_point
  cmp ax, [cut_kb]
  jb .none                      ; before the screen at the last step
  mov ax, [cut_lo]
  call walk_point
  cmp ax, [cut_kp]
  ja .none                      ; past it at the first
  mov si, [cut_lo]              ; the first step not before the screen
  mov di, [cut_hi]
  call cut_lower_bound
  push si
  mov ax, [cut_kp]              ; the last one not past it: one before
  inc ax                        ;   the first step past it, if any
  mov [cut_kb], ax
  mov di, [cut_hi]
  inc di
  call cut_lower_bound
  dec si
  mov dx, si
  pop ax
  clc
  ret
.none:
  stc
  ret

; The bisection of visible_steps: the first step of SI .. DI - 1 whose
; minor count is at least cut_kb, or DI when there is none (the counts grow
; with the steps; DI itself is not probed).
; In:  SI, DI (SI <= DI).  Out: SI.  Destroys: AX, BX, CX, DX, DI, flags
cut_lower_bound:
  cmp si, di
  jae .found
  mov ax, si
  add ax, di
  rcr ax, 1                     ; mid = (l + h) / 2, 17 bits
  push ax
  call walk_point
  cmp ax, [cut_kb]
  pop ax
  jb .after_mid
  mov di, ax
  jmp cut_lower_bound
.after_mid:
  inc ax
  mov si, ax
  jmp cut_lower_bound
.found:
  ret
