// mcga640_speed_report: the speed figures of the raster paths as tables,
// each with its ratio to an anchor, and sweeps that show how the cost grows.
// tools/bench.sh builds it in Release and runs it.
//
// The image's goals are set in estimated 8086 clocks (print_clocks): its
// fills against REP STOSW, its inverts against NOT unrolled by 16, its lines
// against a plain per-pixel Bresenham, all run the same way in the same
// report. The image's instruction counts (a `rep` iteration counts as one)
// are shown beside them, against what a 386 needs at least for the job
// (9,600 dword stores for a full screen, three instructions per dword for
// inverting it, 6.8 instructions per pixel for a 16-bit Bresenham), with no
// goal: the image is 8086 code and stores words.
//
// The native figures are wall times, the minimum over several batches;
// their anchors are measured in the same run: memset of the 38,400 bytes,
// and a plain per-pixel Bresenham that ORs a mask into a 38,400-byte array
// over the same segments. pixman's 1-bit fill of the same screen is shown
// as a peer when the report was built with pixman.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "emu/emulator86.h"
#include "emu/emulator_engine.h"
#include "image/dispatch.h"
#include "../bench_support.h"
#include "anchors86.h"
#include "call_mix.h"
#include "lib/engine/dosbox_runner.h"
#include "lib/script/script_runner.h"
#include "lib/engine/host.h"
#include "lines/line_entries.h"
#include "pcmodel/machine.h"
#include "raster/rect.h"
#include "raster/write_mode.h"
#include "state/state_entries.h"

#if defined(MCGA_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace {

struct Seg {
    int x1, y1, x2, y2;
    int pixels() const { return 1 + std::max(std::abs(x2 - x1), std::abs(y2 - y1)); }
};

// Lines with both ends on the screen, uniformly placed.
std::vector<Seg> seeded_lines(int count, int max_len, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> px(0, 639), py(0, 479), d(-max_len, max_len);
    std::vector<Seg> out;
    for (int i = 0; i < count; ++i) {
        const int x = px(rng), y = py(rng);
        if (max_len >= 640)
            out.push_back({x, y, px(rng), py(rng)});
        else
            out.push_back({x, y, std::clamp(x + d(rng), 0, 639), std::clamp(y + d(rng), 0, 479)});
    }
    return out;
}

int64_t pixels_of(const std::vector<Seg>& segs) {
    int64_t n = 0;
    for (const Seg& s : segs) n += s.pixels();
    return n;
}

// ---------------------------------------------------------------- the image

// The words of a text or stroke_text call: a far pointer to a string of n
// 'W's placed in the session, then `rest`.
std::vector<uint16_t> w_string_words(host::Session& s, int n, std::initializer_list<uint16_t> rest) {
    std::vector<uint16_t> words;
    host::push_far(words, s.place_lstring(std::string(n, 'W')));
    words.insert(words.end(), rest);
    return words;
}

class Image {
public:
    // Counting (and, with `clocks`, the clock estimate) is on from the
    // start, so that no translation made before escapes it.
    explicit Image(const std::string& path = host::default_image_path(), bool clocks = false) {
        auto engine = std::make_unique<host::EmulatorEngine>(path);
        emu_ = engine.get();
        emu_->count_instructions(true);
        emu_->count_clocks(clocks);
        emu_->set_strict_8086(true);  // 8086 code: stop at anything an 8086 lacks
        session_ = std::make_unique<host::Session>(std::move(engine));
        bench::prepare_image_session(*session_);
    }
    host::Session& session() { return *session_; }
    host::EmulatorEngine& engine() { return *emu_; }
    // Clocks of one call, and its instructions costed at the assumed value.
    std::pair<uint64_t, uint64_t> clocks(const char* entry, std::vector<uint16_t> words) {
        session_->call(entry, words);
        return {emu_->last_clocks(), emu_->last_assumed_instructions()};
    }
    // Instructions of one call on a cleared screen, and the pixels it set.
    std::pair<uint64_t, int> drawn(const char* entry, std::vector<uint16_t> words) {
        session_->call("clear_rect", {0, 0, 639, 479});
        const uint64_t n = count(entry, words);
        int lit = 0;
        for (uint8_t b : session_->frame_buffer()) lit += __builtin_popcount(b);
        return {n, lit};
    }
    uint64_t count(const char* entry, std::vector<uint16_t> words) {
        session_->call(entry, words);
        return emu_->last_instructions();
    }
    uint64_t lines(const char* entry, const std::vector<Seg>& segs) {
        uint64_t n = 0;
        for (const Seg& s : segs)
            n += count(entry, {static_cast<uint16_t>(s.x1), static_cast<uint16_t>(s.y1), static_cast<uint16_t>(s.x2),
                               static_cast<uint16_t>(s.y2)});
        return n;
    }

private:
    host::EmulatorEngine* emu_;
    std::unique_ptr<host::Session> session_;
};

