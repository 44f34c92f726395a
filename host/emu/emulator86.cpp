#include "emu/emulator86.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace host {

namespace {

uint16_t word_at(const std::vector<uint8_t>& f, size_t at) {
    if (at + 2 > f.size()) throw std::runtime_error("driver image too short");
    return static_cast<uint16_t>(f[at] | f[at + 1] << 8);
}

std::string map_path_of(const std::string& image) {
    const size_t slash = image.find_last_of('/');
    return (slash == std::string::npos ? std::string() : image.substr(0, slash + 1)) + "image86/mcga86.map";
}

// The "Symbols" part of a NASM map: per section, lines "REAL VIRTUAL NAME".
std::map<std::string, uint16_t> read_map(const std::string& path) {
    std::map<std::string, uint16_t> out;
    std::ifstream in(path);
    if (!in) return out;
    std::string line;
    bool symbols = false, in_section = false;
    while (std::getline(in, line)) {
        if (line.rfind("-- Symbols", 0) == 0) symbols = true;
        if (!symbols) continue;
        if (line.rfind("---- Section", 0) == 0) {
            in_section = true;
            continue;
        }
        if (line.rfind("---- No Section", 0) == 0) {
            in_section = false;
            continue;
        }
        if (!in_section) continue;
        std::istringstream fields(line);
        std::string real, virt, name;
        if (!(fields >> real >> virt >> name) || real == "Real") continue;
        out[name] = static_cast<uint16_t>(std::stoul(virt, nullptr, 16));
    }
    return out;
}

}  // namespace

Image86::Image86(const std::string& image_path) : path(image_path) {
    const std::vector<uint8_t> file = read_image_file(path);
    header = parse_mz_header(file);
    const uint32_t start = header.header_paragraphs * 16u;
    for (uint8_t n = 0; n < mcga::kEntryCount; ++n) {
        table[n] = word_at(file, start + mcga::kEntryTableOffset + 2u * n);
        implemented[n] = table[n] < mcga::kReturnStubsOffset || table[n] >= mcga::kEntryTableOffset;
    }
    code_paragraphs = header.ss;
    data_bytes = header.load_bytes - header.ss * 16u;
    symbols = read_map(map_path_of(path));
}

uint16_t Image86::resident_paragraphs() const {
    return static_cast<uint16_t>(code_paragraphs + data_bytes / 16 + 2);
}

uint16_t Image86::symbol(const std::string& name) const {
    const auto it = symbols.find(name);
    if (it == symbols.end()) throw std::runtime_error("no label " + name + " in the map of " + path);
    return it->second;
}

const Image86& image86() {
    static const Image86 image;
    return image;
}

}  // namespace host
