#include "offcontract_calls.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <tuple>

#include "dual_session.h"
#include "emu/emulator_engine.h"
#include "image/dispatch.h"
#include "image/install.h"
#include "lib/script/script_runner.h"

namespace offcontract {

namespace {

using host::CallScript;
using host::ScriptArg;
using host::ScriptStep;
using mcga::ParamKind;

// What the script runner leaves for out-parameters after the data literals.
constexpr uint16_t kOutAreaBytes = 16;
// Data literals of one sequence stay well inside the host's data segment.
constexpr size_t kDataBudget = 24000;

bool is(const char* a, const char* b) { return std::string_view(a) == b; }

class Generator {
public:
    Generator(uint32_t seed, const SequenceOptions& o) : rng_(seed), o_(o) {
        for (uint8_t n = 0; n < mcga::kEntryCount; ++n)
            if (has(n)) entries_.push_back(n);
    }

    bool has(uint8_t n) const { return o_.has_entry ? o_.has_entry(n) && mcga::entry_available(n) : mcga::entry_available(n); }

    CallScript make() {
        s_.file = "offcontract.calls";
        // Most sequences begin as a host does; the others start anywhere.
        if (pick(0, 99) < 80) {
            call_with(0, [&](const mcga::Param&) { return w(pick_of({1, 2, 8, 8, 8, 60, 0})); });
            const int xmin = pick(0, 300), ymin = pick(0, 240);
            add_words(11, {w(xmin), w(ymin), w(pick(xmin, 639)), w(pick(ymin, 479))});
        }
        for (int i = 0; i < o_.calls; ++i) {
            if (pick(0, 199) == 0) {
                ScriptStep st;
                st.op = ScriptStep::Op::Install;
                st.magic = w(pick_of({0xA55A, 0xA55B, 0x1234}));
                s_.steps.push_back(st);
                continue;
            }
            call_with(choose_entry(), [&](const mcga::Param& p) { return word(p.name); });
        }
        return s_;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    int pick_of(std::initializer_list<int> v) { return *(v.begin() + pick(0, static_cast<int>(v.size()) - 1)); }
    static uint16_t w(int v) { return static_cast<uint16_t>(v); }
    bool off() { return pick(0, 99) < o_.off_contract_percent; }

    uint8_t choose_entry() {
        // The memory, mode and mapping entries now and then; drawing mostly.
        const int r = pick(0, 99);
        auto have = [this](uint8_t n) { return has(n); };
        if (r < 3) {
            const uint8_t n = static_cast<uint8_t>(pick(0, 3));
            if (have(n)) return n;
        } else if (r < 12) {
            const uint8_t n = static_cast<uint8_t>(pick_of({10, 11, 12, 15, 16}));
            if (have(n)) return n;
        }
        for (;;) {
            const uint8_t n = entries_[static_cast<size_t>(pick(0, static_cast<int>(entries_.size()) - 1))];
            if (n > 3) return n;
        }
    }

    uint16_t extreme() {
        static const int kEdges[] = {0,    1,     -1,    2,     -2,   32767, -32768, 32766, -32767, 16384, -16384,
                                     255,  256,   -255,  639,   640,  479,   480,    -640,  -480,   1000,  -1000,
                                     8190, 8191,  8192,  4096,  103,  52,    51,     20000, -20000, 0x7F00};
        if (pick(0, 7) == 0) return w(pick(0, 0xFFFF));
        return w(kEdges[pick(0, static_cast<int>(std::size(kEdges)) - 1)]);
    }

    // A word argument by its parameter's name, in the host's contract unless
    // this one is chosen to leave it.
    uint16_t word(const char* name) {
        const bool relative = entry_name_.ends_with("_rel");
        if (off()) return extreme();
        if (entry_ == 11) {  // set_clip_window: inside the screen
            if (is(name, "xmin")) return w(clip_x_ = pick(0, 320));
            if (is(name, "ymin")) return w(clip_y_ = pick(0, 240));
            if (is(name, "xmax")) return w(pick(clip_x_, 639));
            return w(pick(clip_y_, 479));
        }
        if (entry_ == 12) return w(pick(0, 40));  // set_viewport_origin
        if (relative && (is(name, "dx") || is(name, "dy"))) return w(pick(-60, 60));
        if (is(name, "x") || is(name, "x1") || is(name, "x2") || is(name, "xc")) return w(pick(0, 620));
        if (is(name, "y") || is(name, "y1") || is(name, "y2") || is(name, "yc")) return w(pick(0, 460));
        if (is(name, "dx") || is(name, "dy")) return w(pick(-40, 80));
        if (is(name, "rx") || is(name, "ry") || is(name, "r")) return w(pick(0, 40));
        if (is(name, "w")) return w(pick(1, 9));
        if (is(name, "width")) return w(pick(1, 30));
        if (is(name, "style") || is(name, "kind")) return w(pick(0, 2));
        if (is(name, "fill") || is(name, "show")) return w(pick(0, 1));
        if (is(name, "spacing")) return w(pick(4, 40));
        if (is(name, "x_offset") || is(name, "y_offset")) return w(pick(0, 20));
        if (is(name, "limit")) return w(pick(0, 12));
        if (is(name, "size")) return w(pick(1, 4));
        if (is(name, "rows")) return w(pick(1, 16));
        if (is(name, "bytes")) return w(pick(1, 4));
        if (is(name, "code")) return w(pick(0, 7));
        if (is(name, "n")) return w(pick(1, 8));
        if (is(name, "max_zoom")) return w(pick_of({1, 2, 8}));
        if (is(name, "index")) return w(pick(0, 15));
        if (is(name, "half_size")) return w(pick(1, 20));
        if (is(name, "first_row")) return w(pick(0, 470));
        if (is(name, "row_count")) return w(pick(0, 10));
        if (is(name, "count")) return w(pick(1, 6));
        return w(pick(0, 8));
    }

    uint8_t character() {
        if (off()) return static_cast<uint8_t>(pick(1, 255));
        const int c = pick(0x20, 0x7E);
        return static_cast<uint8_t>(pick(0, 7) == 0 ? c | 0x80 : c);  // now and then an overbar
    }

    std::vector<uint8_t> chars(int n) {
        std::vector<uint8_t> b;
        for (int i = 0; i < n; ++i) b.push_back(character());
        return b;
    }

    std::vector<uint8_t> data(ParamKind kind, uint16_t count) {
        std::vector<uint8_t> b;
        switch (kind) {
        case ParamKind::LenString: {
            const int form = off() ? pick(0, 3) : 4;
            const int n = form == 0 ? 0 : form == 1 ? 255 : form == 4 ? pick(0, 10) : pick(0, 6);
            b = chars(n);
            // Forms 2 and 3 claim more characters than follow the length.
            const int length = form == 2 ? 255 : form == 3 ? n + pick(1, 40) : n;
            b.insert(b.begin(), static_cast<uint8_t>(length));
            break;
        }
        case ParamKind::CString: {
            const int form = off() ? pick(0, 3) : 4;
            b = chars(form == 0 ? pick(1, 24) : form == 1 ? 255 : form == 2 ? 1000 : form == 3 ? 0 : pick(0, 10));
            for (uint8_t& c : b)
                if (c == 0) c = 'x';
            if (form != 0) b.push_back(0);  // form 0 has no terminator
            break;
        }
        case ParamKind::Image:
            b.resize(static_cast<size_t>(off() ? pick(1, 600) : pick(16, 128)));
            for (uint8_t& v : b) v = static_cast<uint8_t>(pick(0, 255));
            break;
        case ParamKind::Points: {
            // As many pairs as the count asks, within reason; fewer when off.
            const int pairs = std::clamp(static_cast<int>(static_cast<int16_t>(count)), 1, 64);
            const int given = off() ? pick(1, pairs) : pairs;
            auto put = [&](int v) {
                b.push_back(static_cast<uint8_t>(v));
                b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
            };
            put(pick(0, 620));
            put(pick(0, 460));
            for (int i = 1; i < given; ++i) {
                put(off() ? static_cast<int16_t>(extreme()) : pick(-30, 30));
                put(off() ? static_cast<int16_t>(extreme()) : pick(-30, 30));
            }
            break;
        }
        default: break;
        }
        if (b.empty()) b.push_back(0);
        return b;
    }

    template <class F>
    void call_with(uint8_t entry, F word_of) {
        if (!has(entry)) return;
        const mcga::EntrySpec& e = mcga::kEntryTable[entry];
        entry_ = entry;
        entry_name_ = e.name;
        ScriptStep st;
        st.entry = entry;
        uint16_t count = 1;
        for (uint8_t p = 0; p < e.param_count; ++p) {
            const mcga::Param& param = e.params[p];
            ScriptArg a;
            a.param = param.kind;
            if (param.kind == ParamKind::Word) {
                a.word = word_of(param);
                if (is(param.name, "count")) count = a.word;
            } else if (mcga::is_out(param.kind)) {
                a.kind = ScriptArg::Kind::Out;
            } else {
                std::vector<uint8_t> blob = data(param.kind, count);
                if (data_ + blob.size() > kDataBudget) blob.resize(1);
                data_ += blob.size() + 1;
                a.kind = ScriptArg::Kind::Data;
                a.blob = s_.blobs.size();
                s_.blobs.push_back(std::move(blob));
            }
            st.args.push_back(a);
        }
        s_.steps.push_back(std::move(st));
    }

    void add_words(uint8_t entry, std::vector<uint16_t> words) {
        size_t i = 0;
        call_with(entry, [&](const mcga::Param&) { return words.at(i++); });
    }

    std::mt19937 rng_;
    SequenceOptions o_;
    CallScript s_;
    std::vector<uint8_t> entries_;
    size_t data_ = 0;
    uint8_t entry_ = 0;
    std::string entry_name_;
    int clip_x_ = 0, clip_y_ = 0;
};

std::string hex2(uint8_t v) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", v);
    return b;
}

Verdict classify(const std::string& emulator_message) {
    return emulator_message.find("stray write") != std::string::npos ? Verdict::StrayWrite : Verdict::Fault;
}

// Keeps one blob per data argument, in the order of use, as the parser
// makes them.
CallScript compact(const CallScript& s) {
    CallScript out;
    out.file = s.file;
    for (ScriptStep st : s.steps) {
        for (ScriptArg& a : st.args)
            if (a.kind == ScriptArg::Kind::Data) {
                out.blobs.push_back(s.blobs.at(a.blob));
                a.blob = out.blobs.size() - 1;
            }
        out.steps.push_back(std::move(st));
    }
    return out;
}

}  // namespace

CallScript make_sequence(uint32_t seed, const SequenceOptions& options) { return Generator(seed, options).make(); }

const char* verdict_name(Verdict v) {
    switch (v) {
    case Verdict::Agree: return "agree";
    case Verdict::Difference: return "difference";
    case Verdict::StrayWrite: return "stray write";
    case Verdict::Fault: return "fault";
    }
    return "?";
}

RunSetup setup_of(uint32_t seed) {
    RunSetup s;
    s.install_first = seed % 8 != 0;
    // Enough for a ScratchBuffer but not a large ZoomTable, too little for
    // the ScratchBuffer, or nothing at all.
    static const uint16_t kFree[] = {0x1200, 0x600, 0x3FF, 0x10, 1};
    if (seed % 5 == 0) s.free_paragraphs = kFree[(seed / 5) % std::size(kFree)];
    return s;
}

std::string setup_note(const RunSetup& s) {
    std::string note;
    if (!s.install_first) note += "the failing run made no install before its first call; mcga640 run installs first\n";
    if (s.free_paragraphs)
        note += "the failing run had at most " + std::to_string(s.free_paragraphs) +
                " paragraphs of free DOS memory; mcga640 run has all of it\n";
    return note;
}

Outcome run_compared(const CallScript& script, const RunSetup& setup) {
    const bool install_first = setup.install_first;
    test::DualSession d;
    if (setup.free_paragraphs)
        d.on_both([&](pcmodel::Machine& m) { m.limit_free_memory(setup.free_paragraphs); });
    host::Session& a = d.native();
    host::Session& b = d.image();
    Outcome o;
    // As the script runner does: install, every data literal once, then the
    // out-parameter area.
    if (install_first) {
        d.install_both(mcga::kQuietHostMagic, 0);
    } else {
        a.reserve(10);  // where the RequestBlock would be
        b.reserve(10);
    }
    std::vector<mcga::FarPtr> blob_at;
    for (const auto& blob : script.blobs) {
        blob_at.push_back(a.place(blob));
        b.place(blob);
    }
    const mcga::FarPtr out_area = a.reserve(kOutAreaBytes);
    b.reserve(kOutAreaBytes);

    for (size_t i = 0; i < script.steps.size(); ++i) {
        const ScriptStep& st = script.steps[i];
        auto fail = [&](Verdict v, const std::string& message) {
            o.verdict = v;
            o.failing_step = i;
            o.call = step_line(script, st);
            o.message = message;
            return o;
        };
        if (st.op == ScriptStep::Op::Snapshot) continue;
        if (st.op == ScriptStep::Op::Install) {
            host::InstallOutcome x, y;
            try {
                std::tie(x, y) = d.install_both(st.magic, 0);
            } catch (const host::ConventionError& e) {
                return fail(classify(e.what()), e.what());
            }
            if (!d.install_agrees(x, y)) return fail(Verdict::Difference, "install reports differ");
            if (std::string diff = d.differences(); !diff.empty()) return fail(Verdict::Difference, diff);
            continue;
        }
        const mcga::EntrySpec& e = mcga::kEntryTable[st.entry];
        std::vector<uint16_t> words;
        uint16_t out_used = 0;
        for (const ScriptArg& arg : st.args) {
            switch (arg.kind) {
            case ScriptArg::Kind::Word: words.push_back(arg.word); break;
            case ScriptArg::Kind::Data: host::push_far(words, blob_at.at(arg.blob)); break;
            case ScriptArg::Kind::Out:
                host::push_far(words, mcga::far_add(out_area, out_used));
                out_used = static_cast<uint16_t>(out_used + ((host::out_param_bytes(arg.param) + 1) & ~1));
                break;
            }
        }
        const std::vector<uint8_t> zeros(kOutAreaBytes, 0);
        a.machine().write_bytes(out_area, zeros);
        b.machine().write_bytes(out_area, zeros);
        ++o.calls;
        host::CallResult x, y;
        try {
            x = a.call(st.entry, words);
        } catch (const std::exception& ex) {
            return fail(Verdict::Fault, std::string("the native build threw: ") + ex.what());
        }
        try {
            y = b.call(st.entry, words);
        } catch (const host::ConventionError& ex) {
            return fail(classify(ex.what()), ex.what());
        }
        const bool same = e.result == mcga::ResultKind::None ||
                          (e.result == mcga::ResultKind::AL && (x.ax & 0xFF) == (y.ax & 0xFF)) ||
                          (e.result == mcga::ResultKind::AX && x.ax == y.ax) ||
                          (e.result == mcga::ResultKind::DXAX && x.ax == y.ax && x.dx == y.dx);
        if (!same)
            return fail(Verdict::Difference, "results differ: native ax=" + std::to_string(x.ax) + " dx=" +
                                                 std::to_string(x.dx) + ", image ax=" + std::to_string(y.ax) +
                                                 " dx=" + std::to_string(y.dx));
        if (std::string diff = d.differences(); !diff.empty()) return fail(Verdict::Difference, diff);
    }
    o.native_screen = a.frame_buffer();
    return o;
}

CallScript shrink(const CallScript& script, const std::function<bool(const CallScript&)>& fails, int budget) {
    CallScript best = compact(script);
    auto attempt = [&](const CallScript& candidate) {
        if (budget <= 0) return false;
        --budget;
        const CallScript c = compact(candidate);
        if (!fails(c)) return false;
        best = c;
        return true;
    };
    // Steps: drop chunks, halving the chunk size down to single steps.
    for (size_t chunk = std::max<size_t>(1, best.steps.size() / 2); chunk >= 1 && budget > 0; chunk /= 2) {
        for (size_t at = 0; at < best.steps.size() && budget > 0;) {
            CallScript c = best;
            const size_t end = std::min(c.steps.size(), at + chunk);
            c.steps.erase(c.steps.begin() + static_cast<std::ptrdiff_t>(at), c.steps.begin() + static_cast<std::ptrdiff_t>(end));
            if (!attempt(c)) at += chunk;
        }
        if (chunk == 1) break;
    }
    // Data literals: halve them.
    for (size_t i = 0; i < best.blobs.size() && budget > 0; ++i)
        while (best.blobs[i].size() > 1 && budget > 0) {
            CallScript c = best;
            c.blobs[i].resize(c.blobs[i].size() / 2);
            if (!attempt(c)) break;
        }
    // Words: 0 first, then halfway to 0.
    for (size_t s = 0; s < best.steps.size() && budget > 0; ++s)
        for (size_t k = 0; k < best.steps[s].args.size() && budget > 0; ++k) {
            if (best.steps[s].args[k].kind != ScriptArg::Kind::Word) continue;
            while (best.steps[s].args[k].word != 0 && budget > 0) {
                const int16_t v = static_cast<int16_t>(best.steps[s].args[k].word);
                CallScript c = best;
                c.steps[s].args[k].word = 0;
                if (attempt(c)) break;
                c.steps[s].args[k].word = static_cast<uint16_t>(v / 2);
                if (!attempt(c)) break;
            }
        }
    return best;
}

std::string step_line(const CallScript& script, const ScriptStep& st) {
    char b[16];
    switch (st.op) {
    case ScriptStep::Op::Install: std::snprintf(b, sizeof b, "0x%04X", st.magic); return std::string("install ") + b;
    case ScriptStep::Op::Snapshot: return "snapshot " + st.path;
    case ScriptStep::Op::Call: break;
    }
    std::string line = mcga::kEntryTable[st.entry].name;
    for (const ScriptArg& a : st.args) {
        if (a.kind == ScriptArg::Kind::Word) {
            line += " " + std::to_string(static_cast<int16_t>(a.word));
        } else if (a.kind == ScriptArg::Kind::Data) {
            line += " hex:";
            for (uint8_t v : script.blobs.at(a.blob)) line += hex2(v);
        }
    }
    return line;
}

std::string write_calls(const CallScript& script, const std::string& header_comment) {
    std::ostringstream out;
    std::istringstream header(header_comment);
    for (std::string line; std::getline(header, line);) out << "# " << line << "\n";
    for (const ScriptStep& st : script.steps) out << step_line(script, st) << "\n";
    return out.str();
}

}  // namespace offcontract
