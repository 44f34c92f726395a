// Real-mode provider of the platform interface: far memory through GS (and
// DS/ES inside block moves), the frame buffer through FS, DOS through int 21h and the
// video BIOS through int 10h.
//
// The entry stubs load FS with the frame-buffer segment A000h before calling
// into C++, and the compiler never touches FS or GS, so frame-buffer writes
// need no segment load of their own. 16-bit addressing needs a base of bx,
// si, di or bp, hence the "b" constraints. DS = SS = ES while C++ runs; every
// routine that changes ES or DS puts it back before it returns.
#pragma once

#include <stdint.h>

namespace mcga::platform {

inline uint8_t peek8(FarPtr p) {
    uint8_t v;
    asm volatile("movw %w1, %%gs\n\tmovb %%gs:(%2), %0" : "=q"(v) : "r"(p.seg), "b"(p.off) : "memory");
    return v;
}
inline void poke8(FarPtr p, uint8_t v) {
    asm volatile("movw %w0, %%gs\n\tmovb %2, %%gs:(%1)" : : "r"(p.seg), "b"(p.off), "q"(v) : "memory");
}
inline uint16_t peek16(FarPtr p) {
    if (p.off == 0xFFFF) return static_cast<uint16_t>(peek8(p) | (peek8(FarPtr{0, p.seg}) << 8));
    uint16_t v;
    asm volatile("movw %w1, %%gs\n\tmovw %%gs:(%2), %0" : "=r"(v) : "r"(p.seg), "b"(p.off) : "memory");
    return v;
}
inline void poke16(FarPtr p, uint16_t v) {
    if (p.off == 0xFFFF) {
        poke8(p, static_cast<uint8_t>(v));
        poke8(FarPtr{0, p.seg}, static_cast<uint8_t>(v >> 8));
        return;
    }
    asm volatile("movw %w0, %%gs\n\tmovw %w2, %%gs:(%1)" : : "r"(p.seg), "b"(p.off), "r"(v) : "memory");
}

inline void far_fill(FarPtr dst, uint8_t v, uint16_t count) {
    uint16_t di = dst.off, cx = count;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosb\n\tpopw %%es"
                 : "+D"(di), "+c"(cx)
                 : "a"(v), "r"(dst.seg)
                 : "memory");
}
// Block moves are one `rep movsb` each, forward a byte at a time (so an
// overlapping copy behaves as the byte loop of the native provider). DS and
// ES are switched inside the one asm statement and put back before it ends.
inline void far_copy(FarPtr dst, FarPtr src, uint16_t count) {
    uint16_t si = src.off, di = dst.off, cx = count;
    asm volatile("pushw %%ds\n\tpushw %%es\n\tmovw %w3, %%es\n\tmovw %w4, %%ds\n\trep movsb\n\tpopw %%es\n\tpopw %%ds"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(dst.seg), "r"(src.seg)
                 : "memory");
}
inline void far_read(void* dst, FarPtr src, uint16_t count) {
    uint16_t si = src.off, di = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(dst)), cx = count;
    asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsb\n\tpopw %%ds"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(src.seg)
                 : "memory");
}
inline void far_write(FarPtr dst, const void* src, uint16_t count) {
    uint16_t si = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(src)), di = dst.off, cx = count;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(dst.seg)
                 : "memory");
}

// A pixel's OR or XOR with an immediate mask is one instruction here, so
// walks along x write every pixel as it comes rather than gathering a
// byte's mask first.
inline constexpr bool kGatherByteMasks = false;

