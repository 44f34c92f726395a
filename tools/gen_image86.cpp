// Writes the NASM include file of the 8086 driver image MCGA640.DRV from the
// C++ driver's own headers, so that no table or constant is typed twice:
// the entry table (numbers, names, argument words, the [bp+...] place of
// every parameter), the banner and description, the DriverState layout and
// its load-time bytes, and the constants the entries compare with.
//
// Usage: gen_image86 OUTPUT.inc
//
// To add a table: write one more emit_...() below and call it in
// generate(); the image sources see it through the one include file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "display/graphics_mode.h"
#include "image/banner.h"
#include "raster/frame_buffer.h"
#include "raster/line_raster.h"
#include "raster/line_walk.h"
#include "image/entry_table.h"
#include "image/install.h"
#include "raster/write_mode.h"
#include "record/log_format.h"
#include "state/driver_state.h"
#include "state/zoom.h"
// The font table itself: its one definition, which needs nothing else.
#include "text/bitmap_font.cpp"
// The StrokeFont likewise: its programs and both indexes.
#include "text/stroke_font.cpp"
#include "curves/pixel_list.h"
#include "curves/integer_sqrt.h"
#include "curves/thick_arc.h"
#include "screen/screen_region.h"
#include "state/cursor_state.h"

// The load-time DriverState names the OR table by address; only its bytes
// before that pointer are used here.
const mcga::RasterOps mcga::kOrRasterOps{};

namespace {

std::string hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", v);
    return b;
}

std::string bytes_lines(const unsigned char* data, size_t n) {
    std::ostringstream out;
    for (size_t i = 0; i < n; ++i) {
        out << (i % 16 == 0 ? (i ? "\n    db " : "    db ") : ", ") << hex(data[i]);
    }
    out << "\n";
    return out.str();
}

// The first entry with the same name shares its routine (46 and 48).
bool first_of_name(int n) {
    for (int i = 0; i < n; ++i)
        if (std::strcmp(mcga::kEntryTable[i].name, mcga::kEntryTable[n].name) == 0) return false;
    return true;
}

// Offset of the first argument word of parameter p from BP, once the entry
// has pushed BP (BP+2: return offset, BP+4: return segment, BP+6: the last
// argument word). A far pointer's offset word is the lower of its two, so
// LES/LDS take it at this place.
unsigned param_bp(const mcga::EntrySpec& e, uint8_t p) {
    unsigned after = 0;  // argument words pushed after this parameter's last word
    for (uint8_t q = static_cast<uint8_t>(p + 1); q < e.param_count; ++q) after += mcga::param_words(e.params[q].kind);
    return 6 + 2 * after;
}

void emit_entries(std::ostringstream& s) {
    s << "; ---- entries: number, argument words, parameters\n"
      << "ENTRY_COUNT equ " << unsigned(mcga::kEntryCount) << "\n"
      << "ENTRY_TABLE_OFFSET equ " << hex(mcga::kEntryTableOffset) << "\n"
      << "RETURN_STUBS_OFFSET equ " << hex(mcga::kReturnStubsOffset) << "\n"
      << "INSTALL_OFFSET equ " << hex(mcga::kInstallOffset) << "\n";
    for (int n = 0; n < mcga::kEntryCount; ++n) {
        const mcga::EntrySpec& e = mcga::kEntryTable[n];
        if (!first_of_name(n)) continue;
        s << "%define ENTRY_WORDS_" << e.name << " " << unsigned(e.words) << "\n";
        // ENTRY_ARGS_name defines arg_PARAM as the parameter's [bp+...]
        // place; ENTRY_UNARGS_name takes the names away again.
        s << "%macro ENTRY_ARGS_" << e.name << " 0\n";
        for (uint8_t p = 0; p < e.param_count; ++p)
            s << "  %define arg_" << e.params[p].name << " bp+" << param_bp(e, p) << "\n";
        s << "%endmacro\n%macro ENTRY_UNARGS_" << e.name << " 0\n";
        for (uint8_t p = 0; p < e.param_count; ++p) s << "  %undef arg_" << e.params[p].name << "\n";
        s << "%endmacro\n";
    }
    // The table: an entry whose routine no source defined points at the
    // far return that removes its argument words (the return stubs).
    s << "%macro EMIT_ENTRY_TABLE 0\n";
    for (int n = 0; n < mcga::kEntryCount; ++n) s << "  dw entry_" << mcga::kEntryTable[n].name << "\n";
    s << "%endmacro\n%macro DEFAULT_ENTRIES 0\n";
    for (int n = 0; n < mcga::kEntryCount; ++n) {
        const mcga::EntrySpec& e = mcga::kEntryTable[n];
        if (!first_of_name(n)) continue;
        const unsigned stub = e.words == 0 ? mcga::kReturnStubsOffset : mcga::kReturnStubsOffset + 1 + 3 * (e.words - 1u);
        s << "  %ifndef ENTRY_DEFINED_" << e.name << "\n    entry_" << e.name << " equ " << hex(stub)
          << "\n  %endif\n";
    }
    s << "%endmacro\n";
}

