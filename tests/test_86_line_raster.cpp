// The line rasterisers of the image MCGA640.DRV, `solid_line_raster`
// and `dashed_line_raster`, called with registers (AX = x1, BX = y1, CX =
// x2, DX = y2, device pixels) and compared with the C++ rasterisers of the
// write mode in force: tables of shapes (spans, columns, diagonals and both
// walks from every bit of a byte, in every octant, at the screen's edges,
// cut to the screen from far off), then seeded random lines on and off the
// screen in both modes. After each group the whole machine is compared
// (DualSession), over a frame buffer that starts with a pattern of set bits
// so that OR and XOR both show.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dual_session.h"
#include "emu/emulator86.h"
#include "pcmodel/machine.h"
#include "raster/write_mode.h"
#include "reference_model.h"
#include "seeded_runs.h"

namespace {

using test::DualSession;
using Regs = host::EmulatorEngine::Registers86;

struct Line {
    int x1, y1, x2, y2;
};

std::string text(const Line& l, bool dashed) {
    return std::string(dashed ? "dashed" : "solid") + " (" + std::to_string(l.x1) + "," + std::to_string(l.y1) +
           ")-(" + std::to_string(l.x2) + "," + std::to_string(l.y2) + ")";
}

// A session with the driver installed and the same scattered bits set in
// both frame buffers.
struct RasterPair {
    DualSession d;
    RasterPair() {
        d.install();
        d.on_both([](pcmodel::Machine& m) {
            uint32_t h = 86;
            for (uint32_t i = 0; i < 38400; ++i) {
                h = h * 1103515245u + 12345u;
                m.write8(0xA0000 + i, static_cast<uint8_t>((h >> 16) & (h >> 24) & 0x5A));
            }
        });
    }
    void mode(bool xor_mode) { d.call(xor_mode ? "set_xor_mode" : "set_or_mode", {}); }
    // One line on both builds; the 8086 routine must keep BP.
    void draw(const Line& l, bool dashed) {
        {
            pcmodel::CurrentMachine current(d.machine());
            const mcga::RasterOps& r = mcga::raster();
            (dashed ? r.dashed_line : r.solid_line)(static_cast<int16_t>(l.x1), static_cast<int16_t>(l.y1),
                                                    static_cast<int16_t>(l.x2), static_cast<int16_t>(l.y2));
        }
        Regs in;
        in.ax = static_cast<uint16_t>(l.x1);
        in.bx = static_cast<uint16_t>(l.y1);
        in.cx = static_cast<uint16_t>(l.x2);
        in.dx = static_cast<uint16_t>(l.y2);
        in.bp = 0xB0B0;
        const Regs out =
            d.emulator().call_near86(host::image86().symbol(dashed ? "dashed_line_raster" : "solid_line_raster"), in);
        EXPECT_EQ(out.bp, 0xB0B0) << text(l, dashed);
    }
    // Whether the image wrote anything in its frame-buffer segment past the
    // 38,400 bytes (the native build cannot).
    uint32_t beyond_the_screen() {
        uint32_t stray = 0;
        for (uint32_t a = 0xA0000 + 38400; a < 0xB0000; ++a) stray += d.image().machine().read8(a);
        return stray;
    }
};

// Lines from every bit of a byte to ends 0 to 17 pixels away in each
// direction (spans, columns, diagonals, both walks, lines within one byte),
// at a place and next to each edge and corner of the screen.
std::vector<Line> short_lines() {
    const int d[] = {-17, -16, -9, -8, -7, -6, -3, -1, 0, 1, 2, 5, 7, 8, 9, 15, 16, 17};
    const std::array<int, 2> places[] = {{40, 60}, {0, 0}, {632, 472}, {0, 472}, {632, 0}};
    std::vector<Line> out;
    for (const auto& [px, py] : places)
        for (int b = 0; b < 8; ++b)
            for (int dx : d)
                for (int dy : d) {
                    const int x = px + b, y = py == 472 ? 479 : py;
                    const int x2 = x + dx, y2 = y + dy;
                    // Both ends on the screen: the shapes' own loops.
                    if (x2 >= 0 && x2 < 640 && y2 >= 0 && y2 < 480) out.push_back({x, y, x2, y2});
                }
    return out;
}

// The rasterisers' known edge cases (spans within and across bytes, a
// single point, short walks in either order, dashes), full rows and
// columns, and lines with an end off the screen: just off each edge, far
// off, at the ends of the 16-bit range, missing the screen, touching a
// corner, longer than 32767 pixels.
const Line kNamedLines[] = {
    {3, 0, 7, 0},       {3, 0, 10, 0},        {0, 0, 7, 0},         {0, 0, 8, 0},          {5, 2, 5, 2},
    {9, 10, 9, 12},     {0, 0, 4, 2},         {4, 2, 0, 0},         {10, 5, 7, 8},         {7, 8, 10, 5},
    {0, 0, 9, 0},       {9, 0, 0, 0},         {0, 0, 0, 5},         {0, 479, 639, 479},    {639, 0, 639, 479},
    {0, 0, 639, 479},   {639, 0, 0, 479},     {0, 479, 639, 0},     {0, 0, 479, 479},      {639, 479, 160, 0},
    {6, 3, 25, 3},      {13, 1, 16, 1},       {-1, 5, 700, 5},      {-20, 100, -1, 100},   {640, 7, 900, 7},
    {-32768, 300, 32767, 300}, {100, -32768, 100, 32767}, {5, -1, 5, 479}, {5, 480, 5, 1000}, {-5, -5, 5, 5},
    {-100, 50, 700, 60},  {700, 60, -100, 50},  {-32768, -32768, 32767, 32767}, {32767, -32768, -32768, 32767},
    {-32768, 0, 32767, 479}, {0, -32768, 639, 32767}, {-1000, -1000, 1000, 1000}, {320, 240, 320, 32767},
    {320, 240, -32768, 241}, {320, 240, 32767, 239}, {-1, -1, 640, 480}, {640, -1, -1, 480},
    {-10, 0, 0, -10},   {-11, 0, 0, -11},     {639, 490, 649, 480}, {645, 479, 639, 485}, {-5, 240, 1000, 250},
    {320, -2, 321, 481}, {-30000, 10, 30000, 11}, {10, -30000, 11, 30000}, {-1, 0, 640, 1}, {0, -1, 1, 480},
    {700, 700, 800, 800}, {-50, 10, -10, 200},  {5, 5, 5, 5},         {-5, 5, -5, 5},        {639, 479, 639, 479},
    {200, -7, 212, -7},   {0, 0, 32767, 32767}, {1, 2, 30001, 20002}, {630, 470, 20630, 20470},
};

TEST(Image86LineRaster, NamedLinesAndShortLinesFromEveryBitAgreeInBothModes) {
    const std::vector<Line> shorts = short_lines();
    for (bool xor_mode : {false, true})
        for (bool dashed : {false, true}) {
            SCOPED_TRACE(std::string(xor_mode ? "XOR" : "OR") + (dashed ? ", dashed" : ", solid"));
            RasterPair p;
            p.mode(xor_mode);
            for (const Line& l : kNamedLines) {
                p.draw(l, dashed);
                const std::string diff = p.d.differences();
                ASSERT_TRUE(diff.empty()) << text(l, dashed) << "\n" << diff;
            }
            for (const Line& l : shorts) p.draw(l, dashed);
            p.d.expect_same_state();
            EXPECT_EQ(p.beyond_the_screen(), 0u);
        }
}

// Walks of every length from 0 to 41 pixels along the major axis, from
// every bit of a byte, with minor lengths from 0 to the major one, in all
// eight octants, from a place inside the screen and from its corners:
// every dash phase of a byte's first bit, every bit a step of the minor
// axis can come at and every count of pixels after the last whole byte,
// for both walks along x and along y, up and down.
std::vector<Line> walks_of_every_length() {
    std::vector<Line> out;
    const std::array<int, 2> places[] = {{200, 240}, {0, 0}, {632, 479}, {0, 479}, {632, 0}};
    for (const auto& [px, py] : places)
        for (int b = 0; b < 8; ++b)
            for (int major = 0; major <= 41; ++major) {
                const int minors[] = {0, 1, major / 3, major / 2, (2 * major) / 3, major - 1, major};
                for (int minor : minors) {
                    if (minor < 0 || minor > major) continue;
                    for (int sx : {1, -1})
                        for (int sy : {1, -1})
                            for (bool along_x : {true, false}) {
                                const int x = px + b, y = py;
                                const int x2 = x + sx * (along_x ? major : minor);
                                const int y2 = y + sy * (along_x ? minor : major);
                                if (x2 >= 0 && x2 < 640 && y2 >= 0 && y2 < 480) out.push_back({x, y, x2, y2});
                            }
                }
            }
    return out;
}

TEST(Image86LineRaster, WalksOfEveryLengthFromEveryBitAgreeInBothModes) {
    const std::vector<Line> walks = walks_of_every_length();
    for (bool xor_mode : {false, true})
        for (bool dashed : {false, true}) {
            SCOPED_TRACE(std::string(xor_mode ? "XOR" : "OR") + (dashed ? ", dashed" : ", solid"));
            RasterPair p;
            p.mode(xor_mode);
            for (size_t i = 0; i < walks.size(); ++i) {
                p.draw(walks[i], dashed);
                if (i % 64 == 63 || i + 1 == walks.size()) {
                    const std::string diff = p.d.differences();
                    ASSERT_TRUE(diff.empty()) << "line " << i << " (or one of the 63 before): "
                                              << text(walks[i], dashed) << "\n"
                                              << diff;
                }
            }
            p.d.expect_same_state();
            EXPECT_EQ(p.beyond_the_screen(), 0u);
        }
}

// In XOR mode every pixel of a line is written once: drawing each line
// twice gives back the frame buffer it started from (on the image alone).
TEST(Image86LineRaster, XorTwiceRestoresTheFrameBuffer) {
    RasterPair p;
    p.mode(true);
    const std::vector<uint8_t> before = p.d.image().machine().frame_buffer();
    for (bool dashed : {false, true})
        for (const Line& l : kNamedLines) {
            Regs in;
            in.ax = static_cast<uint16_t>(l.x1);
            in.bx = static_cast<uint16_t>(l.y1);
            in.cx = static_cast<uint16_t>(l.x2);
            in.dx = static_cast<uint16_t>(l.y2);
            const uint16_t at = host::image86().symbol(dashed ? "dashed_line_raster" : "solid_line_raster");
            p.d.emulator().call_near86(at, in);
            p.d.emulator().call_near86(at, in);
            ASSERT_EQ(p.d.image().machine().frame_buffer(), before) << text(l, dashed);
        }
}

// Seeded random lines, replayable by seed and index: ends on the screen,
// near it, anywhere in the 16-bit range; every tenth an axis-parallel one.
Line random_line(std::mt19937& rng, int i) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto coordinate = [&](int size) {
        switch (pick(0, 5)) {
        case 0: return pick(-32768, 32767);
        case 1: return pick(-60, size + 60);
        default: return pick(0, size - 1);
        }
    };
    Line l{coordinate(640), coordinate(480), coordinate(640), coordinate(480)};
    if (i % 10 == 3) l.y2 = l.y1;
    if (i % 10 == 7) l.x2 = l.x1;
    return l;
}

