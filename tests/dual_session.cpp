#include "dual_session.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <sstream>

#include "emu/emulator86.h"
#include "image/dispatch.h"
#include "image/image_symbols.h"

namespace test {

namespace {

std::string hex(uint32_t v, int digits = 4) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*X", digits, v);
    return b;
}

std::string call_text(const mcga::EntrySpec& e, const std::vector<uint16_t>& words) {
    std::string t = std::string(e.name) + "(";
    for (size_t i = 0; i < words.size(); ++i) t += (i ? ", " : "") + std::to_string(static_cast<int16_t>(words[i]));
    return t + ")";
}

// Memory both machines must agree on, by linear address: everything but the
// emulator's host area and the driver's image block (the image lives there
// only in the emulator).
struct Region {
    const char* name;
    uint32_t begin, end;
};

std::vector<Region> compared_regions() {
    const uint32_t image_begin = pcmodel::linear(pcmodel::kLoadSegment, 0);
    const uint32_t image_end = image_begin + host::image_load_paragraphs() * 16u;
    const uint32_t host_data = pcmodel::linear(pcmodel::kHostDataSegment, 0);
    return {
        {"low memory", 0, host::kEmulatorHostAreaBegin},
        {"host program memory", host::kEmulatorHostAreaEnd, host_data},
        {"host data segment", host_data, image_begin},
        {"the frame buffer", 0xA0000, 0xA0000 + mcga::kFrameBufferBytes},
        {"memory above the image (DOS blocks)", image_end, 0xA0000},
        {"memory above the frame buffer", 0xA0000 + mcga::kFrameBufferBytes, pcmodel::kMemoryBytes},
    };
}

std::string describe(const Region& r, uint32_t at, const uint8_t* a, const uint8_t* b) {
    std::ostringstream o;
    o << r.name << " differs first at linear " << hex(at, 5) << ": native " << hex(a[at], 2) << ", image "
      << hex(b[at], 2);
    if (r.begin == 0xA0000) {
        const uint32_t off = at - 0xA0000;
        o << " (frame buffer row " << off / 80 << ", x " << (off % 80) * 8 << ".." << (off % 80) * 8 + 7 << ")";
    }
    uint32_t count = 0;
    for (uint32_t i = at; i < r.end; ++i) count += a[i] != b[i];
    o << "; " << count << " byte(s) differ there";
    return o.str();
}

template <class T>
std::string list_difference(const char* what, const std::vector<T>& a, const std::vector<T>& b) {
    if (a == b) return "";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return std::string(what) + " differ from item " + std::to_string(i) + " (native " + std::to_string(a.size()) +
           " items, image " + std::to_string(b.size()) + ")\n";
}

std::string blocks_text(const std::vector<pcmodel::MemoryBlock>& chain) {
    std::string t;
    // Appended piece by piece: at -O3, GCC 12 takes `" " + std::string` for an
    // overlapping copy (-Wrestrict).
    for (const auto& b : chain) {
        t.append(" ").append(hex(b.mcb)).append(":").append(hex(b.owner)).append("/").append(hex(b.size));
        if (b.last) t.append("Z");
    }
    return t;
}

// The DriverState fields before its first pointer lie at the same offsets
// in both builds (16-bit and byte fields, far pointers of two words), so
// that stretch of the image's DriverData compares byte for byte with the
// native one. It ends with write_mode: the padding before the pointer
// may be wider natively than in the image. The names only label a difference.
constexpr size_t kSharedStateBytes = offsetof(mcga::DriverState, write_mode) + sizeof(mcga::WriteMode);

std::string state_field_at(size_t off) {
    using S = mcga::DriverState;
    struct Field {
        const char* name;
        size_t off;
    };
    const Field fields[] = {
        {"current_x", offsetof(S, current_x)},     {"current_y", offsetof(S, current_y)},
        {"colour", offsetof(S, colour)},           {"zoom", offsetof(S, zoom)},
        {"built_zoom", offsetof(S, built_zoom)},   {"clip_xmin", offsetof(S, clip_xmin)},
        {"clip_ymin", offsetof(S, clip_ymin)},     {"clip_xmax", offsetof(S, clip_xmax)},
        {"clip_ymax", offsetof(S, clip_ymax)},     {"origin_x", offsetof(S, origin_x)},
        {"origin_y", offsetof(S, origin_y)},       {"saved", offsetof(S, saved)},
        {"graphics_on", offsetof(S, graphics_on)}, {"saved_video_mode", offsetof(S, saved_video_mode)},
        {"saved_video_page", offsetof(S, saved_video_page)},
        {"zoom_table_segment", offsetof(S, zoom_table_segment)},
        {"zoom_table_words", offsetof(S, zoom_table_words)}, {"zoom_filled", offsetof(S, zoom_filled)},
        {"scratch_buffer", offsetof(S, scratch_buffer)},     {"scratch_upper", offsetof(S, scratch_upper)},
        {"scratch_use", offsetof(S, scratch_use)},           {"region", offsetof(S, region)},
        {"cursor", offsetof(S, cursor)},
        {"write_mode", offsetof(S, write_mode)},
    };
    const char* name = "?";
    for (const Field& f : fields)
        if (f.off <= off) name = f.name;
    return std::string(name) + " (byte " + std::to_string(off) + ")";
}

}  // namespace