// ---------------------------------------------------------------- native

using Native = bench::NativeScreen;

// Nanoseconds per call of f: the fastest of several batches of about 5 ms.
double nanos(const std::function<void()>& f) {
    using clock = std::chrono::steady_clock;
    int batch = 1;
    for (;;) {
        const auto t0 = clock::now();
        for (int i = 0; i < batch; ++i) f();
        if (clock::now() - t0 > std::chrono::milliseconds(5) || batch > (1 << 24)) break;
        batch *= 2;
    }
    double best = 1e300;
    for (int r = 0; r < 9; ++r) {
        const auto t0 = clock::now();
        for (int i = 0; i < batch; ++i) f();
        const double ns = std::chrono::duration<double, std::nano>(clock::now() - t0).count() / batch;
        best = std::min(best, ns);
    }
    return best;
}

// The plain loop: one pixel at a time, its mask ORed into the array.
__attribute__((noinline)) void plain_bresenham(uint8_t* fb, int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        fb[y1 * 80 + (x1 >> 3)] |= static_cast<uint8_t>(0x80 >> (x1 & 7));
        if (x1 == x2 && y1 == y2) return;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

// ---------------------------------------------------------------- the table

struct Row {
    std::string figure;
    double value;
    std::string unit;
    double goal;      // at most; 0 when there is none
    double anchor;    // what the ratio divides by
    std::string anchor_text;
};

// Four significant digits, without an exponent for large values.
std::string num(double v) {
    char b[32];
    if (std::fabs(v) >= 1000) std::snprintf(b, sizeof b, "%.0f", v);
    else std::snprintf(b, sizeof b, "%.4g", v);
    return b;
}

void print_table(const char* title, const std::vector<Row>& rows) {
    std::printf("\n%s\n\n", title);
    std::printf("| figure | value | goal | anchor | ratio to the anchor | met |\n|---|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        char goal[32] = "-", met[8] = "-";
        if (r.goal > 0) {
            std::snprintf(goal, sizeof goal, "<= %s", num(r.goal).c_str());
            std::snprintf(met, sizeof met, "%s", r.value <= r.goal ? "yes" : "no");
        }
        std::printf("| %s | %s %s | %s | %s | %.3f | %s |\n", r.figure.c_str(), num(r.value).c_str(), r.unit.c_str(), goal,
                    r.anchor_text.c_str(), r.value / r.anchor, met);
    }
}

// Native ratios put the goal on the ratio itself.
Row ratio_row(const std::string& figure, double ns, double anchor_ns, const std::string& anchor_text, double ratio_goal) {
    return Row{figure, ns, "ns", ratio_goal * anchor_ns, anchor_ns, anchor_text};
}

// Calls a second of the mixed sequence on each engine: the engine as the
// command line makes it, a fresh driver in graphics mode, the wall time of
// the calls alone (the fastest of `runs`).
double calls_per_second(const char* engine, const std::vector<bench::MixCall>& calls, int runs) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        host::Session s(engine);
        bench::prepare_mix_session(s);
        const auto t0 = std::chrono::steady_clock::now();
        bench::run_calls(s, calls);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return double(calls.size()) / best;
}

