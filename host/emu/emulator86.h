// The 8086 driver image MCGA86.DRV in the emulator: an engine "emulator86"
// beside "emulator", and what the tests read from the image itself.
//
// MCGA86.DRV is built up entry family by entry family; the EntryTable word
// of an entry not written yet points into the far-return stubs at 0x57..0x72
// (the stub that removes the entry's argument words). Image86::implemented
// reads that from the image, so a test that runs "the entries the image
// has" picks up every new one without being edited.
//
// The image is loaded into a block as large as the native build's image
// block, so that DOS places every block where it does natively.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "emu/emulator_engine.h"
#include "image/entry_table.h"

namespace host {

// $MCGA86_DRV when set, otherwise the 8086 image of this build.
std::string default_image86_path();

// Offset of the DriverState in the data part of MCGA86.DRV (the image puts
// it first); its fields up to write_mode lie as in the C++ build.
inline constexpr uint16_t kImage86DriverState = 0;

struct Image86 {
    explicit Image86(const std::string& path = default_image86_path());
    std::string path;
    MzHeader header;
    uint16_t table[mcga::kEntryCount] = {};  // EntryTable words
    bool implemented[mcga::kEntryCount] = {};
    uint16_t code_paragraphs = 0;            // the header's SS
    uint32_t data_bytes = 0;
    // The resident size install reports: code paragraphs + data bytes / 16 + 2.
    uint16_t resident_paragraphs() const;
    // Labels of the NASM map beside the image (image86/mcga86.map): code
    // labels as offsets from the load segment, data labels from the data
    // segment. Throws for an unknown name.
    uint16_t symbol(const std::string& name) const;
    std::map<std::string, uint16_t> symbols;
};

// The image of this build, read once.
const Image86& image86();

// A fresh MCGA86.DRV in the emulator (checks as for "emulator").
std::unique_ptr<EmulatorEngine> make_emulator86(const std::string& path = default_image86_path());

// The same as an Engine named "emulator86".
std::unique_ptr<Engine> make_emulator86_engine();

}  // namespace host
