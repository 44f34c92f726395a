// A session with an installed driver and the host-side views the graphics
// mode, memory and zoom tests share: out-parameters in host memory, the
// driver's DOS blocks seen through the MCB chain, ZoomTable words read from
// memory. Nothing here reads the driver's own data, so the same checks hold
// for the native build and the image: every call runs on both, and after
// each the two machines must hold the same memory. Set-up that changes a
// machine goes to both through on_both().
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dual_session.h"
#include "lib/engine/host.h"

namespace display_test {

using TestSession = test::DualSession;
using mcga::FarPtr;

struct DisplayHost {
    TestSession s;
    FarPtr buffer_segment{};
    FarPtr status{};
    FarPtr max_x{}, max_y{};

    DisplayHost() {
        s.install();
        buffer_segment = s.reserve(2, 0xEE);
        status = s.reserve(2, 0xEE);
        max_x = s.reserve(2, 0xEE);
        max_y = s.reserve(2, 0xEE);
    }

    // The native machine: what the tests read (the image's matches it).
    pcmodel::Machine& m() { return s.machine(); }
    template <class F>
    void on_both(F f) { s.on_both(f); }

    // The three-argument memory entries; returns the status byte.
    uint8_t memory_call(const char* entry, uint16_t max_zoom) {
        on_both([&](pcmodel::Machine& x) {
            x.write16(buffer_segment, 0xEEEE);
            x.write8(pcmodel::linear(status), 0xEE);
        });
        std::vector<uint16_t> w;
        host::push_far(w, buffer_segment);
        w.push_back(max_zoom);
        host::push_far(w, status);
        EXPECT_EQ(s.call(entry, w).ax, 0) << entry;
        return m().read8(pcmodel::linear(status));
    }
    uint8_t enter(uint16_t max_zoom) { return memory_call("enter_graphics", max_zoom); }
    uint8_t acquire(uint16_t max_zoom) { return memory_call("acquire_memory", max_zoom); }
    void leave() { s.call("leave_graphics", {}); }
    void release() { s.call("release_memory", {}); }
    uint16_t buffer_segment_word() { return m().read16(buffer_segment); }
    FarPtr scratch() {
        const host::CallResult r = s.call("get_scratch_buffer", {});
        return FarPtr{r.ax, r.dx};
    }
    uint16_t zoom() { return s.call("get_zoom", {}).ax; }
    void set_zoom(uint16_t n) { s.call("set_zoom", {n}); }

    // Blocks above the driver's own block that belong to a program: the
    // driver's ZoomTable and ScratchBuffer.
    std::vector<pcmodel::MemoryBlock> taken_blocks() {
        std::vector<pcmodel::MemoryBlock> out;
        for (const auto& b : m().blocks())
            if (b.mcb >= pcmodel::kLoadSegment && b.owner == pcmodel::kHostPsp) out.push_back(b);
        return out;
    }
    // The ZoomTable block: the taken block that is not the ScratchBuffer
    // (no table size is 0x400 paragraphs). Returns a block of size 0 at
    // segment 0 when there is none. Reads the chain only, calls no entry.
    pcmodel::MemoryBlock zoom_table() {
        for (const auto& b : taken_blocks())
            if (b.size != 0x400) return b;
        return pcmodel::MemoryBlock{0xFFFF, 0, 0, false};
    }
    uint16_t zoom_table_segment() { return static_cast<uint16_t>(zoom_table().mcb + 1); }
    // Word i of the block at `seg`; the block may pass 64 KiB.
    uint16_t word_at(uint16_t seg, uint32_t i) {
        const uint32_t a = (static_cast<uint32_t>(seg) << 4) + 2 * i;
        return static_cast<uint16_t>(m().read8(a) | (m().read8(a + 1) << 8));
    }
    uint16_t table_word(uint32_t i) { return word_at(zoom_table_segment(), i); }
    void poke_table_word(uint32_t i, uint16_t v) {
        const uint32_t a = (static_cast<uint32_t>(zoom_table_segment()) << 4) + 2 * i;
        on_both([&](pcmodel::Machine& x) {
            x.write8(a, static_cast<uint8_t>(v));
            x.write8(a + 1, static_cast<uint8_t>(v >> 8));
        });
    }

    // The free block at the top of the arena (where the driver places its
    // blocks), as it is before any of them are taken.
    pcmodel::MemoryBlock top_free() {
        const auto chain = m().blocks();
        return chain.back();
    }
    // Makes every later DOS memory request fail with "arena trashed".
    void trash_arena() {
        const uint32_t a = pcmodel::linear(top_free().mcb, 0);
        on_both([&](pcmodel::Machine& x) { x.write8(a, 'X'); });
    }
    void limit_free_memory(uint16_t paragraphs) {
        on_both([&](pcmodel::Machine& x) { x.limit_free_memory(paragraphs); });
    }
};

struct Fixture : ::testing::Test, DisplayHost {};

}  // namespace display_test