void emit_texts(std::ostringstream& s) {
    s << "; ---- texts\n%macro EMIT_BANNER 0\n"
      << bytes_lines(reinterpret_cast<const unsigned char*>(mcga::kBanner), mcga::kBannerBytes) << "%endmacro\n"
      << "%macro EMIT_DESCRIPTION 0\n"
      << bytes_lines(reinterpret_cast<const unsigned char*>(mcga::kDescription), sizeof mcga::kDescription)
      << "%endmacro\n";
}

// The DriverState up to and including write_mode, at the same offsets as
// the C++ build's (the tests compare that stretch byte for byte), with the
// C++ build's load-time values.
void emit_state(std::ostringstream& s) {
    using S = mcga::DriverState;
    struct Field {
        const char* name;
        size_t off;
    };
    const Field fields[] = {
        {"current_x", offsetof(S, current_x)},
        {"current_y", offsetof(S, current_y)},
        {"colour", offsetof(S, colour)},
        {"zoom", offsetof(S, zoom)},
        {"built_zoom", offsetof(S, built_zoom)},
        {"clip_xmin", offsetof(S, clip_xmin)},
        {"clip_ymin", offsetof(S, clip_ymin)},
        {"clip_xmax", offsetof(S, clip_xmax)},
        {"clip_ymax", offsetof(S, clip_ymax)},
        {"origin_x", offsetof(S, origin_x)},
        {"origin_y", offsetof(S, origin_y)},
        {"saved", offsetof(S, saved)},
        {"saved_colour", offsetof(S, saved) + offsetof(mcga::SavedState, colour)},
        {"saved_zoom", offsetof(S, saved) + offsetof(mcga::SavedState, zoom)},
        {"saved_current_x", offsetof(S, saved) + offsetof(mcga::SavedState, current_x)},
        {"saved_current_y", offsetof(S, saved) + offsetof(mcga::SavedState, current_y)},
        {"saved_clip_xmin", offsetof(S, saved) + offsetof(mcga::SavedState, clip_xmin)},
        {"saved_clip_ymin", offsetof(S, saved) + offsetof(mcga::SavedState, clip_ymin)},
        {"saved_clip_xmax", offsetof(S, saved) + offsetof(mcga::SavedState, clip_xmax)},
        {"saved_clip_ymax", offsetof(S, saved) + offsetof(mcga::SavedState, clip_ymax)},
        {"saved_origin_x", offsetof(S, saved) + offsetof(mcga::SavedState, origin_x)},
        {"saved_origin_y", offsetof(S, saved) + offsetof(mcga::SavedState, origin_y)},
        {"graphics_on", offsetof(S, graphics_on)},
        {"saved_video_mode", offsetof(S, saved_video_mode)},
        {"saved_video_page", offsetof(S, saved_video_page)},
        {"zoom_table_segment", offsetof(S, zoom_table_segment)},
        {"zoom_table_words", offsetof(S, zoom_table_words)},
        {"zoom_filled", offsetof(S, zoom_filled)},
        {"scratch_buffer", offsetof(S, scratch_buffer)},
        {"scratch_segment", offsetof(S, scratch_buffer) + offsetof(mcga::FarPtr, seg)},
        {"scratch_upper", offsetof(S, scratch_upper)},
        {"scratch_upper_segment", offsetof(S, scratch_upper) + offsetof(mcga::FarPtr, seg)},
        {"scratch_use", offsetof(S, scratch_use)},
        {"region", offsetof(S, region)},
        {"cursor", offsetof(S, cursor)},
        {"write_mode", offsetof(S, write_mode)},
        {"symbol_escape", offsetof(S, symbol_escape)},
    };
    static_assert(offsetof(mcga::FarPtr, off) == 0 && offsetof(mcga::FarPtr, seg) == 2);
    const size_t shared = offsetof(S, write_mode) + sizeof(mcga::WriteMode);
    s << "; ---- DriverState: offsets within the record (the shared stretch ends\n"
         ";      with write_mode; symbol_escape is placed after it by the image)\n";
    for (const Field& f : fields)
        if (f.off < shared) s << "DS_" << f.name << " equ " << f.off << "\n";
    s << "DRIVER_STATE_SHARED_BYTES equ " << shared << "\n";
    alignas(S) unsigned char buf[sizeof(S)];
    std::memset(buf, 0, sizeof buf);
    new (buf) S();
    s << "%macro EMIT_DRIVER_STATE_SHARED 0\n" << bytes_lines(buf, shared) << "%endmacro\n";
    s << "WRITE_MODE_OR equ " << unsigned(mcga::WriteMode::Or) << "\nWRITE_MODE_XOR equ "
      << unsigned(mcga::WriteMode::Xor) << "\nTEXT_BUFFER_BYTES equ " << mcga::kTextBufferBytes << "\n";
}

