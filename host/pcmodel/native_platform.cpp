// Native provider of the driver's platform interface, backed by the PC model
// that is current on this thread (see CurrentMachine).
#include "platform/platform.h"

#include "pcmodel/machine.h"

namespace mcga {
constinit thread_local DriverData* g_current_driver = nullptr;
}

namespace mcga::platform {

namespace native {
constinit thread_local uint8_t* frame_buffer = nullptr;
}

namespace {
inline pcmodel::Machine& m() { return *pcmodel::current_machine(); }
inline uint32_t lin(FarPtr p) { return pcmodel::linear(p); }
}  // namespace

uint8_t peek8(FarPtr p) { return m().read8(lin(p)); }
void poke8(FarPtr p, uint8_t v) { m().write8(lin(p), v); }
uint16_t peek16(FarPtr p) { return m().read16(p); }
void poke16(FarPtr p, uint16_t v) { m().write16(p, v); }

void far_fill(FarPtr dst, uint8_t v, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) poke8(far_add(dst, i), v);
}
void far_copy(FarPtr dst, FarPtr src, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) poke8(far_add(dst, i), peek8(far_add(src, i)));
}
void far_read(void* dst, FarPtr src, uint16_t count) {
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (uint16_t i = 0; i < count; ++i) d[i] = peek8(far_add(src, i));
}
void far_write(FarPtr dst, const void* src, uint16_t count) {
    const uint8_t* s = static_cast<const uint8_t*>(src);
    for (uint16_t i = 0; i < count; ++i) poke8(far_add(dst, i), s[i]);
}

// A plain loop that the compiler vectorises; one version for CPUs with
// 32-byte vectors, one for the rest, chosen when the program loads.
__attribute__((target_clones("avx2", "default"))) void fb_invert(uint16_t off, uint16_t count) {
    uint8_t* p = native::frame_buffer + off;
    for (size_t i = 0; i < count; ++i) p[i] = static_cast<uint8_t>(~p[i]);
}

void fb_to_far(FarPtr dst, uint16_t fb_off, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) poke8(far_add(dst, i), fb_read(static_cast<uint16_t>(fb_off + i)));
}
void far_to_fb(uint16_t fb_off, FarPtr src, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) fb_store(static_cast<uint16_t>(fb_off + i), peek8(far_add(src, i)));
}

void dos_print(FarPtr text) { m().dos_print(text); }
DosResult dos_alloc(uint16_t paragraphs) { return m().dos_alloc(paragraphs); }
DosResult dos_free(uint16_t segment) { return m().dos_free(segment); }
DosResult dos_resize(uint16_t segment, uint16_t paragraphs) { return m().dos_resize(segment, paragraphs); }
DosResult dos_create(FarPtr name) { return m().dos_create(name); }
DosResult dos_write(uint16_t handle, FarPtr data, uint16_t count) { return m().dos_write(handle, data, count); }
DosResult dos_close(uint16_t handle) { return m().dos_close(handle); }

void bios_get_mode(uint8_t& mode, uint8_t& page) { m().bios_get_mode(mode, page); }
void bios_set_mode(uint8_t mode) { m().bios_set_mode(mode); }
void bios_set_page(uint8_t page) { m().bios_set_page(page); }
void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column) { m().bios_set_cursor(page, row, column); }

uint16_t load_segment() { return m().load_segment(); }
uint16_t data_segment() { return m().data_segment(); }

void interrupts_off() { m().set_interrupts(false); }
void interrupts_on() { m().set_interrupts(true); }

}  // namespace mcga::platform
