// A parsed `.calls` script: the calls in order, each with its argument
// values, and the data literals that far-pointer arguments refer to. The
// script parser produces it; the runners (native and emulator through a
// Session, DOSBox through the DOS host program's call list) consume it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/entry_table.h"

namespace host {

struct ScriptArg {
    enum class Kind {
        Word,  // `word` is the argument word
        Data,  // far pointer to data literal `blob`, laid out as the parameter kind asks
        Out,   // far pointer to an out-parameter the runner provides (`out_kind`)
    } kind = Kind::Word;
    uint16_t word = 0;
    size_t blob = 0;
    mcga::ParamKind param = mcga::ParamKind::Word;  // the entry's parameter kind
};

struct ScriptStep {
    enum class Op {
        Call,      // entry `entry` with `args` (one per parameter, in the host's order)
        Install,   // install again with `magic`
        Snapshot,  // write the screen to `path` (relative to the working directory)
    } op = Op::Call;
    int line = 0;  // line number in the script, for messages
    uint8_t entry = 0;
    std::vector<ScriptArg> args;
    uint16_t magic = 0xA55A;
    std::string path;
};

struct CallScript {
    std::string file;                         // the script's path, for messages
    std::vector<ScriptStep> steps;
    std::vector<std::vector<uint8_t>> blobs;  // data literals, already in host layout
};

}  // namespace host