void emit_constants(std::ostringstream& s) {
    s << "; ---- constants\n"
      << "REQ_INTERFACE_VERSION equ " << mcga::kRequestInterfaceVersion << "\n"
      << "REQ_ENTRY_TABLE_OFFSET equ " << mcga::kRequestEntryTableOffset << "\n"
      << "REQ_ENTRY_TABLE_SEGMENT equ " << mcga::kRequestEntryTableSegment << "\n"
      << "REQ_HOST_MAGIC equ " << mcga::kRequestHostMagic << "\n"
      << "REQ_INFO_WORD equ " << mcga::kRequestInfoWord << "\n"
      << "INTERFACE_VERSION equ " << mcga::kInterfaceVersion << "\n"
      << "QUIET_HOST_MAGIC equ " << hex(mcga::kQuietHostMagic) << "\n"
      << "HOST_MAGIC_B equ " << hex(mcga::kHostMagicB) << "\n"
      << "BANNER_OFFSET equ " << hex(mcga::kBannerOffset) << "\n"
      << "NO_ZOOM equ " << hex(mcga::kNoZoom) << "\n"
      << "DEVICE_WIDTH equ " << mcga::kDeviceWidth << "\n"
      << "ZOOM_TABLE_REACH equ " << mcga::kZoomTableReach << "\n"
      << "GRAPHICS_MODE equ " << hex(mcga::kGraphicsMode) << "\n"
      << "SCRATCH_PARAGRAPHS equ " << hex(mcga::kScratchParagraphs) << "\n"
      << "SCRATCH_UPPER_OFFSET equ " << hex(mcga::kScratchUpperOffset) << "\n"
      << "STATUS_OK equ " << unsigned(mcga::kStatusOk) << "\n"
      << "STATUS_NO_ZOOM_TABLE equ " << unsigned(mcga::kStatusNoZoomTable) << "\n"
      << "SCREEN_MAX_X equ " << mcga::kScreenMaxX << "\n"
      << "SCREEN_MAX_Y equ " << mcga::kScreenMaxY << "\n"
      << "SCRATCH_USE_NONE equ " << unsigned(mcga::ScratchUse::None) << "\n";
}

