// The differential fixture: every call runs on the native build and on the
// real-mode image (in the emulator), on two PC models set up identically.
//
// DualSession mirrors host::Session. Each call checks, with gtest
// expectations, that both give the same result (as far as the entry's
// result kind defines one) and that both machines then hold the same
// memory: frame buffer, host memory, the driver's DOS blocks and the MCB
// chain, the driver's state (the DriverState fields before its first
// pointer, which both builds lay out alike), and the same printed text, DOS calls, video BIOS calls and
// interrupt flag. The
// first call after which the machines differ is reported with what
// differs; expect_same_state() checks the same at any point.
//
// Results and frame buffer are returned from the native side. State kept
// inside the driver (machine().driver()) exists only natively: read it
// through native(); the image's state shows through results and memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emu/emulator_engine.h"
#include "lib/engine/host.h"

namespace test {

using host::CallResult;
using host::InstallOutcome;
using mcga::FarPtr;

class DualSession {
public:
    DualSession();

    // Whether the image has entry `entry`: one the entry table lists as
    // available and the image's own EntryTable points at a routine.
    bool has_entry(uint8_t entry) const;
    // Both installs, without expectations: native first.
    std::pair<InstallOutcome, InstallOutcome> install_both(uint16_t host_magic, uint16_t info_word);
    // Whether the two install outcomes agree: the same resident size,
    // RequestBlock words and printed text.
    bool install_agrees(const InstallOutcome& native, const InstallOutcome& image) const;

    host::Session& native() { return native_; }
    host::Session& image() { return image_; }
    host::EmulatorEngine& emulator() { return *emulator_; }
    // The native machine (its driver() holds the driver's state).
    pcmodel::Machine& machine() { return native_.machine(); }

    // Host data, placed at the same address on both machines.
    FarPtr place(const std::vector<uint8_t>& bytes);
    FarPtr place_lstring(std::string_view s);
    FarPtr place_cstring(std::string_view s);
    FarPtr place_words(const std::vector<int16_t>& words);
    FarPtr reserve(uint16_t bytes, uint8_t fill = 0);

    InstallOutcome install(uint16_t host_magic = 0xA55A, uint16_t info_word = 0xEEEE);
    CallResult call(uint8_t entry, const std::vector<uint16_t>& words);
    CallResult call(std::string_view name, const std::vector<uint16_t>& words);

    std::vector<uint8_t> frame_buffer() const;
    bool pixel(int x, int y) const;
    // The pixels set on the screen.
    int lit_pixels() const;
    // Clears the frame buffer of both machines (no call is made).
    void clear_screen();

    // Both machines as they are now: equal memory (but for each engine's
    // own areas), MCB chain, printed text, DOS and video BIOS calls,
    // interrupt flag.
    void expect_same_state();
    // What differs between the two machines; empty when nothing does.
    std::string differences();

    // Applies `f` to both machines, for a test that sets up memory or the
    // PC model (limit_free_memory, set_video_state, ...) the same on both.
    template <class F>
    void on_both(F f) {
        f(native_.machine());
        f(image_.machine());
    }

private:
    void after(const std::string& what);
    const uint8_t* image_state();  // the image's DriverState in its data part

    host::EmulatorEngine* emulator_;  // owned by image_
    host::Session native_;
    host::Session image_;
    int calls_ = 0;
    bool reported_ = false;
};

}  // namespace test
