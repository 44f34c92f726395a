// Frame-buffer operations of the native provider, inline so that the
// rasterisers' loops see plain byte stores into the PC model's memory (the
// compiler vectorises the block operations). The PC model points
// `frame_buffer` at the 38,400 bytes of the machine that is current on the
// thread (pcmodel::CurrentMachine).
//
// The same contract holds on both providers: offsets 0..38399 from
// A000:0000, callers have clipped, and a block operation with a count of 0
// writes nothing.
#pragma once

#include <stdint.h>
#include <string.h>

namespace mcga::platform {

namespace native {
extern constinit thread_local uint8_t* frame_buffer;
}

// Walks along x gather the pixels of one byte and row into a mask held in
// a register and write the byte once: a chain of read-modify-writes of the
// same byte waits on the store of the one before at every pixel.
inline constexpr bool kGatherByteMasks = true;

MCGA_INNER_LOOP uint8_t fb_read(uint16_t off) { return native::frame_buffer[off]; }
MCGA_INNER_LOOP void fb_store(uint16_t off, uint8_t v) { native::frame_buffer[off] = v; }
MCGA_INNER_LOOP void fb_or(uint16_t off, uint8_t mask) { native::frame_buffer[off] |= mask; }
MCGA_INNER_LOOP void fb_xor(uint16_t off, uint8_t mask) { native::frame_buffer[off] ^= mask; }
MCGA_INNER_LOOP void fb_and(uint16_t off, uint8_t mask) { native::frame_buffer[off] &= mask; }

// Block operations on `count` whole bytes from `off` on. Storing 0xFF is
// also how whole bytes are ORed with ones.
inline void fb_fill(uint16_t off, uint8_t v, uint16_t count) { memset(native::frame_buffer + off, v, count); }
// `rows` rows of `count` bytes each, the next row 80 bytes on.
inline void fb_fill_rows(uint16_t off, uint8_t v, uint16_t count, uint16_t rows) {
    for (uint8_t* p = native::frame_buffer + off; rows != 0; --rows, p += 80) memset(p, v, count);
}
// XOR with ones: every pixel of the bytes toggled (in native_platform.cpp,
// built for the widest vectors the CPU has).
void fb_invert(uint16_t off, uint16_t count);

}  // namespace mcga::platform