// Frame-buffer addressing: the row table and the three mask tables.
void emit_frame_buffer(std::ostringstream& s) {
    s << "; ---- frame buffer\nFRAME_BUFFER_BYTES equ " << mcga::kFrameBufferBytes << "\n%macro EMIT_ROW_OFFSET 0\n";
    for (int y = 0; y < 480; ++y) s << (y % 16 == 0 ? (y ? "\n    dw " : "    dw ") : ", ") << mcga::row_offset.at[y];
    s << "\n%endmacro\n%macro EMIT_MASKS 0\nleft_edge_mask:\n" << bytes_lines(mcga::kLeftEdgeMask, 8)
      << "right_edge_mask:\n" << bytes_lines(mcga::kRightEdgeMask, 8) << "pixel_mask:\n"
      << bytes_lines(mcga::kPixelMask, 8) << "%endmacro\n";
}

// Circles and pixel lists: the cap on the pairs a pixel list reads.
void emit_curves(std::ostringstream& s) {
    s << "; ---- curves\nPIXEL_LIST_MAX_PAIRS equ " << mcga::kMaxPixelListPairs << "\n";
}

// Bitmap text: the 8x8 font of codes 0x20..0x7F (8 bytes a glyph, the
// bottom row first) and the version text of the identification line.
void emit_bitmap_text(std::ostringstream& s) {
    s << "; ---- bitmap text\nFIRST_GLYPH_CODE equ " << hex(mcga::kFirstGlyphCode) << "\nGLYPH_COUNT equ "
      << unsigned(mcga::kGlyphCount) << "\n%macro EMIT_BITMAP_FONT 0\n"
      << bytes_lines(&mcga::kBitmapFont.glyph[0][0], sizeof mcga::kBitmapFont.glyph) << "%endmacro\n"
      << "%macro EMIT_VERSION_TEXT 0\n"
      << bytes_lines(reinterpret_cast<const unsigned char*>(mcga::kVersionText), sizeof mcga::kVersionText)
      << "%endmacro\n";
}