DualSession::DualSession()
    : emulator_(nullptr), native_("native"), image_([this] {
          auto e = std::make_unique<host::EmulatorEngine>();
          emulator_ = e.get();
          // A runaway call stops after this many instructions (a hundred
          // full-screen fills byte by byte) rather than after a time, which
          // would start a timer thread for every call.
          e->set_instruction_limit(50'000'000);
          return std::unique_ptr<host::Engine>(std::move(e));
      }()) {}

FarPtr DualSession::place(const std::vector<uint8_t>& bytes) {
    const FarPtr a = native_.place(bytes), b = image_.place(bytes);
    EXPECT_TRUE(a.seg == b.seg && a.off == b.off);
    return a;
}
FarPtr DualSession::place_lstring(std::string_view s) {
    const FarPtr a = native_.place_lstring(s), b = image_.place_lstring(s);
    EXPECT_TRUE(a.seg == b.seg && a.off == b.off);
    return a;
}
FarPtr DualSession::place_cstring(std::string_view s) {
    const FarPtr a = native_.place_cstring(s), b = image_.place_cstring(s);
    EXPECT_TRUE(a.seg == b.seg && a.off == b.off);
    return a;
}
FarPtr DualSession::place_words(const std::vector<int16_t>& words) {
    const FarPtr a = native_.place_words(words), b = image_.place_words(words);
    EXPECT_TRUE(a.seg == b.seg && a.off == b.off);
    return a;
}
FarPtr DualSession::reserve(uint16_t bytes, uint8_t fill) {
    const FarPtr a = native_.reserve(bytes, fill), b = image_.reserve(bytes, fill);
    EXPECT_TRUE(a.seg == b.seg && a.off == b.off);
    return a;
}

bool DualSession::has_entry(uint8_t entry) const {
    if (entry >= mcga::kEntryCount || !mcga::entry_available(entry)) return false;
    return host::image86().implemented[entry];
}

std::pair<InstallOutcome, InstallOutcome> DualSession::install_both(uint16_t host_magic, uint16_t info_word) {
    const InstallOutcome a = native_.install(host_magic, info_word);
    const InstallOutcome b = image_.install(host_magic, info_word);
    return {a, b};
}

bool DualSession::install_agrees(const InstallOutcome& a, const InstallOutcome& b) const {
    return b.ax == a.ax && std::equal(std::begin(a.request), std::end(a.request), std::begin(b.request)) &&
           a.printed == b.printed;
}

InstallOutcome DualSession::install(uint16_t host_magic, uint16_t info_word) {
    const auto [a, b] = install_both(host_magic, info_word);
    EXPECT_EQ(a.ax, b.ax) << "install: resident size";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.request[i], b.request[i]) << "install: RequestBlock word " << i;
    EXPECT_EQ(a.printed, b.printed) << "install: printed text";
    after("install(" + hex(host_magic) + ")");
    return a;
}

