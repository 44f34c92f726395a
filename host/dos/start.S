# Start of CALLHOST.COM and the few routines C++ cannot express: software
# interrupts with a full register set, and far calls into the driver.
#
# DOS starts a .COM with CS = DS = ES = SS = the PSP and IP = 0100h. The C++
# code is compiled for one flat 64 KiB segment, so everything stays in it;
# the stack is moved into the program's own image, below _end, so that the
# program occupies nothing beyond it. C++ functions are called with calll and
# take 32-bit stack slots (cdecl).

    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cli
    movw $__stack_top, %sp
    sti
    movzwl %sp, %esp
    cld
    # DOS does not clear the memory past the file.
    movw $__bss_start, %di
    movw $_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll host_main
    movb $0x4C, %ah
    int $0x21

    .text

# struct Regs { u16 ax, bx, cx, dx, si, di, ds, es, flags; }
# void dos_int21(Regs*), void bios_int10(Regs*): load the registers, run the
# interrupt, store the registers and flags back.
.macro INTCALL name, vector
    .globl \name
\name:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    movl 8(%ebp), %esi
    movw 2(%si), %bx
    movw 4(%si), %cx
    movw 6(%si), %dx
    movw 10(%si), %di
    movw 14(%si), %es
    movw (%si), %ax
    pushw 12(%si)
    pushw 8(%si)
    popw %si
    popw %ds
    int $\vector
    pushfw
    pushw %si
    pushw %ds
    pushw %ax
    movw %ss, %ax
    movw %ax, %ds
    movl 8(%ebp), %esi
    popw (%si)
    popw 12(%si)
    popw 8(%si)
    popw 16(%si)
    movw %bx, 2(%si)
    movw %cx, 4(%si)
    movw %dx, 6(%si)
    movw %di, 10(%si)
    movw %es, 14(%si)
    popw %es
    popw %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
.endm

    INTCALL dos_int21, 0x21
    INTCALL bios_int10, 0x10

# uint32_t far_call(uint16_t seg, uint16_t off, const uint16_t* words, uint16_t count)
# Pushes the argument words in order, far-calls seg:off and returns DX:AX as
# (DX << 16) | AX. The callee removes its arguments; everything C++ keeps in
# registers, and every segment register, is saved here, in full 32 bits.
    .globl far_call
far_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movw 8(%ebp), %ax
    movw %ax, far_target+2
    movw 12(%ebp), %ax
    movw %ax, far_target
    movl 16(%ebp), %esi
    movw 20(%ebp), %cx
    jcxz 2f
1:  pushw (%si)
    addw $2, %si
    loop 1b
2:  cld
    lcallw *far_target
    cld
    movzwl %sp, %esp
    popw %gs
    popw %fs
    popw %es
    popw %ds
    movzwl %ax, %eax
    movzwl %dx, %edx
    shll $16, %edx
    orl %edx, %eax
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

# The compiler may call these even in freestanding code.
    .globl memset
memset:
    pushl %edi
    movl 8(%esp), %edi
    movb 12(%esp), %al
    movl 16(%esp), %ecx
    movl %edi, %edx
    rep stosb
    movl %edx, %eax
    popl %edi
    retl

    .globl memcpy
memcpy:
    pushl %esi
    pushl %edi
    movl 12(%esp), %edi
    movl 16(%esp), %esi
    movl 20(%esp), %ecx
    movl %edi, %eax
    rep movsb
    popl %edi
    popl %esi
    retl

    .data
far_target:
    .word 0, 0