// Bus lines: kBusOffsetTable, read from the C++ source beside this file
// (lines/bus_line.cpp keeps it local to that unit), 8 rows of 8 signed
// bytes. Anything but 8 rows of 8 values in -128..127 stops the generator.
std::string emit_bus_offsets(std::ostringstream& s) {
    std::string path = __FILE__;
    const size_t slash = path.find_last_of('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/../driver/lines/bus_line.cpp";
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string mark = "kBusOffsetTable[8] = {";
    size_t at = text.find(mark);
    if (!in.good() && text.empty()) return "cannot read " + path;
    if (at == std::string::npos) return path + ": no \"" + mark + "\"";
    at += mark.size();
    s << "; ---- bus lines\n%macro EMIT_BUS_OFFSETS 0\n";
    for (int row = 0; row < 8; ++row) {
        const size_t open = text.find("{{", at), close = text.find("}}", at);
        if (open == std::string::npos || close == std::string::npos || close < open)
            return path + ": kBusOffsetTable row " + std::to_string(row) + " not found";
        const std::string cells = text.substr(open + 2, close - open - 2);
        const char* p = cells.c_str();
        s << "    db ";
        for (int i = 0; i < 8; ++i) {
            char* end = nullptr;
            const long v = std::strtol(p, &end, 10);
            if (end == p || v < -128 || v > 127)
                return path + ": kBusOffsetTable row " + std::to_string(row) + " value " + std::to_string(i) + " unreadable";
            p = end;
            while (*p == ' ') ++p;
            if (i < 7 && *p++ != ',') return path + ": kBusOffsetTable row " + std::to_string(row) + " has fewer than 8 values";
            if (i == 7 && *p != '\0') return path + ": kBusOffsetTable row " + std::to_string(row) + " has more than 8 values";
            s << (i ? ", " : "") << v;
        }
        s << "\n";
        at = close + 2;
    }
    s << "%endmacro\n";
    return "";
}

// The line rasterisers: the screen's size, the row step and the dash
// patterns of a walk along x by the phase of a byte's first pixel.
void emit_line_raster(std::ostringstream& s) {
    s << "; ---- line rasterisers\nSCREEN_WIDTH equ " << mcga::kScreenWidth << "\nSCREEN_HEIGHT equ "
      << mcga::kScreenHeight << "\nBYTES_PER_ROW equ " << mcga::kBytesPerRow << "\n";
    for (int p = 0; p < 4; ++p) {
        s << "%assign DASH_BYTE_PATTERN_" << p << " " << hex(mcga::line_walk::kBytePattern[p]) << "\n";
    }
}

// The SpanTable (its rows and the ScratchBuffer use it records) and the
// square root's range, for thick arcs and the area fills.
void emit_span_table(std::ostringstream& s) {
    s << "; ---- span table and square root\nSPAN_TABLE_ROWS equ " << mcga::kSpanTableRows
      << "\nSCRATCH_USE_SPAN_TABLE equ " << unsigned(mcga::ScratchUse::SpanTable)
      << "\nINTEGER_SQRT_LIMIT_HIGH equ " << hex(mcga::kIntegerSqrtLimit >> 16)
      << "\nINTEGER_SQRT_LIMIT_LOW equ " << hex(mcga::kIntegerSqrtLimit & 0xFFFF) << "\n";
}

// Images, the cursor and screen regions: the ScratchBuffer uses they
// record, the fields of the saved region and of the cursor, the
// ScratchBuffer's size and the arrow's two masks, read from the C++ source
// beside this file (screen/cursor.cpp keeps them local to that unit).
std::string read_arrow_mask(const std::string& text, const std::string& path, const char* name,
                            unsigned char (&out)[mcga::kArrowRows]) {
    const std::string mark = std::string(name) + "[kArrowRows] = {";
    size_t at = text.find(mark);
    if (at == std::string::npos) return path + ": no \"" + mark + "\"";
    at += mark.size();
    const size_t close = text.find('}', at);
    if (close == std::string::npos) return path + ": " + name + " not closed";
    const std::string cells = text.substr(at, close - at);
    const char* p = cells.c_str();
    for (unsigned r = 0; r < mcga::kArrowRows; ++r) {
        while (*p == ' ' || *p == '\n' || *p == ',') ++p;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 0);
        if (end == p || v < 0 || v > 255) return path + ": " + name + " value " + std::to_string(r) + " unreadable";
        out[r] = static_cast<unsigned char>(v);
        p = end;
    }
    while (*p == ' ' || *p == '\n') ++p;
    if (*p != '\0') return path + ": " + name + " has more than " + std::to_string(mcga::kArrowRows) + " values";
    return "";
}

