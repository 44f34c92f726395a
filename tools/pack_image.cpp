// Packs the linked driver image into an MS-DOS executable: a 0x200-byte
// header with the relocation table, then the code part and the data part.
// It also writes the sizes of the two parts as a C++ header, so that the
// native build reports the same resident size as the image.
//
// Usage: pack_image IMAGE.elf OUTPUT.DRV OUTPUT_LAYOUT.h OUTPUT_SYMBOLS.h
// (the second header: code offsets of the image's library routines and the
// place of its DriverData, for the tests; they change with every code
// change, so they are kept apart from the sizes).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kHeaderBytes = 0x200;
constexpr uint32_t kRelocTableOffset = 0x1C;

uint16_t get16(const Bytes& b, size_t at) {
    if (at + 2 > b.size()) throw std::runtime_error("truncated ELF file");
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
uint32_t get32(const Bytes& b, size_t at) { return get16(b, at) | static_cast<uint32_t>(get16(b, at + 2)) << 16; }
void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct Section {
    uint32_t type = 0, addr = 0, offset = 0, size = 0;
    bool found = false;
};

// The named section of a 32-bit little-endian ELF file.
Section find_section(const Bytes& elf, const std::string& name) {
    if (elf.size() < 52 || elf[0] != 0x7F || elf[1] != 'E' || elf[4] != 1 || elf[5] != 1)
        throw std::runtime_error("not a 32-bit little-endian ELF file");
    const uint32_t shoff = get32(elf, 0x20);
    const uint16_t shentsize = get16(elf, 0x2E), shnum = get16(elf, 0x30), shstrndx = get16(elf, 0x32);
    const uint32_t strtab = get32(elf, shoff + shstrndx * shentsize + 16);
    for (uint16_t i = 0; i < shnum; ++i) {
        const size_t h = shoff + static_cast<size_t>(i) * shentsize;
        std::string n;
        for (size_t p = strtab + get32(elf, h); p < elf.size() && elf[p]; ++p) n.push_back(static_cast<char>(elf[p]));
        if (n != name) continue;
        return Section{get32(elf, h + 4), get32(elf, h + 12), get32(elf, h + 16), get32(elf, h + 20), true};
    }
    return Section{};
}

Bytes contents(const Bytes& elf, const Section& s) {
    if (s.type == 8) return Bytes(s.size, 0);  // SHT_NOBITS
    if (static_cast<size_t>(s.offset) + s.size > elf.size()) throw std::runtime_error("section past end of file");
    return Bytes(elf.begin() + s.offset, elf.begin() + s.offset + s.size);
}

// The value of a symbol of the ELF file's symbol table.
uint32_t symbol_value(const Bytes& elf, const std::string& name) {
    const Section symtab = find_section(elf, ".symtab"), strtab = find_section(elf, ".strtab");
    if (!symtab.found || !strtab.found) throw std::runtime_error("the image has no symbol table");
    for (uint32_t at = symtab.offset; at + 16 <= symtab.offset + symtab.size; at += 16) {
        std::string n;
        for (size_t p = strtab.offset + get32(elf, at); p < elf.size() && elf[p]; ++p) n.push_back(static_cast<char>(elf[p]));
        if (n == name) return get32(elf, at + 4);
    }
    throw std::runtime_error("no symbol " + name + " in the image");
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `text` unless the file already holds it, so that an unchanged
// layout does not rebuild what includes it.
void write_if_changed(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == text) return;
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

void pack(const std::string& elf_path, const std::string& drv_path, const std::string& layout_path,
          const std::string& symbols_path) {
    const Bytes elf = read_file(elf_path);
    const Section text = find_section(elf, ".text"), data = find_section(elf, ".data"),
                  relocs = find_section(elf, ".mz_relocs");
    if (!text.found || !data.found) throw std::runtime_error("the image has no .text or .data section");
    if (text.addr != 0 || data.addr != 0) throw std::runtime_error("code and data must each start at address 0");
    if (text.size % 16 || data.size % 16) throw std::runtime_error("code and data must be whole paragraphs");

    const uint16_t code_paragraphs = static_cast<uint16_t>(text.size / 16);
    Bytes image = contents(elf, text);
    const Bytes data_bytes = contents(elf, data);
    image.insert(image.end(), data_bytes.begin(), data_bytes.end());

    // Every listed word lies in the code part and holds a segment of the
    // image before relocation: 0 (the code part) or the data part's paragraph.
    std::vector<uint16_t> items;
    if (relocs.found) {
        const Bytes list = contents(elf, relocs);
        for (size_t i = 0; i + 1 < list.size(); i += 2) {
            const uint16_t at = get16(list, i);
            if (at + 2u > text.size) throw std::runtime_error("relocated word outside the code part: " + hex(at));
            const uint16_t v = get16(image, at);
            if (v != 0 && v != code_paragraphs) throw std::runtime_error("relocated word is no segment: " + hex(at));
            items.push_back(at);
        }
    }
    if (kRelocTableOffset + 4 * items.size() > kHeaderBytes) throw std::runtime_error("too many relocations");

    const uint32_t file_bytes = kHeaderBytes + static_cast<uint32_t>(image.size());
    Bytes header(kHeaderBytes, 0);
    header[0] = 'M';
    header[1] = 'Z';
    put16(header, 0x02, static_cast<uint16_t>(file_bytes % 512));
    put16(header, 0x04, static_cast<uint16_t>((file_bytes + 511) / 512));
    put16(header, 0x06, static_cast<uint16_t>(items.size()));
    put16(header, 0x08, kHeaderBytes / 16);
    put16(header, 0x0A, 0x0000);           // minimum extra paragraphs
    put16(header, 0x0C, 0xFFFF);           // maximum extra paragraphs
    put16(header, 0x0E, code_paragraphs);  // SS: the first paragraph of the data part
    put16(header, 0x10, 0x0000);           // SP
    put16(header, 0x12, 0x0000);           // checksum, unused
    put16(header, 0x14, 0x0000);           // IP
    put16(header, 0x16, 0x0000);           // CS
    put16(header, 0x18, kRelocTableOffset);
    put16(header, 0x1A, 0x0000);           // overlay number
    for (size_t i = 0; i < items.size(); ++i) {
        put16(header, kRelocTableOffset + 4 * i, items[i]);  // offset
        put16(header, kRelocTableOffset + 4 * i + 2, 0);     // segment, from the image start
    }

    std::ofstream out(drv_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) throw std::runtime_error("cannot write " + drv_path);

    std::ostringstream h;
    h << "// Generated by tools/pack_image.cpp from the linked driver image. Do not edit.\n"
         "#pragma once\n\n#include <stdint.h>\n\nnamespace mcga {\n\n"
         "inline constexpr uint16_t kImageCodeParagraphs = " << hex(code_paragraphs) << ";\n"
         "inline constexpr uint16_t kImageDataBytes = " << hex(data.size) << ";\n"
         "// The driver's stack: from this offset of the data part to its end.\n"
         "inline constexpr uint16_t kImageStackBase = " << hex(symbol_value(elf, "__stack_base")) << ";\n\n"
         "}  // namespace mcga\n";
    write_if_changed(layout_path, h.str());

    std::ostringstream y;
    y << "// Generated by tools/pack_image.cpp from the linked driver image. Do not edit.\n"
         "#pragma once\n\n#include <stdint.h>\n\nnamespace mcga {\n\n"
         "// Code offsets of the image's library routines.\n";
    for (const char* name : {"memcpy", "memset", "memmove", "memcmp"})
        y << "inline constexpr uint16_t kImage_" << name << " = " << hex(symbol_value(elf, name)) << ";\n";
    y << "// Data-part offset of the driver's DriverData.\n"
         "inline constexpr uint16_t kImageDriverData = " << hex(symbol_value(elf, "_ZN4mcga13g_driver_dataE")) << ";\n";
    y << "\n}  // namespace mcga\n";
    write_if_changed(symbols_path, y.str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s IMAGE.elf OUTPUT.DRV OUTPUT_LAYOUT.h OUTPUT_SYMBOLS.h\n", argv[0]);
        return 2;
    }
    try {
        pack(argv[1], argv[2], argv[3], argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pack_image: %s\n", e.what());
        return 1;
    }
    return 0;
}