void print_call_rates(bool with_dosbox) {
    const std::vector<bench::MixCall> calls = bench::mixed_calls(20000, 7);
    std::printf("\nCalls a second per engine (20,000 seeded calls: 50%% lines, 20%% rectangles, 20%% circles, 10%% "
                "mode, colour and position calls)\n\n");
    std::printf("| engine | calls a second | slower than native |\n|---|---|---|\n");
    const double native = calls_per_second("native", calls, 5);
    std::printf("| native | %s | 1 |\n", num(native).c_str());
    const double emulator = calls_per_second("emulator", calls, 2);
    std::printf("| emulator | %s | %.1f |\n", num(emulator).c_str(), native / emulator);
    if (!with_dosbox) return;
    // DOSBox runs the whole script in one program: its figure is the whole
    // run, start-up and the screen's return included.
    try {
        const host::CallScript script = bench::mixed_script(calls);
        const auto t0 = std::chrono::steady_clock::now();
        host::run_script_in_dosbox(script);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("| dosbox (whole run, fixed 386 speed) | %s | %.1f |\n", num(calls.size() / s).c_str(),
                    native / (calls.size() / s));
    } catch (const std::exception& e) {
        std::printf("| dosbox | n/a (%s) | - |\n", e.what());
    }
}

// Clocks of the other drawing families, each on a cleared screen: per pixel
// set and per unit (a glyph, a filled row). An entry the image leaves to
// its return stub leaves its row out.
void print_entry_clocks(Image& img, const std::string& path) {
    std::array<bool, mcga::kEntryCount> has{};
    const host::Image86 image(path);
    for (uint8_t n = 0; n < mcga::kEntryCount; ++n) has[n] = image.implemented[n];
    host::Session& session = img.session();
    const std::vector<uint16_t> text_words = w_string_words(session, 78, {4, 240}),
                                stroke_words = w_string_words(session, 20, {4, 240, 3});
    std::vector<uint16_t> image_words, turned_words;
    // A 64 x 64 image of stripes, drawn off a byte boundary as it is and turned.
    std::vector<uint8_t> stripes(64 * 8);
    for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = static_cast<uint8_t>(i % 3 ? 0xA5 : 0x3C);
    const mcga::FarPtr picture = session.place(stripes);
    host::push_far(image_words, picture);
    image_words.insert(image_words.end(), {64, 8, 0, 0, 63, 63, 0});
    host::push_far(turned_words, picture);
    turned_words.insert(turned_words.end(), {64, 8, 0, 0, 63, 63, 1});
    struct Row {
        const char* label;
        const char* entry;
        std::vector<uint16_t> words;
        int units;
        const char* unit;
        std::vector<std::pair<const char*, std::vector<uint16_t>>> before;  // calls that set the scene
    };
    const std::vector<Row> rows = {
        {"text, 78 glyphs", "text", text_words, 78, "glyph", {}},
        {"stroke_text size 3, 20 glyphs", "stroke_text", stroke_words, 20, "glyph", {}},
        {"circle r 200 (outline points)", "circle", {320, 240, 200, 200, 0}, 0, "", {}},
        {"filled circle r 200", "circle", {320, 240, 200, 200, 1}, 401, "row", {}},
        {"wide_line outline (20,100)-(620,380) width 21", "wide_line", {20, 100, 620, 380, 21, 0}, 0, "", {}},
        {"wide_line filled (20,100)-(620,380) width 21", "wide_line", {20, 100, 620, 380, 21, 1}, 0, "", {}},
        {"thick_arc half ring r 150 w 21", "thick_arc", {320, 240, 320, 90, 320, 390, 150, 21}, 0, "", {}},
        {"dot_grid spacing 4, whole window", "dot_grid", {4}, 0, "", {}},
        {"draw_image 64 x 64 at x = 101, code 0", "draw_image", image_words, 64, "row", {{"move_to", {101, 100}}}},
        {"draw_image 64 x 64 at x = 101, code 1", "draw_image", turned_words, 64, "row", {{"move_to", {101, 100}}}},
        {"update_cursor, crosshair moved", "update_cursor", {1, 300, 200}, 0, "",
         {{"set_cursor_kind", {1, 20}}, {"update_cursor", {1, 100, 100}}}},
        {"update_cursor, arrow moved", "update_cursor", {1, 301, 200}, 0, "",
         {{"set_cursor_kind", {0, 20}}, {"update_cursor", {1, 100, 100}}}},
    };
    std::printf("\n| call | instr | clocks | pixels set | clocks/px | clocks per unit |\n|---|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        const mcga::EntrySpec* e = host::find_entry(r.entry);
        bool all = e && has[e->number];
        for (const auto& b : r.before) all = all && has[host::find_entry(b.first)->number];
        if (!all) {
            std::printf("| %s | not in the image yet | | | | |\n", r.label);
            continue;
        }
        img.count("clear_rect", {0, 0, 639, 479});
        for (const auto& b : r.before) img.count(b.first, b.second);
        const auto [c, a] = img.clocks(r.entry, r.words);
        (void)a;
        const uint64_t n = img.engine().last_instructions();
        int lit = 0;
        for (uint8_t byte : session.frame_buffer()) lit += __builtin_popcount(byte);
        char unit[48] = "-";
        if (r.units) std::snprintf(unit, sizeof unit, "%s per %s", num(double(c) / r.units).c_str(), r.unit);
        std::printf("| %s | %s | %s | %d | %.1f | %s |\n", r.label, num(double(n)).c_str(), num(double(c)).c_str(), lit,
                    lit ? double(c) / lit : 0.0, unit);
    }
    img.count("update_cursor", {0, 0, 0});
}