std::string emit_screen(std::ostringstream& s) {
    using S = mcga::DriverState;
    using R = mcga::SavedRegion;
    using C = mcga::CursorState;
    s << "; ---- images, cursor and screen regions\n"
      << "SCRATCH_BYTES equ " << mcga::kScratchBytes << "\n"
      << "MAX_CAPTURED_ROWS equ " << mcga::kMaxCapturedRows << "\n"
      << "SCRATCH_USE_SAVED_REGION equ " << unsigned(mcga::ScratchUse::SavedRegion) << "\n"
      << "SCRATCH_USE_CAPTURED_ROWS equ " << unsigned(mcga::ScratchUse::CapturedRows) << "\n"
      << "SCRATCH_USE_ORIENTED_IMAGE equ " << unsigned(mcga::ScratchUse::OrientedImage) << "\n"
      << "DS_region_saved equ " << offsetof(S, region) + offsetof(R, saved) << "\n"
      << "DS_region_address equ " << offsetof(S, region) + offsetof(R, address) << "\n"
      << "DS_region_bytes_per_row equ " << offsetof(S, region) + offsetof(R, bytes_per_row) << "\n"
      << "DS_region_rows equ " << offsetof(S, region) + offsetof(R, rows) << "\n"
      << "DS_cursor_visible equ " << offsetof(S, cursor) + offsetof(C, visible) << "\n"
      << "DS_cursor_kind equ " << offsetof(S, cursor) + offsetof(C, kind) << "\n"
      << "DS_cursor_half_size equ " << offsetof(S, cursor) + offsetof(C, half_size) << "\n"
      << "DS_cursor_cross_x equ " << offsetof(S, cursor) + offsetof(C, cross_x) << "\n"
      << "DS_cursor_cross_y equ " << offsetof(S, cursor) + offsetof(C, cross_y) << "\n"
      << "DS_cursor_arrow_offset equ " << offsetof(S, cursor) + offsetof(C, arrow_offset) << "\n"
      << "DS_cursor_arrow_bytes_per_row equ " << offsetof(S, cursor) + offsetof(C, arrow_bytes_per_row) << "\n"
      << "DS_cursor_arrow_rows equ " << offsetof(S, cursor) + offsetof(C, arrow_rows) << "\n"
      << "DS_cursor_arrow_saved equ " << offsetof(S, cursor) + offsetof(C, arrow_saved) << "\n"
      << "ARROW_ROWS equ " << unsigned(mcga::kArrowRows) << "\n";
    static_assert(sizeof(R::saved) == 1 && sizeof(R::address) == 2 && sizeof(R::bytes_per_row) == 2 &&
                  sizeof(R::rows) == 2);
    static_assert(sizeof(C::visible) == 1 && sizeof(C::kind) == 1 && sizeof(C::half_size) == 2 &&
                  sizeof(C::arrow_offset) == 2 && sizeof(C::arrow_bytes_per_row) == 1 && sizeof(C::arrow_rows) == 1);
    std::string path = __FILE__;
    const size_t slash = path.find_last_of('/');
    path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/../driver/screen/cursor.cpp";
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return "cannot read " + path;
    unsigned char and_mask[mcga::kArrowRows], or_mask[mcga::kArrowRows];
    if (std::string e = read_arrow_mask(text, path, "kArrowAnd", and_mask); !e.empty()) return e;
    if (std::string e = read_arrow_mask(text, path, "kArrowOr", or_mask); !e.empty()) return e;
    s << "%macro EMIT_ARROW_MASKS 0\narrow_and_mask:\n" << bytes_lines(and_mask, mcga::kArrowRows)
      << "arrow_or_mask:\n" << bytes_lines(or_mask, mcga::kArrowRows) << "%endmacro\n";
    return "";
}