CallResult DualSession::call(uint8_t entry, const std::vector<uint16_t>& words) {
    if (!has_entry(entry))
        throw std::invalid_argument("entry " + std::to_string(entry) + " is not in the image");
    const CallResult a = native_.call(entry, words);
    const CallResult b = image_.call(entry, words);
    const mcga::EntrySpec& e = mcga::kEntryTable[entry];
    const std::string what = "call " + std::to_string(calls_ + 1) + ", " + call_text(e, words);
    switch (e.result) {
    case mcga::ResultKind::None: break;
    case mcga::ResultKind::AL: EXPECT_EQ(a.ax & 0xFF, b.ax & 0xFF) << what << ": AL"; break;
    case mcga::ResultKind::AX: EXPECT_EQ(a.ax, b.ax) << what << ": AX"; break;
    case mcga::ResultKind::DXAX:
        EXPECT_EQ(a.ax, b.ax) << what << ": AX";
        EXPECT_EQ(a.dx, b.dx) << what << ": DX";
        break;
    }
    ++calls_;
    after(what);
    return a;
}

CallResult DualSession::call(std::string_view name, const std::vector<uint16_t>& words) {
    const mcga::EntrySpec* e = host::find_entry(name);
    if (!e) throw std::invalid_argument("no entry named " + std::string(name));
    return call(e->number, words);
}

std::vector<uint8_t> DualSession::frame_buffer() const { return native_.frame_buffer(); }
bool DualSession::pixel(int x, int y) const { return native_.pixel(x, y); }

int DualSession::lit_pixels() const {
    int n = 0;
    for (uint8_t b : frame_buffer()) n += __builtin_popcount(b);
    return n;
}

void DualSession::clear_screen() {
    on_both([](pcmodel::Machine& m) { m.write_bytes(FarPtr{0, 0xA000}, std::vector<uint8_t>(38400, 0)); });
}

std::string DualSession::differences() {
    const pcmodel::Machine& a = native_.machine();
    const pcmodel::Machine& b = image_.machine();
    std::string out;
    for (const Region& r : compared_regions()) {
        const uint8_t* ma = a.memory();
        const uint8_t* mb = b.memory();
        if (std::memcmp(ma + r.begin, mb + r.begin, r.end - r.begin) == 0) continue;
        for (uint32_t i = r.begin; i < r.end; ++i)
            if (ma[i] != mb[i]) {
                out += describe(r, i, ma, mb) + "\n";
                break;
            }
    }
    {
        const auto* native_state = reinterpret_cast<const uint8_t*>(&native_.machine().driver().state);
        const uint8_t* image_state = this->image_state();
        for (size_t i = 0; i < kSharedStateBytes; ++i)
            if (native_state[i] != image_state[i]) {
                out += "DriverState differs first at " + state_field_at(i) + ": native " + hex(native_state[i], 2) +
                       ", image " + hex(image_state[i], 2) + "\n";
                break;
            }
    }
    const auto ca = a.blocks(), cb = b.blocks();
    const bool chains_equal = ca.size() == cb.size() && std::equal(ca.begin(), ca.end(), cb.begin(), [](auto& x, auto& y) {
                                  return x.mcb == y.mcb && x.owner == y.owner && x.size == y.size && x.last == y.last;
                              });
    if (!chains_equal) out += "MCB chains differ: native" + blocks_text(ca) + "; image" + blocks_text(cb) + "\n";
    if (a.printed() != b.printed()) out += "printed text differs: native \"" + a.printed() + "\", image \"" + b.printed() + "\"\n";
    out += list_difference("DOS calls", a.dos_log(), b.dos_log());
    out += list_difference("video BIOS calls", a.video_log(), b.video_log());
    if (a.video_mode() != b.video_mode() || a.video_page() != b.video_page()) out += "video mode or page differ\n";
    if (a.hidden_window() != b.hidden_window())
        out += std::string("the store behind the A000h window differs (") +
               (a.window_decoded() ? "the memory behind it" : "the frame buffer kept out of graphics mode") + ")\n";
    if (a.interrupts_enabled() != b.interrupts_enabled()) out += "interrupt flags differ\n";
    return out;
}

const uint8_t* DualSession::image_state() {
    const uint16_t at = mcga::kImageDriverData;
    return image_.machine().memory() + pcmodel::linear(emulator_->data_segment(), at);
}

void DualSession::expect_same_state() {
    const std::string d = differences();
    EXPECT_TRUE(d.empty()) << "native build and image differ:\n" << d;
}

void DualSession::after(const std::string& what) {
    if (reported_) return;
    const std::string d = differences();
    if (d.empty()) return;
    reported_ = true;
    ADD_FAILURE() << "native build and image first differ after " << what << ":\n" << d;
}

}  // namespace test