// 8086 clock estimates: the anchors, then the image figures beside their
// instruction counts, for the image at `path`, in strict 8086 mode.
void print_clocks(const std::string& path, const std::vector<Seg>& lines200, int64_t px200) {
    host::Session anchor_session("emulator");
    auto& anchor = dynamic_cast<host::EmulatorEngine&>(anchor_session.engine());
    anchor.count_clocks(true);
    const double fill = double(bench::run_clocked(anchor_session, anchor, bench::fill_routine()));
    const double invert = double(bench::run_clocked(anchor_session, anchor, bench::invert_routine()));
    uint64_t line_clocks = 0;
    for (const Seg& l : lines200)
        line_clocks += bench::run_clocked(anchor_session, anchor, bench::line_routine({l.x1, l.y1, l.x2, l.y2}));
    const double per_px = double(line_clocks) / double(px200);

    std::printf("\n8086 clock estimate (base clocks + EA time; prefetch queue and wait states left out; MUL/DIV at "
                "the middle of their ranges)\n\nAnchors, 8086 routines run the same way:\n\n");
    std::printf("| anchor | clocks |\n|---|---|\n");
    std::printf("| REP STOSW over 19,200 words (fills) | %s |\n", num(fill).c_str());
    std::printf("| NOT of each word, unrolled by 16 (inverts) | %s |\n", num(invert).c_str());
    std::printf("| per-pixel Bresenham, the 200 seeded lines (lines) | %s a pixel |\n", num(per_px).c_str());

    Image img(path, true);
    struct Fig {
        const char* label;
        const char* entry;
        std::vector<uint16_t> words;
        bool xor_mode;
        double anchor;
        const char* anchor_text;
        double goal;  // the ratio to the anchor, at most
    };
    const std::vector<Fig> figs = {
        {"clear_rect full screen", "clear_rect", {0, 0, 639, 479}, false, fill, "REP STOSW", 1.05},
        {"fill_rect full screen, OR mode", "fill_rect", {0, 0, 639, 479}, false, fill, "REP STOSW", 1.05},
        {"invert_rect full screen", "invert_rect", {0, 0, 639, 479}, false, invert, "NOT unrolled", 1.05},
        {"fill_rect full screen, XOR mode", "fill_rect", {0, 0, 639, 479}, true, invert, "NOT unrolled", 1.05},
    };
    const auto met = [](double ratio, double goal) { return ratio <= goal ? "yes" : "no"; };
    std::printf("\nImage %s:\n\n| figure | instr | clocks | assumed instr | anchor | ratio | goal | met |\n"
                "|---|---|---|---|---|---|---|---|\n", path.c_str());
    for (const Fig& f : figs) {
        if (f.xor_mode) img.count("set_xor_mode", {});
        const auto [clocks, assumed] = img.clocks(f.entry, f.words);
        const uint64_t instr = img.engine().last_instructions();
        if (f.xor_mode) img.count("set_or_mode", {});
        const double ratio = clocks / f.anchor;
        std::printf("| %s | %s | %s | %s | %s | %.3f | <= %.2f | %s |\n", f.label, num(double(instr)).c_str(),
                    num(double(clocks)).c_str(), num(double(assumed)).c_str(), f.anchor_text, ratio, f.goal,
                    met(ratio, f.goal));
    }
    uint64_t clocks = 0, assumed = 0, instr = 0;
    for (const Seg& l : lines200) {
        const auto [c, a] = img.clocks("line", {static_cast<uint16_t>(l.x1), static_cast<uint16_t>(l.y1),
                                                static_cast<uint16_t>(l.x2), static_cast<uint16_t>(l.y2)});
        clocks += c;
        assumed += a;
        instr += img.engine().last_instructions();
    }
    double ratio = double(clocks) / px200 / per_px;
    std::printf("| 200 seeded lines, a pixel | %.2f | %.1f | %.2f | Bresenham | %.3f | <= 0.75 | %s |\n",
                double(instr) / px200, double(clocks) / px200, double(assumed) / px200, ratio, met(ratio, 0.75));
    clocks = assumed = instr = 0;
    for (const Seg& l : lines200) {
        const auto [c, a] = img.clocks("dashed_line", {static_cast<uint16_t>(l.x1), static_cast<uint16_t>(l.y1),
                                                       static_cast<uint16_t>(l.x2), static_cast<uint16_t>(l.y2)});
        clocks += c;
        assumed += a;
        instr += img.engine().last_instructions();
    }
    ratio = double(clocks) / px200 / per_px;
    std::printf("| 200 seeded dashed lines, a pixel | %.2f | %.1f | %.2f | Bresenham | %.3f | <= 0.90 | %s |\n",
                double(instr) / px200, double(clocks) / px200, double(assumed) / px200, ratio, met(ratio, 0.90));
    print_entry_clocks(img, path);
}

