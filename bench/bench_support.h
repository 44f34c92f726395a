// The two sessions the speed figures start from: a native driver that the
// benchmarks call through its internal C++ functions, and the image in the
// emulator called through its entries. Both have the whole screen as their
// clip window and the viewport origin at 0.
#pragma once

#include <cstdint>
#include <vector>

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

}  // namespace bench
