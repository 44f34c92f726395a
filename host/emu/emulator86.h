// What the tests and benchmarks read from the driver image MCGA640.DRV
// itself: its header, its EntryTable and the labels of its NASM map.
//
// Image86::implemented tells an EntryTable word that points at a routine
// from one that points into the far-return stubs at 0x57..0x72 (an entry
// that only removes its argument words).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "emu/emulator_engine.h"
#include "image/entry_table.h"

namespace host {

struct Image86 {
    explicit Image86(const std::string& path = default_image_path());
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

}  // namespace host
