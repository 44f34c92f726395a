// libFuzzer target of the script language and the PBM reader. The first
// byte of an input chooses which one reads the rest:
//   even: the rest is a `.calls` script (its pbm: files are looked up in the
//         folder MCGA_FUZZ_PBM_DIR, default tests/data of the sources);
//         a script that parses is also run on the native engine when it is
//         short;
//   odd:  the rest is a PBM file.
// Every input must end in a result or in one clear message: a ScriptError
// of one line "offcontract.calls:LINE: message" (or a PBM message), nothing
// else thrown; the sanitizers catch crashes, leaks and undefined behaviour.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"

#ifndef MCGA_SOURCE_DIR
#define MCGA_SOURCE_DIR "."
#endif

namespace {

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "parser fuzzer: %s\n", what.c_str());
    std::abort();
}

// One line, prefixed by the script's name and a line number when it has one.
void check_message(const std::string& text, const char* file) {
    if (text.empty() || text.find('\n') != std::string::npos) broken("message not one line: " + text);
    if (file && !text.starts_with(std::string(file) + ":")) broken("message without the script's name: " + text);
}

const std::string& pbm_dir() {
    static const std::string dir = [] {
        const char* d = std::getenv("MCGA_FUZZ_PBM_DIR");
        return std::string(d && *d ? d : MCGA_SOURCE_DIR "/tests/data");
    }();
    return dir;
}

constexpr size_t kMaxRunSteps = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        const char* name = "offcontract.calls";
        host::CallScript script;
        try {
            script = host::parse_script(rest, name, pbm_dir());
        } catch (const host::ScriptError& e) {
            check_message(e.what(), name);
            return 0;
        } catch (const std::exception& e) {
            broken(std::string("the parser threw something other than a script error: ") + e.what());
        }
        if (script.steps.size() > kMaxRunSteps) return 0;
        try {
            const host::RunOutcome out = host::run_script(script, "native");
            if (out.frame_buffer.size() != 38400) broken("a run without a whole screen");
        } catch (const host::RunError& e) {
            check_message(e.what(), name);
        } catch (const std::exception& e) {
            broken(std::string("a parsed script failed outside the runner's errors: ") + e.what());
        }
        return 0;
    }
    try {
        const host::Bitmap b = host::parse_pbm(std::vector<uint8_t>(rest.begin(), rest.end()));
        const size_t row_bytes = (static_cast<size_t>(b.width) + 7) / 8;
        if (b.width < 1 || b.height < 1 || b.rows.size() != row_bytes * static_cast<size_t>(b.height))
            broken("a PBM image whose rows do not match its size");
    } catch (const std::runtime_error& e) {
        check_message(e.what(), nullptr);
    }
    return 0;
}
