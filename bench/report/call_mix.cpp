#include "call_mix.h"

#include <random>
#include <stdexcept>

namespace bench {

namespace {

uint8_t entry_number(const char* name) {
    const mcga::EntrySpec* e = host::find_entry(name);
    if (!e) throw std::logic_error(std::string("no entry ") + name);
    return e->number;
}

uint16_t w(int v) { return static_cast<uint16_t>(v); }

}  // namespace

std::vector<MixCall> mixed_calls(int count, uint32_t seed) {
    const uint8_t line = entry_number("line"), fill = entry_number("fill_rect"), clear = entry_number("clear_rect"),
                  invert = entry_number("invert_rect"), circle = entry_number("circle"),
                  xor_mode = entry_number("set_xor_mode"), or_mode = entry_number("set_or_mode"),
                  colour = entry_number("set_colour"), move = entry_number("move_to"),
                  line_rel = entry_number("line_rel");
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> px(0, 639), py(0, 479), kind(0, 99), radius(1, 120), small(-40, 40);
    std::vector<MixCall> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int k = kind(rng);
        if (k < 40) {
            out.push_back({line, {w(px(rng)), w(py(rng)), w(px(rng)), w(py(rng))}});
        } else if (k < 50) {
            out.push_back({line_rel, {w(small(rng)), w(small(rng))}});
        } else if (k < 70) {
            const uint8_t e = k < 60 ? fill : k < 65 ? invert : clear;
            out.push_back({e, {w(px(rng)), w(py(rng)), w(px(rng)), w(py(rng))}});
        } else if (k < 90) {
            const int r = radius(rng);
            out.push_back({circle, {w(px(rng)), w(py(rng)), w(r), w(r), w(k < 80 ? 0 : 1)}});
        } else if (k < 93) {
            out.push_back({xor_mode, {}});
        } else if (k < 96) {
            out.push_back({or_mode, {}});
        } else if (k < 98) {
            out.push_back({colour, {w(k & 1 ? 15 : 0)}});
        } else {
            out.push_back({move, {w(px(rng)), w(py(rng))}});
        }
    }
    return out;
}

host::CallScript mixed_script(const std::vector<MixCall>& calls) {
    host::CallScript s;
    s.file = "mixed calls";
    auto add = [&](uint8_t entry, const std::vector<uint16_t>& words) {
        host::ScriptStep step;
        step.line = static_cast<int>(s.steps.size()) + 1;
        step.entry = entry;
        for (uint16_t word : words) step.args.push_back(host::ScriptArg{host::ScriptArg::Kind::Word, word, 0,
                                                                        mcga::ParamKind::Word});
        s.steps.push_back(std::move(step));
    };
    // enter_graphics: max_zoom 1, its two out-parameters provided by the runner.
    {
        host::ScriptStep step;
        step.line = 1;
        step.entry = entry_number("enter_graphics");
        step.args = {host::ScriptArg{host::ScriptArg::Kind::Out, 0, 0, mcga::ParamKind::OutWord},
                     host::ScriptArg{host::ScriptArg::Kind::Word, 1, 0, mcga::ParamKind::Word},
                     host::ScriptArg{host::ScriptArg::Kind::Out, 0, 0, mcga::ParamKind::OutByte}};
        s.steps.push_back(std::move(step));
    }
    add(entry_number("set_clip_window"), {0, 0, 639, 479});
    for (const MixCall& c : calls) add(c.entry, c.words);
    return s;
}

void prepare_mix_session(host::Session& session) {
    session.install();
    std::vector<uint16_t> enter;
    host::push_far(enter, session.reserve(2));
    enter.push_back(1);
    host::push_far(enter, session.reserve(1));
    session.call("enter_graphics", enter);
    session.call("set_clip_window", {0, 0, 639, 479});
}

void run_calls(host::Session& session, const std::vector<MixCall>& calls) {
    for (const MixCall& c : calls) session.call(c.entry, c.words);
}

}  // namespace bench
