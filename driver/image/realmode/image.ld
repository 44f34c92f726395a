/* The driver image: the code part from offset 0 of the load segment, then
 * the data part from the next paragraph, each addressed from 0 of its own
 * segment (CS = load segment, DS = SS = ES = data segment). The data part
 * holds the constants, the initialised and zeroed data (zeros are in the
 * file, so the image needs no extra memory) and, last, the driver's stack.
 * .mz_relocs is not loaded: it lists the image's own segment words for the
 * packer's relocation table. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(image_start)

SECTIONS
{
    .text 0 : AT(0)
    {
        KEEP(*(.text.image_head))
        *(.text .text.*)
        . = ALIGN(16);
    }
    __image_code_bytes = SIZEOF(.text);
    __image_code_paragraphs = SIZEOF(.text) / 16;

    .data 0 : AT(LOADADDR(.text) + SIZEOF(.text))
    {
        *(.rodata .rodata.*)
        *(.data .data.*)
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(16);
        __stack_base = .;
        *(.driver_stack)
        . = ALIGN(16);
        __stack_top = .;
    }
    __image_data_bytes = SIZEOF(.data);

    /* Constructors would never run: the image has no start-up code. */
    .init_array 0 : { *(.init_array .init_array.* .ctors .ctors.*) }

    .mz_relocs 0 (INFO) : { KEEP(*(.mz_relocs)) }

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array*) *(.dtors*) }
}

ASSERT(SIZEOF(.init_array) == 0, "driver code needs dynamic initialisation; make the global constinit")
ASSERT(image_banner == 0x07, "the banner must start at offset 7")
ASSERT(image_return_stubs == 0x57, "the far-return stubs must start at offset 0x57")
ASSERT(image_entry_table == 0x73, "the EntryTable must start at offset 0x73")
ASSERT(install_entry == 0xDB, "the install routine must start at offset 0xDB")
ASSERT(SIZEOF(.data) <= 0x10000, "the data part must fit in one segment")
ASSERT(SIZEOF(.text) <= 0x10000, "the code part must fit in one segment")
