#include "anchors86.h"

#include <cstdlib>

namespace bench {

namespace {

void put16(std::vector<uint8_t>& c, int v) {
    c.push_back(static_cast<uint8_t>(v));
    c.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<uint8_t> fill_routine() {
    std::vector<uint8_t> c = {
        0x57,              // push di
        0xB8, 0x00, 0xA0,  // mov ax,0A000h
        0x8E, 0xC0,        // mov es,ax
        0x31, 0xFF,        // xor di,di
        0xB9, 0x00, 0x4B,  // mov cx,19200
        0xB8, 0xFF, 0xFF,  // mov ax,0FFFFh
        0xF3, 0xAB,        // rep stosw
        0x5F,              // pop di
        0xCB,              // retf
    };
    return c;
}

std::vector<uint8_t> invert_routine() {
    std::vector<uint8_t> c = {
        0x57,              // push di
        0x1E,              // push ds
        0xB8, 0x00, 0xA0,  // mov ax,0A000h
        0x8E, 0xD8,        // mov ds,ax
        0x31, 0xFF,        // xor di,di
        0xB9, 0xB0, 0x04,  // mov cx,1200 (16 words a round)
    };
    const size_t top = c.size();
    for (int k = 0; k < 16; ++k) {
        c.push_back(0xF7);  // not word [di+2k]
        c.push_back(0x55);
        c.push_back(static_cast<uint8_t>(2 * k));
    }
    c.insert(c.end(), {0x83, 0xC7, 0x20});  // add di,32
    c.push_back(0xE2);                      // loop top
    c.push_back(static_cast<uint8_t>(top - (c.size() + 1)));
    c.insert(c.end(), {0x1F, 0x5F, 0xCB});  // pop ds; pop di; retf
    return c;
}

std::vector<uint8_t> line_routine(const Line& l) {
    const int dx = std::abs(l.x2 - l.x1), dy = std::abs(l.y2 - l.y1);
    const bool right = l.x2 >= l.x1, down = l.y2 >= l.y1, x_major = dx >= dy;
    const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
    std::vector<uint8_t> c = {0x56, 0x55, 0x1E, 0x57,    // push si; push bp; push ds; push di
                              0xB8, 0x00, 0xA0, 0x8E, 0xD8};  // mov ax,0A000h; mov ds,ax
    c.push_back(0xBF);  // mov di,start byte
    put16(c, l.y1 * 80 + l.x1 / 8);
    c.push_back(0xB0);  // mov al,start mask
    c.push_back(static_cast<uint8_t>(0x80 >> (l.x1 & 7)));
    c.push_back(0xB9);  // mov cx,pixels
    put16(c, major + 1);
    c.push_back(0xBB);  // mov bx,2*minor - major (the decision)
    put16(c, 2 * minor - major);
    c.push_back(0xBA);  // mov dx,2*minor
    put16(c, 2 * minor);
    c.push_back(0xBD);  // mov bp,2*major
    put16(c, 2 * major);
    c.push_back(0xBE);  // mov si,+-80 (a row)
    put16(c, down ? 80 : -80);
    // One step along x: the mask rotated, the byte advanced when it wraps.
    const std::vector<uint8_t> step_x = right ? std::vector<uint8_t>{0xD0, 0xC8, 0x83, 0xD7, 0x00}   // ror al,1; adc di,0
                                              : std::vector<uint8_t>{0xD0, 0xC0, 0x83, 0xDF, 0x00};  // rol al,1; sbb di,0
    const std::vector<uint8_t> step_y = {0x01, 0xF7};  // add di,si
    const std::vector<uint8_t>& step_major = x_major ? step_x : step_y;
    const std::vector<uint8_t>& step_minor = x_major ? step_y : step_x;
    const size_t top = c.size();
    c.insert(c.end(), {0x08, 0x05});  // or [di],al
    c.insert(c.end(), step_major.begin(), step_major.end());
    c.insert(c.end(), {0x85, 0xDB});  // test bx,bx
    c.push_back(0x7C);                // jl no minor step
    c.push_back(static_cast<uint8_t>(step_minor.size() + 2));
    c.insert(c.end(), step_minor.begin(), step_minor.end());
    c.insert(c.end(), {0x29, 0xEB});  // sub bx,bp
    c.insert(c.end(), {0x01, 0xD3});  // add bx,dx
    c.push_back(0xE2);                // loop top
    c.push_back(static_cast<uint8_t>(top - (c.size() + 1)));
    c.insert(c.end(), {0x5F, 0x1F, 0x5D, 0x5E, 0xCB});  // pop di; pop ds; pop bp; pop si; retf
    return c;
}

uint64_t run_clocked(host::Session& session, host::EmulatorEngine& engine, const std::vector<uint8_t>& code) {
    engine.far_call(session.place(code), {}, "8086 anchor", 0);
    return engine.last_clocks();
}

}  // namespace bench
