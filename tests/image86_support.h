// Whether a script runs on an engine: every engine has every entry, but for
// "emulator86", whose image MCGA86.DRV has the entries it lists itself.
#pragma once

#include <string>
#include <vector>

#include "emu/emulator86.h"
#include "lib/script/call_script.h"

namespace test {

inline bool engine_runs_script(const std::string& engine, const host::CallScript& script) {
    if (engine != "emulator86") return true;
    for (const host::ScriptStep& st : script.steps)
        if (st.op == host::ScriptStep::Op::Call && !host::image86().implemented[st.entry]) return false;
    return true;
}

// The lines a script printed on `engine`. On "emulator86" each image's own
// resident size is taken out of the install lines ("install ax=N ..."
// becomes "install ax=(resident) ..."); there N must be the 8086 image's
// resident size, else the line stays as it is and the comparison fails.
// Other engines' lines are left whole.
inline std::vector<std::string> without_resident_size(const std::string& engine, std::vector<std::string> lines,
                                                      bool native) {
    if (engine != "emulator86") return lines;
    const std::string head = "install ax=";
    for (std::string& line : lines) {
        if (line.rfind(head, 0) != 0) continue;
        const size_t end = line.find(' ', head.size());
        const std::string n = line.substr(head.size(), end - head.size());
        if (!native && n != std::to_string(host::image86().resident_paragraphs())) continue;
        line = head + "(resident)" + (end == std::string::npos ? "" : line.substr(end));
    }
    return lines;
}

}  // namespace test