// Stroke text: the StrokeFont (main index, symbol index and every distinct
// glyph program once, codes sharing a program sharing its label), and two
// bounds of the font the image's stroke drawing relies on:
// STROKE_MAX_STEP, the largest |dx| or |dy| of any one move (overbars and
// the vertical text's steps included), which sizes its table of multiples;
// STROKE_REACH, a bound on how far (in font units, along either axis) the pen
// gets per character from a string's start point, so that a string of n
// characters stays within (n + 1) * STROKE_REACH units of it. Each program
// has four signed bytes before its label: the box of its pen positions
// from the glyph origin, xmin, xmax, ymin, ymax (within STROKE_MAX_STEP).
void emit_stroke_font(std::ostringstream& s) {
    using mcga::PenOp;
    std::vector<const PenOp*> programs;
    auto label = [&](const PenOp* p) {
        for (size_t i = 0; i < programs.size(); ++i)
            if (programs[i] == p) return "stroke_program_" + std::to_string(i);
        programs.push_back(p);
        return "stroke_program_" + std::to_string(programs.size() - 1);
    };
    std::ostringstream index;
    index << "stroke_main_index:\n";
    for (unsigned c = 0; c < mcga::kStrokeMainCodes; ++c)
        index << (c % 8 == 0 ? (c ? "\n    dw " : "    dw ") : ", ") << label(mcga::kStrokeMainIndex[c]);
    index << "\nstroke_symbol_index:\n";
    for (unsigned c = 0; c < mcga::kStrokeSymbolCodes; ++c)
        index << (c % 8 == 0 ? (c ? "\n    dw " : "    dw ") : ", ") << label(mcga::kStrokeSymbolIndex[c]);
    index << "\n";
    int max_step = 10;             // the vertical text's step (8, 10); the overbar's 8
    int reach = mcga::kStrokeAdvance;  // the overbar's far end
    size_t bytes = 0;
    std::ostringstream text;
    for (size_t i = 0; i < programs.size(); ++i) {
        std::vector<unsigned char> b;
        int x = 0, y = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        for (const PenOp* op = programs[i];; ++op) {
            b.push_back(op->dx);
            b.push_back(op->pen_dy);
            if (mcga::pen_is_end(*op)) break;
            const int dx = mcga::pen_dx(*op), dy = mcga::pen_dy(*op);
            max_step = std::max({max_step, std::abs(dx), std::abs(dy)});
            x += dx, y += dy;
            reach = std::max({reach, std::abs(x), std::abs(y)});
            xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
        }
        max_step = std::max({max_step, -xmin, xmax, -ymin, ymax});
        const unsigned char box[] = {static_cast<unsigned char>(xmin & 0xFF), static_cast<unsigned char>(xmax & 0xFF),
                                     static_cast<unsigned char>(ymin & 0xFF), static_cast<unsigned char>(ymax & 0xFF)};
        bytes += b.size();
        text << bytes_lines(box, 4) << "stroke_program_" << i << ":\n" << bytes_lines(b.data(), b.size());
    }
    s << "; ---- stroke text: " << programs.size() << " programs, " << bytes << " bytes\n"
      << "STROKE_MAX_STEP equ " << max_step << "\nSTROKE_REACH equ " << reach + 10 << "\n"
      << "STROKE_SYMBOL_CODES equ " << unsigned(mcga::kStrokeSymbolCodes) << "\n"
      << "%macro EMIT_STROKE_FONT 0\n" << index.str() << text.str() << "%endmacro\n";
}