// The resident size install reports, against the goal of 24 KiB, and the
// parts of the image it is made of.
void print_resident_size(const std::string& path) {
    const host::Image86 image(path);
    const unsigned resident = image.resident_paragraphs() * 16u;
    std::printf("\nResident size of %s (install's AX in bytes; goal <= 24,576):\n\n"
                "| part | bytes |\n|---|---|\n| code | %s |\n| data | %s |\n| resident | %s |\n",
                path.c_str(), num(double(image.code_paragraphs) * 16).c_str(), num(double(image.data_bytes)).c_str(),
                num(double(resident)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--calls") {
        print_call_rates(false);
        return 0;
    }
    const std::vector<Seg> lines200 = seeded_lines(200, 640, 42);
    const int64_t px200 = pixels_of(lines200);
    std::printf("The 200 seeded lines: %lld pixels, %.0f a line.\n", static_cast<long long>(px200), px200 / 200.0);

    // ------------------------------------------------------------ image
    {
        Image img;
        std::vector<Row> rows;
        const double stores = 9600, invert = 3 * 9600, bresenham = 6.8;
        rows.push_back({"clear_rect full screen", double(img.count("clear_rect", {0, 0, 639, 479})), "instr", 0,
                        stores, "9,600 dword stores"});
        rows.push_back({"fill_rect full screen, OR mode", double(img.count("fill_rect", {0, 0, 639, 479})), "instr",
                        0, stores, "9,600 dword stores"});
        rows.push_back({"invert_rect full screen", double(img.count("invert_rect", {0, 0, 639, 479})), "instr", 0,
                        invert, "3 instr per dword"});
        img.count("set_xor_mode", {});
        rows.push_back({"fill_rect full screen, XOR mode", double(img.count("fill_rect", {0, 0, 639, 479})), "instr",
                        0, invert, "3 instr per dword"});
        img.count("set_or_mode", {});
        rows.push_back({"line (0,0)-(639,479)", double(img.count("line", {0, 0, 639, 479})) / 640, "instr/px", 0,
                        bresenham, "6.8 instr/px"});
        rows.push_back({"dashed_line (0,0)-(639,479)", double(img.count("dashed_line", {0, 0, 639, 479})) / 640,
                        "instr/px", 0, bresenham, "6.8 instr/px"});
        rows.push_back({"200 seeded lines", double(img.lines("line", lines200)) / px200, "instr/px", 0, bresenham,
                        "6.8 instr/px"});
        rows.push_back({"200 seeded dashed lines", double(img.lines("dashed_line", lines200)) / px200, "instr/px", 0,
                        bresenham, "6.8 instr/px"});
        print_table("Image instruction counts (emulator, whole entry calls; the goals are in 8086 clocks, below)", rows);

        // Entries that draw through the spans, lines and points above.
        std::printf("\nImage: entries that draw through the spans and lines (per pixel set, on a cleared screen)\n\n");
        std::printf("| call | instr | pixels set | instr/px | per unit |\n|---|---|---|---|---|\n");
        struct Drawn {
            const char* label;
            const char* entry;
            std::vector<uint16_t> words;
            int units;
            const char* unit;
        };
        const std::vector<uint16_t> text_words = w_string_words(img.session(), 78, {4, 240}),
                                    stroke_words = w_string_words(img.session(), 20, {4, 240, 3});
        const std::vector<Drawn> inherited = {
            {"text, 78 glyphs", "text", text_words, 78, "glyph"},
            {"stroke_text size 3, 20 glyphs", "stroke_text", stroke_words, 20, "glyph"},
            {"circle r 200", "circle", {320, 240, 200, 200, 0}, 0, ""},
            {"filled circle r 200", "circle", {320, 240, 200, 200, 1}, 401, "row"},
            {"wide_line (20,100)-(620,380) width 21", "wide_line", {20, 100, 620, 380, 21, 0}, 0, ""},
            {"thick_arc half ring r 150 w 21", "thick_arc", {320, 240, 320, 90, 320, 390, 150, 21}, 0, ""},
        };
        for (const Drawn& d : inherited) {
            const mcga::EntrySpec* e = host::find_entry(d.entry);
            if (!e || !mcga::entry_available(e->number)) continue;
            const auto [n, lit] = img.drawn(d.entry, d.words);
            char unit[48] = "-";
            if (d.units) std::snprintf(unit, sizeof unit, "%.1f per %s", double(n) / d.units, d.unit);
            std::printf("| %s | %llu | %d | %.2f | %s |\n", d.label, static_cast<unsigned long long>(n), lit,
                        lit ? double(n) / lit : 0.0, unit);
        }

        std::printf("\nImage sweep: line (0,0)-(L,3L/4) and fill_rect/invert_rect (0,0)-(W-1,H-1), H = 3W/4\n\n");
        std::printf("| L | pixels | instr | instr/px |\n|---|---|---|---|\n");
        for (int len : {8, 16, 32, 64, 128, 256, 512, 639}) {
            const uint64_t n = img.count("line", {0, 0, static_cast<uint16_t>(len), static_cast<uint16_t>(len * 3 / 4)});
            std::printf("| %d | %d | %llu | %.2f |\n", len, len + 1, static_cast<unsigned long long>(n),
                        double(n) / (len + 1));
        }
        std::printf("\n| W x H | bytes | fill instr | fill instr/byte | invert instr | invert instr/byte |\n"
                    "|---|---|---|---|---|---|\n");
        for (int w : {64, 128, 256, 512, 640}) {
            const int h = w * 3 / 4, bytes = w / 8 * h;
            const uint16_t r = static_cast<uint16_t>(w - 1), b = static_cast<uint16_t>(h - 1);
            const uint64_t f = img.count("fill_rect", {0, 0, r, b}), v = img.count("invert_rect", {0, 0, r, b});
            std::printf("| %d x %d | %d | %llu | %.3f | %llu | %.3f |\n", w, h, bytes, static_cast<unsigned long long>(f),
                        double(f) / bytes, static_cast<unsigned long long>(v), double(v) / bytes);
        }
    }

    // ------------------------------------------------------------ native
    {
        Native n;
        std::vector<Row> rows;
        uint8_t* fb = n.fb();
        const double memset_ns = nanos([&] {
            std::memset(fb, 0, 38400);
            asm volatile("" : : "r"(fb) : "memory");
        });
        const char* memset_text = "memset of 38,400 bytes";
        rows.push_back(ratio_row("clear_rect full screen", nanos([] { mcga::clear_rect(0, 0, 639, 479); }), memset_ns,
                                 memset_text, 1.5));
        rows.push_back(ratio_row("fill_rect full screen, OR mode", nanos([] { mcga::fill_rect(0, 0, 639, 479); }),
                                 memset_ns, memset_text, 1.5));
        rows.push_back(ratio_row("invert_rect full screen", nanos([] { mcga::invert_rect(0, 0, 639, 479); }), memset_ns,
                                 memset_text, 1.5));
        mcga::set_write_mode(mcga::WriteMode::Xor);
        rows.push_back(ratio_row("fill_rect full screen, XOR mode", nanos([] { mcga::fill_rect(0, 0, 639, 479); }),
                                 memset_ns, memset_text, 1.5));
        mcga::set_write_mode(mcga::WriteMode::Or);

        std::vector<uint8_t> plain_fb(38400);
        auto plain = [&](const std::vector<Seg>& segs) {
            return nanos([&] {
                for (const Seg& s : segs) plain_bresenham(plain_fb.data(), s.x1, s.y1, s.x2, s.y2);
                asm volatile("" : : "r"(plain_fb.data()) : "memory");
            });
        };
        auto ours = [&](const std::vector<Seg>& segs, bool dashed) {
            return nanos([&] {
                for (const Seg& s : segs)
                    (dashed ? mcga::dashed_line : mcga::line)(static_cast<int16_t>(s.x1), static_cast<int16_t>(s.y1),
                                                              static_cast<int16_t>(s.x2), static_cast<int16_t>(s.y2));
            });
        };
        const std::vector<Seg> short_lines = seeded_lines(1000, 8, 42);
        const double plain_long = plain(lines200), plain_short = plain(short_lines);
        rows.push_back(ratio_row("200 seeded lines", ours(lines200, false), plain_long, "plain Bresenham, same lines", 0.5));
        rows.push_back(ratio_row("200 seeded dashed lines", ours(lines200, true), plain_long, "plain Bresenham, same lines", 0.5));
        rows.push_back(ratio_row("1,000 short lines (up to 8 px)", ours(short_lines, false), plain_short,
                                 "plain Bresenham, same lines", 0.5));
#if defined(MCGA_HAVE_PIXMAN)
        {
            std::vector<uint32_t> bits(20 * 480);
            const double pix = nanos([&] {
                pixman_fill(bits.data(), 20, 1, 0, 0, 640, 480, 1);
                asm volatile("" : : "r"(bits.data()) : "memory");
            });
            rows.push_back(Row{"fill_rect full screen, OR mode (peer)", nanos([] { mcga::fill_rect(0, 0, 639, 479); }), "ns",
                               0, pix, "pixman 1-bit fill"});
        }
#endif
        print_table("Native build (wall time per call or per set of lines, fastest of 9 batches)", rows);

        std::printf("\nNative sweep: line (0,0)-(L,3L/4) and fill_rect (0,0)-(W-1,H-1), H = 3W/4\n\n");
        std::printf("| L | ns | ns/px |\n|---|---|---|\n");
        for (int len : {8, 16, 32, 64, 128, 256, 512, 639}) {
            const double ns = nanos([len] { mcga::line(0, 0, static_cast<int16_t>(len), static_cast<int16_t>(len * 3 / 4)); });
            std::printf("| %d | %.1f | %.3f |\n", len, ns, ns / (len + 1));
        }
        std::printf("\n| W x H | bytes | fill ns | fill ns/byte |\n|---|---|---|---|\n");
        for (int w : {64, 128, 256, 512, 640}) {
            const int h = w * 3 / 4, bytes = w / 8 * h;
            const double ns = nanos([w, h] { mcga::fill_rect(0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1)); });
            std::printf("| %d x %d | %d | %.1f | %.4f |\n", w, h, bytes, ns, ns / bytes);
        }
    }

    print_call_rates(true);
    print_clocks(host::default_image_path(), lines200, px200);
    print_resident_size(host::default_image_path());
    return 0;
}
