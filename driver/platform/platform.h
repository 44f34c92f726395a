// The narrow interface between the driver and the machine it runs on.
//
// Everything the driver touches outside its own data goes through here: far
// memory of the host (strings, images, out-parameters), its two DOS blocks,
// the mode 11h frame buffer, and the few DOS and video BIOS services it uses.
// Two providers implement it: the real-mode one (segment registers, int 21h
// and int 10h, header platform_realmode.h) and the native one, which backs it
// with the memory-backed PC model of the host tools. No drawing code knows
// which of them it runs on.
#pragma once

#include <stdint.h>

// For the few helpers of the per-pixel loops: at -Os the image's compiler
// would otherwise keep them as calls made once per pixel.
#define MCGA_INNER_LOOP inline __attribute__((always_inline))

namespace mcga {

// A real-mode far pointer. Field order matches the in-memory layout of a far
// pointer (offset word first), so a FarPtr read from host memory is two
// little-endian words.
struct FarPtr {
    uint16_t off;
    uint16_t seg;
};

inline constexpr FarPtr far_add(FarPtr p, uint16_t n) { return FarPtr{static_cast<uint16_t>(p.off + n), p.seg}; }

// Frame buffer of mode 11h: 480 rows of 80 bytes from offset 0.
inline constexpr uint16_t kFrameBufferSegment = 0xA000;
inline constexpr uint16_t kFrameBufferBytes = 38400;
inline constexpr uint16_t kBytesPerRow = 80;

// Results of the DOS memory services: on success `value` is the segment (48h)
// or unused; on failure `value` is the DOS error code and `largest` the size
// in paragraphs of the largest block DOS could have granted (48h and 4Ah).
struct DosResult {
    bool ok;
    uint16_t value;
    uint16_t largest;
};

}  // namespace mcga

#if defined(MCGA_REALMODE)
#include "platform/platform_realmode.h"
#else
#include "platform/platform_native.h"
namespace mcga::platform {

// Host memory through far pointers. Offsets wrap within their segment for
// byte accesses; addresses wrap at 1 MiB as on an 8086.
uint8_t peek8(FarPtr p);
void poke8(FarPtr p, uint8_t v);
uint16_t peek16(FarPtr p);
void poke16(FarPtr p, uint16_t v);
void far_fill(FarPtr dst, uint8_t v, uint16_t count);
void far_copy(FarPtr dst, FarPtr src, uint16_t count);
// Copies between far memory and the driver's own data.
void far_read(void* dst, FarPtr src, uint16_t count);
void far_write(FarPtr dst, const void* src, uint16_t count);

// Frame-buffer bytes (fb_read .. fb_invert), inline in platform_native.h.

// Plain copies between the frame buffer and far memory.
void fb_to_far(FarPtr dst, uint16_t fb_off, uint16_t count);
void far_to_fb(uint16_t fb_off, FarPtr src, uint16_t count);

// MS-DOS services.
void dos_print(FarPtr text);                                 // 09h, up to '$'
DosResult dos_alloc(uint16_t paragraphs);                    // 48h
DosResult dos_free(uint16_t segment);                        // 49h
DosResult dos_resize(uint16_t segment, uint16_t paragraphs); // 4Ah
// MS-DOS file services, used only by the recording build for its log.
// `name` is a NUL-terminated path; `value` is the handle (3Ch), the bytes
// written (40h; fewer than `count` when the disk is full) or the DOS error.
DosResult dos_create(FarPtr name);                                  // 3Ch
DosResult dos_write(uint16_t handle, FarPtr data, uint16_t count);  // 40h
DosResult dos_close(uint16_t handle);                               // 3Eh

// Video BIOS services.
void bios_get_mode(uint8_t& mode, uint8_t& page); // 0Fh
void bios_set_mode(uint8_t mode);                 // 00h
void bios_set_page(uint8_t page);                 // 05h
void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column); // 02h

// The segment the image was loaded at, and the segment of its data part.
uint16_t load_segment();
uint16_t data_segment();

// Interrupt flag around the write-mode switch (no-ops natively).
void interrupts_off();
void interrupts_on();

}  // namespace mcga::platform
#endif
