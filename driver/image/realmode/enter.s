# The way into the driver's C++ from a host's far call, and the few library
# routines the compiler may call.
#
# Every entry stub (generated into image_head.s) pushes one word, entry
# number in the low byte and argument words in the high byte, and near-calls
# enter_driver; the stub's own `lret $2n` then removes the host's arguments.
# enter_driver saves what the calling convention promises to keep, loads the
# driver's data segment into DS and ES, moves to the driver's own stack in
# its data part (the compiled code takes addresses of locals as DS offsets,
# so SS must equal DS and the upper half of ESP must be clear), loads FS with
# the frame buffer, copies the argument words into entry_args in the host's
# order and calls the one dispatcher shared with the native build.

    .code16
    .text

# The segment words of the image itself, relocated by the loader: the load
# segment (0 before relocation) and the data part's segment. install
# measures the image from their difference; every entry loads DS from the
# second.
    .globl mcga_image_load_segment, mcga_image_data_segment
    .balign 2
mcga_image_load_segment:
    .word 0
mcga_image_data_segment:
    .word __image_code_paragraphs
    .pushsection .mz_relocs, "", @progbits
    .word mcga_image_load_segment, mcga_image_data_segment
    .popsection

# Host stack on entry: the near return to the stub, the entry word, the
# host's far return address, then the argument words, the last one lowest.
    .globl enter_driver
enter_driver:
    pushl %ebp
    movw %sp, %bp
    # 4(%bp) near return, 6(%bp) entry word, 8(%bp) far return, 12(%bp) last argument
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    pushl %ebx
    pushl %ecx
    pushl %esi
    pushl %edi
    movw %cs:mcga_image_data_segment, %ax
    movw %ax, %ds
    movw %ax, %es

    # Arguments: the last one pushed becomes entry_args[words - 1].
    movw 6(%bp), %bx            # bl = entry number, bh = argument words
    movzbw %bh, %cx
    leaw 12(%bp), %si
    movw $entry_args, %di
    addw %cx, %di
    addw %cx, %di
1:  jcxz 2f
    subw $2, %di
    movw %ss:(%si), %ax
    movw %ax, (%di)
    addw $2, %si
    decw %cx
    jmp 1b
2:
    # The driver's own stack, in its data part.
    movl %esp, host_esp
    movw %ss, host_ss
    movw %ds, %ax
    movw %ax, %ss               # the next instruction runs before any interrupt
    movl $__stack_top - 8, %esp # two argument slots below: 16-byte aligned at the call
    movw $0xA000, %ax
    movw %ax, %fs
    cld

    # dispatch(entry, entry_args), or for install mcga_install_entry(entry_args)
    # with its one argument in the lower of the two slots.
    pushl $entry_args
    cmpb $0xFF, %bl
    je 3f
    movzbl %bl, %eax
    pushl %eax
    calll _ZN4mcga8dispatchEtPKt
    jmp 4f
3:  pushl $entry_args
    calll mcga_install_entry
4:
    # Result: DX:AX from the 32-bit value.
    movl %eax, %edx
    shrl $16, %edx
    movw host_ss, %ss
    movl host_esp, %esp
    popl %edi
    popl %esi
    popl %ecx
    popl %ebx
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popl %ebp
    cld
    retw $2                     # drops the entry word; the stub removes the arguments

# memcpy, memset, memmove and memcmp for the compiled code: cdecl, 32-bit
# stack slots, DS = ES, sizes below 64 KiB.
    .globl memcpy
memcpy:
    pushl %edi
    pushl %esi
    movl 12(%esp), %edi
    movl 16(%esp), %esi
    movl 20(%esp), %ecx
    movl %edi, %eax
    rep movsb
    popl %esi
    popl %edi
    retl

    .globl memset
memset:
    pushl %edi
    movl 8(%esp), %edi
    movl 12(%esp), %eax
    movl 16(%esp), %ecx
    pushl %edi
    rep stosb
    popl %eax
    popl %edi
    retl

    .globl memmove
memmove:
    pushl %edi
    pushl %esi
    movl 12(%esp), %edi
    movl 16(%esp), %esi
    movl 20(%esp), %ecx
    movl %edi, %eax
    cmpw %si, %di
    jbe 1f
    # Destination above the source: copy from the end down.
    addw %cx, %si
    addw %cx, %di
    decw %si
    decw %di
    std
    rep movsb
    cld
    jmp 2f
1:  rep movsb
2:  popl %esi
    popl %edi
    retl

    .globl memcmp
memcmp:
    pushl %edi
    pushl %esi
    movl 12(%esp), %esi
    movl 16(%esp), %edi
    movl 20(%esp), %ecx
    xorl %eax, %eax
    jcxz 1f
    repe cmpsb
    je 1f
    movzbl -1(%si), %eax
    movzbl %es:-1(%di), %ecx
    subl %ecx, %eax
1:  popl %esi
    popl %edi
    retl

    .bss
    .balign 4
host_esp:
    .space 4
host_ss:
    .space 2
entry_args:
    .space 2 * 16

# The driver's stack: the last thing in the data part.
    .section .driver_stack, "aw", @nobits
    .balign 16
    .space 4096

    .section .note.GNU-stack, "", @progbits
