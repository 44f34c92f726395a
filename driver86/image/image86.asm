; MCGA640.DRV: the driver image in 8086 code. This file lays out the image:
; the head the host relies on (jump, description pointer, banner, return
; stubs, EntryTable at 0x73, install at 0xDB), the code of every source in
; sources.inc, the data part at the next paragraph, and the MS-DOS header
; with the relocation table in front of it all.
;
; nasm -f bin -I<driver86>/ -I<generated>/ [-dMAP_FILE=path] image/image86.asm
cpu 8086
%ifdef MAP_FILE
[map all MAP_FILE]
%endif

%include "image86_gen.inc"     ; generated from the C++ headers
%include "image/macros.inc"

; ---- the data part: its own segment, offsets from 0
section data follows=image align=16 vstart=0
data_start:
driver_state:                   ; DriverState, the C++ layout up to write_mode
  EMIT_DRIVER_STATE_SHARED
raster_ops: dw raster_ops_or    ; the variant table of the write mode in force
description:
  EMIT_DESCRIPTION

; ---- the code part
section image start=0x200 vstart=0
image_start:
  jmp near install              ; always the 3-byte form
  dw description                ; far pointer to the description
  dw DATA_PARAGRAPH
  RELOC_PREVIOUS_WORD
image_banner:
  EMIT_BANNER
return_stubs:                   ; far returns removing 0 .. 9 argument words
  retf
%assign n 1
%rep 9
  retf 2 * n
  %assign n n + 1
%endrep
  times ENTRY_TABLE_OFFSET - ($ - image_start) db 0
  times ($ - image_start) - ENTRY_TABLE_OFFSET db 0   ; fails when past 0x73
entry_table:
  EMIT_ENTRY_TABLE
  times ($ - image_start) - INSTALL_OFFSET db 0
  times INSTALL_OFFSET - ($ - image_start) db 0

%include "image/install.asm"   ; at 0xDB, the target of the jump
%include "sources.inc"

; Entries no source defines point at the return stub of their word count.
  DEFAULT_ENTRIES

section image
  align 16, db 0
code_end:

section data
raster_ops_or:
  EMIT_RASTER_TABLE or
raster_ops_xor:
  EMIT_RASTER_TABLE xor
  align 16, db 0
data_end:

CODE_PARAGRAPHS equ (code_end - image_start) / 16
DATA_PARAGRAPH equ CODE_PARAGRAPHS
DATA_BYTES equ data_end - data_start
FILE_BYTES equ 0x200 + 16 * CODE_PARAGRAPHS + DATA_BYTES

; ---- the MS-DOS header, in front of the image
section mz start=0 vstart=0
  db 'MZ'
  dw FILE_BYTES % 512           ; bytes in the last page
  dw (FILE_BYTES + 511) / 512   ; pages
  dw RELOC_COUNT
  dw 0x200 / 16                 ; header paragraphs
  dw 0x0000                     ; minimum extra paragraphs
  dw 0xFFFF                     ; maximum extra paragraphs
  dw DATA_PARAGRAPH             ; SS: the first paragraph of the data part
  dw 0x0000                     ; SP
  dw 0x0000                     ; checksum, unused
  dw 0x0000                     ; IP
  dw 0x0000                     ; CS
  dw 0x1C                       ; relocation table
  dw 0x0000                     ; overlay number
%assign i 1
%rep RELOC_COUNT
  dw reloc_%[i], 0              ; offset, segment from the image start
  %assign i i + 1
%endrep
  times 0x200 - ($ - $$) db 0
