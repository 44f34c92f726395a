// Seeded random call scripts over every entry, far pointers of every kind
// among them: the recording image gives the plain image's results and
// screen, and its log replayed natively gives the script's own. A failure
// names the seed and prints the script; MCGA_SEED=n reruns one seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "image/dispatch.h"
#include "log_support.h"

namespace {

class RandomScript {
public:
    explicit RandomScript(uint32_t seed) : rng_(seed) {}

    std::string make(int calls) {
        std::ostringstream s;
        s << "enter_graphics " << pick(1, 4) << "\nset_clip_window " << pick(0, 200) << " " << pick(0, 150) << " "
          << pick(400, 639) << " " << pick(300, 479) << "\n";
        // Half the calls take data through a far pointer: those are what
        // the log must carry whole.
        std::vector<uint8_t> entries, with_data;
        for (uint8_t n = 4; n < mcga::kEntryCount; ++n) {
            if (!mcga::entry_available(n) || n == 10 || n == 11 || n == 12) continue;
            entries.push_back(n);
            for (uint8_t p = 0; p < mcga::kEntryTable[n].param_count; ++p)
                if (mcga::is_far(mcga::kEntryTable[n].params[p].kind) && !mcga::is_out(mcga::kEntryTable[n].params[p].kind)) {
                    with_data.push_back(n);
                    break;
                }
        }
        for (int i = 0; i < calls; ++i) {
            const std::vector<uint8_t>& from = pick(0, 1) ? with_data : entries;
            const mcga::EntrySpec& e = mcga::kEntryTable[from[pick(0, static_cast<int>(from.size()) - 1)]];
            s << e.name;
            int count = 1;
            for (uint8_t p = 0; p < e.param_count; ++p) {
                const mcga::Param& param = e.params[p];
                switch (param.kind) {
                    case mcga::ParamKind::Word: {
                        const int v = word(param.name);
                        if (std::string(param.name) == "count") count = v;
                        s << " " << v;
                        break;
                    }
                    case mcga::ParamKind::LenString:
                        // Now and then the empty string and the escape byte after it.
                        if (pick(0, 5) == 0) s << " hex:00FF";
                        else s << " \"" << text() << "\"";
                        break;
                    case mcga::ParamKind::CString: s << " \"" << text() << "\""; break;
                    case mcga::ParamKind::Image: {
                        s << " hex:";
                        for (int k = 0; k < 48; ++k) s << "0123456789ABCDEF"[pick(0, 15)] << "0123456789ABCDEF"[pick(0, 15)];
                        break;
                    }
                    case mcga::ParamKind::Points: {
                        s << " words:" << pick(100, 500) << "," << pick(100, 400);
                        for (int k = 1; k < std::max(count, 1); ++k) s << "," << pick(-20, 20) << "," << pick(-20, 20);
                        break;
                    }
                    default: break;  // out-parameters: the runner provides them
                }
            }
            s << "\n";
        }
        return s.str();
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    int word(const std::string& n) {
        if (n == "x" || n == "x1" || n == "x2" || n == "xc") return pick(0, 639);
        if (n == "dx" && pick(0, 3) == 0) return pick(-300, 300);  // now and then far from the current position
        if (n == "y" || n == "y1" || n == "y2" || n == "yc") return pick(0, 479);
        if (n == "dx" || n == "dy") return pick(-60, 60);
        if (n == "rx" || n == "ry" || n == "r") return pick(0, 30);
        if (n == "w") return pick(1, 8);
        if (n == "width") return pick(0, 20);
        if (n == "style" || n == "kind" || n == "fill" || n == "show") return pick(0, 2);
        if (n == "spacing") return pick(8, 40);
        if (n == "limit") return pick(-2, 12);
        if (n == "size") return pick(-3, 3);
        if (n == "rows") return pick(1, 12);
        if (n == "bytes") return pick(1, 4);
        if (n == "a") return pick(0, 31);
        if (n == "b") return pick(0, 11);
        if (n == "code") return pick(0, 1) ? 0 : pick(1, 7);  // upright half the time: the drawn size is read
        if (n == "count") return pick(0, 6);
        if (n == "first_row") return pick(0, 470);
        if (n == "row_count") return pick(0, 8);
        return pick(0, 20);
    }

    std::string text() {
        std::string t;
        for (int i = pick(0, 8); i > 0; --i) t += static_cast<char>(pick('a', 'z'));
        return t;
    }

    std::mt19937 rng_;
};

TEST(RecordRandom, RecordingAndReplayAgreeWithThePlainImage) {
    std::vector<uint32_t> seeds;
    if (const char* s = std::getenv("MCGA_SEED"); s && *s) seeds.push_back(static_cast<uint32_t>(std::strtoul(s, nullptr, 0)));
    else
        for (uint32_t seed = 1; seed <= 6; ++seed) seeds.push_back(seed);
    for (uint32_t seed : seeds) {
        const std::string text = RandomScript(seed).make(40);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with MCGA_SEED=" + std::to_string(seed) + "), script:\n" + text);
        const host::CallScript script = test::script_text(text, "random.calls");
        const host::RunOutcome plain = host::run_script(script, "emulator");
        const test::Recording rec = test::record_on_emulator(script);
        EXPECT_EQ(rec.outcome.lines, plain.lines);
        EXPECT_TRUE(rec.outcome.frame_buffer == plain.frame_buffer);
        const host::CallLog log = host::read_call_log(rec.log);
        ASSERT_EQ(log.error, "");
        const host::RunOutcome replayed = host::replay_log(log, log.records.size(), "native");
        const host::RunOutcome direct = host::run_script(script, "native");
        EXPECT_EQ(replayed.lines, direct.lines);
        EXPECT_TRUE(replayed.frame_buffer == direct.frame_buffer);
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