// MCGA_LINE86_SEED=<seed> reruns one seed alone.
TEST(Image86LineRaster, SeededRandomLinesAgreeWithTheNativeBuild) {
    test::for_each_seed("MCGA_LINE86_SEED", 1, 6, [](uint32_t seed) {
        std::mt19937 rng(seed);
        RasterPair p;
        for (int i = 0; i < 400; ++i) {
            const bool xor_mode = i / 50 % 2 == 1, dashed = i % 3 == 0;
            if (i % 50 == 0) p.mode(xor_mode);
            const Line l = random_line(rng, i);
            p.draw(l, dashed);
            if (i % 20 == 19 || i < 20) {
                const std::string diff = p.d.differences();
                ASSERT_TRUE(diff.empty()) << "line " << i << " (or one of the 19 before): " << text(l, dashed)
                                          << (xor_mode ? " XOR" : " OR") << "\n"
                                          << diff;
            }
        }
        p.d.expect_same_state();
        EXPECT_EQ(p.beyond_the_screen(), 0u);
    });
}

// The same lines on the image alone, in XOR mode over an empty screen,
// against the plain pixel-by-pixel model of the walks (64-bit, every pixel
// of the whole line tested against the screen, dashes counted from the
// walk's start): an oracle written apart from both builds.
TEST(Image86LineRaster, LinesAgreeWithThePixelByPixelModel) {
    DualSession d;
    d.install();
    d.call("set_xor_mode", {});
    refmodel::Model m;
    m.xor_mode = true;
    std::vector<std::pair<Line, bool>> all;
    for (bool dashed : {false, true}) {
        for (const Line& l : kNamedLines) all.push_back({l, dashed});
        for (const Line& l : short_lines()) all.push_back({l, dashed});
    }
    std::mt19937 rng(31);
    for (int i = 0; i < 600; ++i) all.push_back({random_line(rng, i), i % 2 == 0});
    for (const auto& [l, dashed] : all) {
        Regs in;
        in.ax = static_cast<uint16_t>(l.x1);
        in.bx = static_cast<uint16_t>(l.y1);
        in.cx = static_cast<uint16_t>(l.x2);
        in.dx = static_cast<uint16_t>(l.y2);
        d.emulator().call_near86(host::image86().symbol(dashed ? "dashed_line_raster" : "solid_line_raster"), in);
        const std::vector<refmodel::Pt> p = refmodel::walk(l.x1, l.y1, l.x2, l.y2);
        for (size_t i = 0; i < p.size(); ++i)
            if (!dashed || i % 4 < 2) m.set(p[i].x, p[i].y, 0);
    }
    EXPECT_EQ(d.image().machine().frame_buffer(), m.fb);
}

}  // namespace
