/* CALLHOST.COM: one segment from offset 0100h, the stack at the end of the
   image so that the program's memory ends at _end. */
OUTPUT_FORMAT(binary)
SECTIONS {
    . = 0x100;
    .text : { *(.text.start) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    . = ALIGN(2);
    __bss_start = .;
    .bss : { *(.bss .bss.*) *(COMMON) }
    . = ALIGN(16);
    . += 0x1000;
    __stack_top = .;
    _end = .;
    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) }
}