MCGA_INNER_LOOP uint8_t fb_read(uint16_t off) {
    uint8_t v;
    asm volatile("movb %%fs:(%1), %0" : "=q"(v) : "b"(off) : "memory");
    return v;
}
MCGA_INNER_LOOP void fb_store(uint16_t off, uint8_t v) { asm volatile("movb %1, %%fs:(%0)" : : "b"(off), "q"(v) : "memory"); }
MCGA_INNER_LOOP void fb_or(uint16_t off, uint8_t m) { asm volatile("orb %1, %%fs:(%0)" : : "b"(off), "qi"(m) : "memory"); }
MCGA_INNER_LOOP void fb_xor(uint16_t off, uint8_t m) { asm volatile("xorb %1, %%fs:(%0)" : : "b"(off), "qi"(m) : "memory"); }
MCGA_INNER_LOOP void fb_and(uint16_t off, uint8_t m) { asm volatile("andb %1, %%fs:(%0)" : : "b"(off), "qi"(m) : "memory"); }
// Block operations on `count` whole bytes from `off` on (a count of 0
// writes nothing). The store is `rep stosd` between at most three single
// bytes that align it, so a full screen is 9,600 dword stores; storing 0xFF
// is also how whole bytes are ORed with ones.
inline void fb_fill(uint16_t off, uint8_t v, uint16_t count) {
    uint16_t di = off, cx = count;
    const uint32_t eax = 0x01010101u * v;
    asm volatile(
        "pushw %%es\n\t"
        "pushw %%fs\n\t"
        "popw %%es\n\t"
        "movw %%di, %%dx\n\t"
        "negw %%dx\n\t"
        "andw $3, %%dx\n\t"
        "cmpw %%cx, %%dx\n\t"
        "jbe 1f\n\t"
        "movw %%cx, %%dx\n"
        "1:\n\t"
        "subw %%dx, %%cx\n\t"
        "xchgw %%dx, %%cx\n\t"
        "rep stosb\n\t"
        "movw %%dx, %%cx\n\t"
        "shrw $2, %%cx\n\t"
        "rep stosl\n\t"
        "movw %%dx, %%cx\n\t"
        "andw $3, %%cx\n\t"
        "rep stosb\n\t"
        "popw %%es"
        : "+D"(di), "+c"(cx)
        : "a"(eax)
        : "dx", "memory", "cc");
}
// `rows` rows of `count` bytes each (count 1..80), the next row 80 bytes on:
// the alignment of a row's bytes is the same in every row, so head, dwords
// and tail are worked out once and a row costs nine instructions besides
// its stores. ESI holds the rows left in its high half and the step to the
// next row in its low half.
inline void fb_fill_rows(uint16_t off, uint8_t v, uint16_t count, uint16_t rows) {
    if (rows == 0 || count == 0) return;
    const uint16_t head0 = static_cast<uint16_t>((0u - off) & 3);
    const uint16_t head = head0 < count ? head0 : count;
    const uint16_t body = static_cast<uint16_t>((count - head) >> 2);
    const uint16_t tail = static_cast<uint16_t>((count - head) & 3);
    uint16_t di = off, cx = 0;
    const uint16_t dx = static_cast<uint16_t>((tail << 8) | head);
    uint32_t esi = (static_cast<uint32_t>(rows - 1) << 16) | static_cast<uint16_t>(80 - count);
    const uint32_t eax = 0x01010101u * v;
    asm volatile(
        "pushw %%es\n\t"
        "pushw %%fs\n\t"
        "popw %%es\n"
        "1:\n\t"
        "movb %%dl, %%cl\n\t"
        "rep stosb\n\t"
        "movw %%bx, %%cx\n\t"
        "rep stosl\n\t"
        "movb %%dh, %%cl\n\t"
        "rep stosb\n\t"
        "addw %%si, %%di\n\t"
        "subl $0x10000, %%esi\n\t"
        "jnc 1b\n\t"
        "popw %%es"
        : "+D"(di), "+c"(cx), "+S"(esi)
        : "a"(eax), "b"(body), "d"(dx)
        : "memory", "cc");
}
// XOR with ones, every pixel of the bytes toggled: up to three single bytes
// that align it, then four dwords a loop pass (`notl` needs no mask
// register), then what is left as dwords and bytes.
inline void fb_invert(uint16_t off, uint16_t count) {
    uint16_t bx = off, cx = count;
    asm volatile(
        "jcxz 9f\n"
        "1:\n\t"
        "testw $3, %%bx\n\t"
        "jz 2f\n\t"
        "notb %%fs:(%%bx)\n\t"
        "incw %%bx\n\t"
        "loop 1b\n\t"
        "jmp 9f\n"
        "2:\n\t"
        "movw %%cx, %%dx\n\t"
        "shrw $4, %%cx\n\t"
        "jz 4f\n"
        "3:\n\t"
        "notl %%fs:(%%bx)\n\t"
        "notl %%fs:4(%%bx)\n\t"
        "notl %%fs:8(%%bx)\n\t"
        "notl %%fs:12(%%bx)\n\t"
        "addw $16, %%bx\n\t"
        "loop 3b\n"
        "4:\n\t"
        "movw %%dx, %%cx\n\t"
        "andw $15, %%cx\n\t"
        "shrw $2, %%cx\n\t"
        "jz 6f\n"
        "5:\n\t"
        "notl %%fs:(%%bx)\n\t"
        "addw $4, %%bx\n\t"
        "loop 5b\n"
        "6:\n\t"
        "movw %%dx, %%cx\n\t"
        "andw $3, %%cx\n\t"
        "jz 9f\n"
        "7:\n\t"
        "notb %%fs:(%%bx)\n\t"
        "incw %%bx\n\t"
        "loop 7b\n"
        "9:"
        : "+b"(bx), "+c"(cx)
        :
        : "dx", "memory", "cc");
}
inline void fb_to_far(FarPtr dst, uint16_t fb_off, uint16_t count) {
    uint16_t si = fb_off, di = dst.off, cx = count;
    asm volatile("pushw %%ds\n\tpushw %%es\n\tmovw %w3, %%es\n\tpushw %%fs\n\tpopw %%ds\n\trep movsb\n\tpopw %%es\n\tpopw %%ds"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(dst.seg)
                 : "memory");
}
inline void far_to_fb(uint16_t fb_off, FarPtr src, uint16_t count) {
    uint16_t si = src.off, di = fb_off, cx = count;
    asm volatile("pushw %%ds\n\tpushw %%es\n\tpushw %%fs\n\tpopw %%es\n\tmovw %w3, %%ds\n\trep movsb\n\tpopw %%es\n\tpopw %%ds"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(src.seg)
                 : "memory");
}

