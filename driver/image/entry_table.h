// The 52 host entries as one table: number, name, argument words, parameter
// kinds and result kind. The dispatcher, the image's entry stubs (generated
// from this table), the host library, the CLI and the tests all read it.
//
// Parameters are listed in the host's order (the first is pushed first). A
// far pointer takes two argument words, segment pushed first, so in the
// argument array it is the segment word followed by the offset word.
#pragma once

#include <stdint.h>

namespace mcga {

enum class ParamKind : uint8_t {
    Word,        // a 16-bit word (signed or unsigned; bytes pass in the low byte)
    LenString,   // far pointer to a length-prefixed string
    CString,     // far pointer to a NUL-terminated string
    Image,       // far pointer to a MonoImage
    Points,      // far pointer to a PixelList
    OutByte,     // far pointer to a byte the entry writes
    OutWord,     // far pointer to a word the entry writes
    OutCapture,  // far pointer to the three-word CaptureDescriptor
};

inline constexpr uint8_t param_words(ParamKind k) { return k == ParamKind::Word ? 1 : 2; }
inline constexpr bool is_far(ParamKind k) { return k != ParamKind::Word; }
inline constexpr bool is_out(ParamKind k) {
    return k == ParamKind::OutByte || k == ParamKind::OutWord || k == ParamKind::OutCapture;
}

enum class ResultKind : uint8_t {
    None,
    AX,    // 16-bit result in AX
    AL,    // byte result in AL, AH undefined
    DXAX,  // far pointer: segment in DX, offset in AX
};

struct Param {
    ParamKind kind;
    const char* name;
};

inline constexpr uint8_t kMaxParams = 8;
inline constexpr uint8_t kEntryCount = 52;

struct EntrySpec {
    uint8_t number;
    const char* name;
    uint8_t words;  // argument words on the stack, removed by the entry
    ResultKind result;
    uint8_t param_count;
    Param params[kMaxParams];
};

namespace entry_table_detail {
using K = ParamKind;
using R = ResultKind;
inline constexpr Param w(const char* n) { return Param{K::Word, n}; }
}  // namespace entry_table_detail

#define MCGA_W(n) ::mcga::entry_table_detail::w(n)
#define MCGA_P(k, n) ::mcga::Param{::mcga::ParamKind::k, n}

inline constexpr EntrySpec kEntryTable[kEntryCount] = {
    {0, "enter_graphics", 5, ResultKind::AX, 3, {MCGA_P(OutWord, "buffer_segment"), MCGA_W("max_zoom"), MCGA_P(OutByte, "status")}},
    {1, "leave_graphics", 0, ResultKind::None, 0, {}},
    {2, "acquire_memory", 5, ResultKind::AX, 3, {MCGA_P(OutWord, "buffer_segment"), MCGA_W("max_zoom"), MCGA_P(OutByte, "status")}},
    {3, "release_memory", 0, ResultKind::None, 0, {}},
    {4, "get_scratch_buffer", 0, ResultKind::DXAX, 0, {}},
    {5, "show_identification", 0, ResultKind::None, 0, {}},
    {6, "get_screen_extent", 4, ResultKind::None, 2, {MCGA_P(OutWord, "max_x"), MCGA_P(OutWord, "max_y")}},
    {7, "get_colour", 0, ResultKind::AL, 0, {}},
    {8, "set_colour", 1, ResultKind::None, 1, {MCGA_W("index")}},
    {9, "get_zoom", 0, ResultKind::AX, 0, {}},
    {10, "set_zoom", 1, ResultKind::None, 1, {MCGA_W("n")}},
    {11, "set_clip_window", 4, ResultKind::None, 4, {MCGA_W("xmin"), MCGA_W("ymin"), MCGA_W("xmax"), MCGA_W("ymax")}},
    {12, "set_viewport_origin", 2, ResultKind::None, 2, {MCGA_W("x"), MCGA_W("y")}},
    {13, "update_cursor", 3, ResultKind::None, 3, {MCGA_W("show"), MCGA_W("x"), MCGA_W("y")}},
    {14, "set_cursor_kind", 2, ResultKind::None, 2, {MCGA_W("kind"), MCGA_W("half_size")}},
    {15, "save_state", 0, ResultKind::None, 0, {}},
    {16, "restore_state", 0, ResultKind::None, 0, {}},
    {17, "thick_arc", 8, ResultKind::None, 8,
     {MCGA_W("xc"), MCGA_W("yc"), MCGA_W("x1"), MCGA_W("y1"), MCGA_W("x2"), MCGA_W("y2"), MCGA_W("r"), MCGA_W("w")}},
    {18, "reserved_entry", 3, ResultKind::None, 3, {MCGA_W("a"), MCGA_W("b"), MCGA_W("c")}},
    {19, "bus_line", 4, ResultKind::None, 4, {MCGA_W("x1"), MCGA_W("y1"), MCGA_W("x2"), MCGA_W("y2")}},
    {20, "bus_line_rel", 2, ResultKind::None, 2, {MCGA_W("dx"), MCGA_W("dy")}},
    {21, "circle", 5, ResultKind::None, 5, {MCGA_W("x"), MCGA_W("y"), MCGA_W("rx"), MCGA_W("ry"), MCGA_W("fill")}},
    {22, "circle_rel", 5, ResultKind::None, 5, {MCGA_W("dx"), MCGA_W("dy"), MCGA_W("rx"), MCGA_W("ry"), MCGA_W("fill")}},
    {23, "dashed_line", 4, ResultKind::None, 4, {MCGA_W("x1"), MCGA_W("y1"), MCGA_W("x2"), MCGA_W("y2")}},
    {24, "dashed_line_rel", 2, ResultKind::None, 2, {MCGA_W("dx"), MCGA_W("dy")}},
    {25, "dot_grid", 1, ResultKind::None, 1, {MCGA_W("spacing")}},
    {26, "dot_grid_offset", 3, ResultKind::None, 3, {MCGA_W("spacing"), MCGA_W("x_offset"), MCGA_W("y_offset")}},
    {27, "pixel_list", 3, ResultKind::None, 2, {MCGA_W("count"), MCGA_P(Points, "points")}},
    {28, "line", 4, ResultKind::None, 4, {MCGA_W("x1"), MCGA_W("y1"), MCGA_W("x2"), MCGA_W("y2")}},
    {29, "line_rel", 2, ResultKind::None, 2, {MCGA_W("dx"), MCGA_W("dy")}},
    {30, "move_to", 2, ResultKind::None, 2, {MCGA_W("x"), MCGA_W("y")}},
    {31, "move_rel", 2, ResultKind::None, 2, {MCGA_W("dx"), MCGA_W("dy")}},
    {32, "draw_image", 9, ResultKind::None, 8,
     {MCGA_P(Image, "image"), MCGA_W("rows"), MCGA_W("bytes"), MCGA_W("dx"), MCGA_W("dy"), MCGA_W("a"), MCGA_W("b"), MCGA_W("code")}},
    {33, "text_cstr", 5, ResultKind::None, 4, {MCGA_W("limit"), MCGA_P(CString, "string"), MCGA_W("x"), MCGA_W("y")}},
    {34, "text_cstr_rel", 5, ResultKind::None, 4, {MCGA_W("limit"), MCGA_P(CString, "string"), MCGA_W("dx"), MCGA_W("dy")}},
    {35, "stroke_text_cstr", 6, ResultKind::None, 5,
     {MCGA_W("limit"), MCGA_P(CString, "string"), MCGA_W("x"), MCGA_W("y"), MCGA_W("size")}},
    {36, "stroke_text_cstr_rel", 6, ResultKind::None, 5,
     {MCGA_W("limit"), MCGA_P(CString, "string"), MCGA_W("dx"), MCGA_W("dy"), MCGA_W("size")}},
    {37, "text", 4, ResultKind::None, 3, {MCGA_P(LenString, "string"), MCGA_W("x"), MCGA_W("y")}},
    {38, "text_rel", 4, ResultKind::None, 3, {MCGA_P(LenString, "string"), MCGA_W("dx"), MCGA_W("dy")}},
    {39, "stroke_text", 5, ResultKind::None, 4, {MCGA_P(LenString, "string"), MCGA_W("x"), MCGA_W("y"), MCGA_W("size")}},
    {40, "stroke_text_rel", 5, ResultKind::None, 4, {MCGA_P(LenString, "string"), MCGA_W("dx"), MCGA_W("dy"), MCGA_W("size")}},
    {41, "wide_line", 6, ResultKind::None, 6,
     {MCGA_W("x1"), MCGA_W("y1"), MCGA_W("x2"), MCGA_W("y2"), MCGA_W("width"), MCGA_W("style")}},
    {42, "wide_line_rel", 4, ResultKind::None, 4, {MCGA_W("dx"), MCGA_W("dy"), MCGA_W("width"), MCGA_W("style")}},
    {43, "clear_rect", 4, ResultKind::None, 4, {MCGA_W("x1"), MCGA_W("y1"), MCGA_W("x2"), MCGA_W("y2")}},
    {44, "fill_rect", 4, ResultKind::None, 4, {MCGA_W("x1"), MCGA_W("y1"), MCGA_W("x2"), MCGA_W("y2")}},
    {45, "invert_rect", 4, ResultKind::None, 4, {MCGA_W("x1"), MCGA_W("y1"), MCGA_W("x2"), MCGA_W("y2")}},
    {46, "set_xor_mode", 0, ResultKind::None, 0, {}},
    {47, "set_or_mode", 0, ResultKind::None, 0, {}},
    {48, "set_xor_mode", 0, ResultKind::None, 0, {}},
    {49, "save_region", 4, ResultKind::None, 4, {MCGA_W("x1"), MCGA_W("y1"), MCGA_W("x2"), MCGA_W("y2")}},
    {50, "restore_region", 0, ResultKind::None, 0, {}},
    {51, "capture_rows", 4, ResultKind::None, 3, {MCGA_W("first_row"), MCGA_W("row_count"), MCGA_P(OutCapture, "descriptor")}},
};

#undef MCGA_W
#undef MCGA_P

// The table is consistent: numbers in order, and each entry's words are the
// sum of its parameters' words.
inline constexpr bool entry_table_consistent() {
    for (uint8_t i = 0; i < kEntryCount; ++i) {
        const EntrySpec& e = kEntryTable[i];
        if (e.number != i) return false;
        uint8_t words = 0;
        for (uint8_t p = 0; p < e.param_count; ++p) words = static_cast<uint8_t>(words + param_words(e.params[p].kind));
        if (words != e.words) return false;
    }
    return true;
}
static_assert(entry_table_consistent(), "entry table words do not match its parameters");

// Offsets of the start of the image.
inline constexpr uint16_t kDescriptionPointerOffset = 0x03;
inline constexpr uint16_t kBannerOffset = 0x07;
inline constexpr uint16_t kBannerBytes = 80;
inline constexpr uint16_t kReturnStubsOffset = 0x57;  // retf, then retf 2 .. retf 18 every 3 bytes
inline constexpr uint16_t kEntryTableOffset = 0x73;
inline constexpr uint16_t kInstallOffset = 0xDB;

}  // namespace mcga
