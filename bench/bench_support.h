// The two sessions the speed figures start from: a native driver that the
// benchmarks call through its internal C++ functions, and the image in the
// emulator called through its entries. Both have the whole screen as their
// clip window and the viewport origin at 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emu/emulator_engine.h"
#include "lib/engine/host.h"
#include "pcmodel/machine.h"
#include "raster/write_mode.h"
#include "state/state_entries.h"

namespace bench {

// A freshly installed native driver, current on this thread while the
// object lives, in the given write mode.
struct NativeScreen {
    host::Session session{host::make_native_engine()};
    pcmodel::CurrentMachine current;
    explicit NativeScreen(mcga::WriteMode mode = mcga::WriteMode::Or) : current(init(session)) {
        mcga::set_clip_window(0, 0, 639, 479);
        mcga::set_viewport_origin(0, 0);
        mcga::set_write_mode(mode);
    }
    static pcmodel::Machine& init(host::Session& s) {
        s.install();
        return s.machine();
    }
    uint8_t* fb() { return session.machine().memory() + 0xA0000; }
};

// Installs the driver of an image session and takes its memory blocks for
// zoom divisors up to `zoom`, so the entries that lay tables in the
// ScratchBuffer draw; above 1 the divisor is set too.
inline void prepare_image_session(host::Session& s, uint16_t zoom = 1) {
    s.install();
    s.call("set_clip_window", {0, 0, 639, 479});
    std::vector<uint16_t> acquire;
    host::push_far(acquire, s.reserve(2));
    acquire.push_back(zoom);
    host::push_far(acquire, s.reserve(1));
    s.call("acquire_memory", acquire);
    if (zoom != 1) s.call("set_zoom", {zoom});
}

// A 64 x 64 MonoImage, 8 bytes a row, about half of its pixels set.
inline std::vector<uint8_t> image64() {
    std::vector<uint8_t> v(64 * 8);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 37 + (i >> 3) * 11);
    return v;
}

// What the emulator counted for the last call.
struct Counts {
    uint64_t instructions = 0, clocks = 0;
};

// An image session in the emulator (strict 8086 mode, as the engine starts),
// prepared as prepare_image_session does, counting instructions and
// estimated 8086 clocks from the start. At a divisor above 1 the clip window
// is the whole screen in world units; `xor_mode` sets the XOR write mode.
class ImageBench {
public:
    explicit ImageBench(uint16_t zoom = 1, bool xor_mode = false,
                        const std::string& path = host::default_image_path())
        : ImageBench(std::make_unique<host::EmulatorEngine>(path), zoom, xor_mode) {}
    host::Session& session() { return session_; }
    host::EmulatorEngine& emu() { return *emu_; }
    // One call, and what it cost.
    template <class Entry>
    Counts call(Entry entry, const std::vector<uint16_t>& words) {
        session_.call(entry, words);
        return last();
    }
    Counts last() const { return {emu_->last_instructions(), emu_->last_clocks()}; }

private:
    ImageBench(std::unique_ptr<host::EmulatorEngine> engine, uint16_t zoom, bool xor_mode)
        : emu_(engine.get()), session_(std::move(engine)) {
        emu_->count_instructions(true);
        emu_->count_clocks(true);
        prepare_image_session(session_, zoom);
        if (zoom != 1)
            session_.call("set_clip_window", {0, 0, static_cast<uint16_t>(640 * zoom - 1),
                                              static_cast<uint16_t>(480 * zoom - 1)});
        if (xor_mode) session_.call("set_xor_mode", {});
    }
    host::EmulatorEngine* emu_;  // owned by session_
    host::Session session_;
};

}  // namespace bench