// DOS returns the '$' that ended the string in AL.
inline void dos_print(FarPtr text) {
    uint16_t ax = 0x0900;
    asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax)
                 : "r"(text.seg), "d"(text.off)
                 : "memory", "cc");
}
inline DosResult dos_alloc(uint16_t paragraphs) {
    uint16_t ax = 0x4800, bx = paragraphs;
    bool cf;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx), "=@ccc"(cf) : : "memory");
    return DosResult{!cf, ax, cf ? bx : uint16_t{0}};
}
inline DosResult dos_free(uint16_t segment) {
    uint16_t ax = 0x4900;
    bool cf;
    asm volatile("pushw %%es\n\tmovw %w2, %%es\n\tint $0x21\n\tpopw %%es"
                 : "+a"(ax), "=@ccc"(cf)
                 : "r"(segment)
                 : "memory");
    return DosResult{!cf, ax, 0};
}
inline DosResult dos_resize(uint16_t segment, uint16_t paragraphs) {
    uint16_t ax = 0x4A00, bx = paragraphs;
    bool cf;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\tint $0x21\n\tpopw %%es"
                 : "+a"(ax), "+b"(bx), "=@ccc"(cf)
                 : "r"(segment)
                 : "memory");
    return DosResult{!cf, ax, cf ? bx : uint16_t{0}};
}

inline DosResult dos_create(FarPtr name) {
    uint16_t ax = 0x3C00;
    bool cf;
    asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax), "=@ccc"(cf)
                 : "c"(uint16_t{0}), "r"(name.seg), "d"(name.off)
                 : "memory");
    return DosResult{!cf, ax, 0};
}
inline DosResult dos_write(uint16_t handle, FarPtr data, uint16_t count) {
    uint16_t ax = 0x4000;
    bool cf;
    asm volatile("pushw %%ds\n\tmovw %w4, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax), "=@ccc"(cf)
                 : "b"(handle), "c"(count), "r"(data.seg), "d"(data.off)
                 : "memory");
    return DosResult{!cf, ax, 0};
}
inline DosResult dos_close(uint16_t handle) {
    uint16_t ax = 0x3E00;
    bool cf;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(cf) : "b"(handle) : "memory");
    return DosResult{!cf, ax, 0};
}

// Some video BIOSes do not keep BP, SI and DI across a mode set.
inline void bios_get_mode(uint8_t& mode, uint8_t& page) {
    uint16_t ax = 0x0F00, bx = 0;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp" : "+a"(ax), "+b"(bx) : : "si", "di", "memory", "cc");
    mode = static_cast<uint8_t>(ax);
    page = static_cast<uint8_t>(bx >> 8);
}
inline void bios_set_mode(uint8_t mode) {
    uint16_t ax = mode;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp" : "+a"(ax) : : "bx", "cx", "dx", "si", "di", "memory", "cc");
}
inline void bios_set_page(uint8_t page) {
    uint16_t ax = static_cast<uint16_t>(0x0500 | page);
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp" : "+a"(ax) : : "bx", "cx", "dx", "si", "di", "memory", "cc");
}
inline void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column) {
    uint16_t ax = 0x0200, bx = static_cast<uint16_t>(page << 8), dx = static_cast<uint16_t>((row << 8) | column);
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp" : "+a"(ax), "+b"(bx), "+d"(dx) : : "cx", "si", "di", "memory", "cc");
}

// Both read the image's relocated segment words (in the code part, so
// through CS), which the loader set to the load segment and to the segment of
// the data part.
inline uint16_t load_segment() {
    uint16_t v;
    asm("movw %%cs:mcga_image_load_segment, %0" : "=r"(v));
    return v;
}
inline uint16_t data_segment() {
    uint16_t v;
    asm("movw %%cs:mcga_image_data_segment, %0" : "=r"(v));
    return v;
}
inline void interrupts_off() { asm volatile("cli" ::: "memory"); }
inline void interrupts_on() { asm volatile("sti" ::: "memory"); }

}  // namespace mcga::platform
