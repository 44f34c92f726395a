// What CALLHOST.COM needs from DOS, the video BIOS and far memory. The C++
// code lives in one 64 KiB segment (DS = ES = SS = CS); everything outside
// it is reached with a segment:offset pair through GS.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace callhost {

struct Regs {
    uint16_t ax, bx, cx, dx, si, di, ds, es, flags;
};

inline constexpr uint16_t kCarry = 0x0001;

}  // namespace callhost

extern "C" {
void dos_int21(callhost::Regs* r);
void bios_int10(callhost::Regs* r);
// Pushes `count` words in order, far-calls seg:off, returns (DX << 16) | AX.
uint32_t far_call(uint16_t seg, uint16_t off, const uint16_t* words, uint16_t count);
}

namespace callhost {

inline uint16_t own_segment() {
    uint16_t s;
    asm volatile("movw %%ds, %0" : "=r"(s));
    return s;
}

// A register set with DS and ES at the program's own segment.
inline Regs regs(uint16_t ax) {
    Regs r{};
    r.ax = ax;
    r.ds = r.es = own_segment();
    return r;
}

inline uint8_t peek8(uint16_t seg, uint16_t off) {
    uint8_t v;
    asm volatile("movw %1, %%gs\n\tmovb %%gs:(%2), %0" : "=q"(v) : "r"(seg), "b"(off) : "memory");
    return v;
}

inline void poke8(uint16_t seg, uint16_t off, uint8_t v) {
    asm volatile("movw %0, %%gs\n\tmovb %1, %%gs:(%2)" : : "r"(seg), "q"(v), "b"(off) : "memory");
}

inline uint16_t peek16(uint16_t seg, uint16_t off) {
    return static_cast<uint16_t>(peek8(seg, off) | (peek8(seg, static_cast<uint16_t>(off + 1)) << 8));
}

}  // namespace callhost
