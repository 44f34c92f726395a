// Seeded random call sequences over every built entry, run on the native
// build and on the image through DualSession: the same results, frame
// buffer and memory after every call. A failure names the seed and the
// first differing call; MCGA_SEED=n reruns that one seed alone.
//
// Arguments are random but stay inside what a host would pass: a clip
// window inside the screen with a margin for device-sized shapes (glyphs,
// discs, images), the viewport origin at 0, divisors the ZoomTable holds.
// The memory entries run once, at the start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "dual_session.h"
#include "image/dispatch.h"
#include "image/entry_table.h"
#include "seeded_runs.h"

namespace {

using mcga::FarPtr;

constexpr uint16_t kMaxZoom = 8;

class RandomCalls {
public:
    RandomCalls(test::DualSession& d, uint32_t seed) : d_(d), rng_(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    uint16_t w(int v) { return static_cast<uint16_t>(v); }

    // A value for a word parameter, by its name.
    uint16_t word(const std::string& name, bool relative) {
        if (relative && (name == "dx" || name == "dy")) return w(pick(-60, 60));
        if (name == "x" || name == "x1" || name == "x2" || name == "xc") return w(pick(20, 520));
        if (name == "y" || name == "y1" || name == "y2" || name == "yc") return w(pick(20, 420));
        if (name == "dx" || name == "dy") return w(pick(-40, 80));
        if (name == "rx" || name == "ry" || name == "r") return w(pick(0, 30));
        if (name == "w") return w(pick(1, 8));
        if (name == "width") return w(pick(1, 24));
        if (name == "style" || name == "kind") return w(pick(0, 2));
        if (name == "fill") return w(pick(0, 4) == 0 ? 0x0100 : pick(0, 1));  // only the low byte counts
        if (name == "show") return w(pick(0, 1));
        if (name == "spacing") return w(pick(6, 40));
        if (name == "x_offset" || name == "y_offset") return w(pick(0, 20));
        if (name == "limit") return w(pick(0, 12));
        if (name == "size") return w(pick(1, 3));
        if (name == "rows") return w(pick(1, 16));
        if (name == "bytes") return w(pick(1, 4));
        if (name == "a") return w(pick(0, 31));  // a source of at most 64 bytes
        if (name == "b") return w(pick(0, 15));
        if (name == "code") return w(pick(0, 7));
        if (name == "n") return w(pick(1, kMaxZoom));
        if (name == "index") return w(pick(0, 20));
        if (name == "half_size") return w(pick(1, 20));
        if (name == "first_row") return w(pick(0, 460));
        if (name == "row_count") return w(pick(0, 12));
        if (name == "count") return w(pick(1, 6));
        return w(pick(0, 8));
    }

    std::string text() {
        std::string s;
        for (int i = pick(0, 10); i > 0; --i) {
            const int c = pick(0x20, 0x7E);
            s.push_back(static_cast<char>(pick(0, 7) == 0 ? c | 0x80 : c));  // now and then an overbar
        }
        return s;
    }

    std::vector<uint16_t> words_for(const mcga::EntrySpec& e) {
        const bool relative = std::string(e.name).ends_with("_rel");
        std::vector<uint16_t> words;
        uint16_t count = 1;
        for (uint8_t p = 0; p < e.param_count; ++p) {
            const mcga::Param& param = e.params[p];
            FarPtr ptr{};
            switch (param.kind) {
            case mcga::ParamKind::Word:
                words.push_back(word(param.name, relative));
                if (std::string(param.name) == "count") count = words.back();
                continue;
            case mcga::ParamKind::LenString: ptr = d_.place_lstring(text()); break;
            case mcga::ParamKind::CString: ptr = d_.place_cstring(text()); break;
            case mcga::ParamKind::Image: {
                std::vector<uint8_t> bytes(64);
                for (uint8_t& b : bytes) b = static_cast<uint8_t>(pick(0, 255));
                ptr = d_.place(bytes);
                break;
            }
            case mcga::ParamKind::Points: {
                std::vector<int16_t> pts{static_cast<int16_t>(pick(40, 500)), static_cast<int16_t>(pick(40, 400))};
                for (uint16_t i = 1; i < count; ++i) {
                    const bool end = pick(0, 9) == 0;  // now and then a (0, 0) pair ends the list
                    pts.push_back(static_cast<int16_t>(end ? 0 : pick(-20, 20)));
                    pts.push_back(static_cast<int16_t>(end ? 0 : pick(-20, 20)));
                }
                ptr = d_.place_words(pts);
                break;
            }
            case mcga::ParamKind::OutByte:
            case mcga::ParamKind::OutWord:
            case mcga::ParamKind::OutCapture: ptr = d_.reserve(8, 0xEE); break;
            }
            host::push_far(words, ptr);
        }
        if (e.number == 32 && (words[8] & 0xFF) != 0) {  // an oriented image: the drawn size of its orientation
            const bool turned = words[8] & 1;
            words[2] = w(turned ? words[6] + 1 : words[7] + 1);
            words[3] = w((turned ? words[7] : words[6]) / 8 + 1);
        }
        return words;
    }

    void run(int calls) {
        d_.install();
        std::vector<uint16_t> enter;
        host::push_far(enter, d_.reserve(2));
        enter.push_back(kMaxZoom);
        host::push_far(enter, d_.reserve(2));
        if (d_.has_entry(0)) d_.call(0, enter);
        const int xmin = pick(40, 300), ymin = pick(40, 240);
        d_.call("set_clip_window", {w(xmin), w(ymin), w(pick(xmin, 600)), w(pick(ymin, 440))});

        std::vector<uint8_t> entries;
        for (uint8_t n = 4; n < mcga::kEntryCount; ++n)
            if (d_.has_entry(n) && n != 11 && n != 12) entries.push_back(n);  // the mapping stays put
        ASSERT_FALSE(entries.empty());
        for (int i = 0; i < calls && !::testing::Test::HasFailure(); ++i) {
            const mcga::EntrySpec& e = mcga::kEntryTable[entries[pick(0, static_cast<int>(entries.size()) - 1)]];
            const std::vector<uint16_t> words = words_for(e);
            try {
                d_.call(e.number, words);
            } catch (const std::exception& ex) {
                std::string args;
                for (uint16_t a : words) args.append(" ").append(std::to_string(static_cast<int16_t>(a)));
                ADD_FAILURE() << "call " << i + 1 << ", " << e.name << args << ": " << ex.what();
                return;
            }
        }
        if (d_.has_entry(1)) d_.call(1, {});
        d_.expect_same_state();
    }

private:
    test::DualSession& d_;
    std::mt19937 rng_;
};

TEST(RandomCalls, NativeAndImageAgree) {
    test::for_each_seed("MCGA_SEED", 1, 16, [](uint32_t seed) {
        test::DualSession d;
        RandomCalls(d, seed).run(40);
    });
}

}  // namespace