// The recording image MCGA640R.DRV (assembled with MCGA_RECORD): the log's
// constants and, per entry, what its record holds: the argument words, the
// far inputs with the [bp+...] places of the words that size them, and the
// out-parameters with their sizes.
void emit_record(std::ostringstream& s) {
    using mcga::ParamKind;
    s << "; ---- call recorder\nRECORD_TAG equ " << unsigned(mcga::call_log::kRecordTag)
      << "\nLOG_FORMAT_VERSION equ " << mcga::call_log::kFormatVersion << "\nLOG_HEADER_BYTES equ "
      << mcga::call_log::kHeaderBytes << "\nLOG_BUFFER_PARAGRAPHS equ " << hex(mcga::call_log::kLogBufferParagraphs)
      << "\nLOG_BUFFER_BYTES equ " << hex(mcga::call_log::kLogBufferBytes) << "\n";
    s << "PARAM_LEN_STRING equ " << unsigned(ParamKind::LenString) << "\nPARAM_CSTRING equ "
      << unsigned(ParamKind::CString) << "\nPARAM_IMAGE equ " << unsigned(ParamKind::Image) << "\nPARAM_POINTS equ "
      << unsigned(ParamKind::Points) << "\nRESULT_NONE equ " << unsigned(mcga::ResultKind::None) << "\nRESULT_AL equ "
      << unsigned(mcga::ResultKind::AL) << "\nRESULT_DXAX equ " << unsigned(mcga::ResultKind::DXAX) << "\n";
    s << "%macro EMIT_LOG_MAGIC 0\n"
      << bytes_lines(reinterpret_cast<const unsigned char*>(mcga::call_log::kMagic), 4) << "%endmacro\n"
      << "%macro EMIT_LOG_FILE_NAME 0\n"
      << bytes_lines(reinterpret_cast<const unsigned char*>(mcga::call_log::kLogFileName),
                     sizeof mcga::call_log::kLogFileName)
      << "%endmacro\n";
    const char* entry_of[] = {"ENTER_GRAPHICS", "LEAVE_GRAPHICS", "ACQUIRE_MEMORY", "RELEASE_MEMORY"};
    const char* names[] = {"enter_graphics", "leave_graphics", "acquire_memory", "release_memory"};
    for (int i = 0; i < 4; ++i)
        for (int n = 0; n < mcga::kEntryCount; ++n)
            if (std::strcmp(mcga::kEntryTable[n].name, names[i]) == 0)
                s << "RECORD_ENTRY_" << entry_of[i] << " equ " << n << "\n";
    for (int n = 0; n < mcga::kEntryCount; ++n) {
        const mcga::EntrySpec& e = mcga::kEntryTable[n];
        if (first_of_name(n)) s << "%define ENTRY_NUMBER_" << e.name << " " << n << "\n";
    }
    // The records' descriptions: words; the result's kind (the registers
    // the C++ build returns: nothing is AX = DX = 0, a byte or word has
    // DX = 0); out-parameters (size, place);
    // inputs (kind, pointer place, the places of the words that size it).
    unsigned max_words = 0;
    for (int n = 0; n < mcga::kEntryCount; ++n) max_words = std::max(max_words, unsigned(mcga::kEntryTable[n].words));
    s << "RECORD_MAX_WORDS equ " << max_words << "\n";
    s << "%macro EMIT_RECORD_SPECS 0\nrecord_specs:\n";
    for (int n = 0; n < mcga::kEntryCount; ++n) s << "  dw record_spec_" << n << "\n";
    for (int n = 0; n < mcga::kEntryCount; ++n) {
        const mcga::EntrySpec& e = mcga::kEntryTable[n];
        std::vector<unsigned> in, out;
        for (uint8_t p = 0; p < e.param_count; ++p) {
            const ParamKind k = e.params[p].kind;
            if (!mcga::is_far(k)) continue;
            if (mcga::is_out(k)) {
                out.push_back(k == ParamKind::OutByte ? 1 : k == ParamKind::OutWord ? 2 : 6);
                out.push_back(param_bp(e, p));
                continue;
            }
            in.push_back(unsigned(k));
            in.push_back(param_bp(e, p));
            const auto at = [&](int q) { return param_bp(e, static_cast<uint8_t>(p + q)); };
            if (k == ParamKind::CString || k == ParamKind::Points) in.push_back(at(-1));
            if (k == ParamKind::Image)
                for (int q : {1, 2, 5, 6, 7}) in.push_back(at(q));
        }
        unsigned inputs = 0;
        for (uint8_t p = 0; p < e.param_count; ++p)
            inputs += mcga::is_far(e.params[p].kind) && !mcga::is_out(e.params[p].kind);
        s << "record_spec_" << n << ":  ; " << e.name << "\n  db " << unsigned(e.words) << ", "
          << unsigned(e.result) << ", " << out.size() / 2;
        for (unsigned v : out) s << ", " << v;
        s << ", " << inputs;
        for (unsigned v : in) s << ", " << v;
        s << "\n";
    }
    s << "%endmacro\n";
}

std::string generate() {
    std::ostringstream s;
    s << "; Generated by tools/gen_image86.cpp from the driver's C++ headers. Do not edit.\n";
    emit_entries(s);
    emit_texts(s);
    emit_state(s);
    emit_constants(s);
    emit_frame_buffer(s);
    emit_curves(s);
    emit_bitmap_text(s);
    emit_span_table(s);
    emit_line_raster(s);
    emit_stroke_font(s);
    if (const std::string error = emit_bus_offsets(s); !error.empty()) {
        std::fprintf(stderr, "gen_image86: %s\n", error.c_str());
        std::exit(1);
    }
    if (const std::string error = emit_screen(s); !error.empty()) {
        std::fprintf(stderr, "gen_image86: %s\n", error.c_str());
        std::exit(1);
    }
    emit_record(s);
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.inc\n", argv[0]);
        return 2;
    }
    const std::string text = generate();
    {
        std::ifstream in(argv[1], std::ios::binary);
        if (in && std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == text) return 0;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
