// Reads `.calls` scripts: one entry call a line, in the host's argument
// order, with data literals for the far-pointer parameters. Entry names and
// parameter kinds come from the entry table alone.
//
//   # a comment                      blank lines are ignored
//   set_clip_window 0 0 639 479      numbers: decimal (signed) or 0x hex, 16 bits
//   text "Hello\n" 10 20             "..." with \\ \" \n \r \xHH
//   stroke_text_cstr 80 hex:00FF 0 0 2     exactly these bytes
//   pixel_list 3 words:100,100,1,0,0,1     signed 16-bit little-endian words
//   draw_image pbm:logo.pbm 16 2 0 0 1 1 0 a P1 or P4 image, path relative to the script
//   draw_image pbm:"My Drawings/logo.pbm" 16 2 0 0 1 1 0   a quoted path, with the string escapes
//   install 0xA55B                   install again and report it
//   snapshot step1.png               the screen at this point
//
// Out-parameters (status bytes, segment words, extents, the capture
// descriptor) are not written in the script; the runner provides them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lib/script/call_script.h"

namespace host {

// A fault in a script, at a line of it: "FILE:LINE: message" (line 0: the
// file as a whole, "FILE: message").
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string file, int line, std::string message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string message_;
};

struct ParseOptions {
    // Which entries a script may call; by default the ones the driver has.
    std::function<bool(uint8_t entry)> available;
    // The data of one line (its literals, word-aligned, or the RequestBlock
    // of an `install` line) must fit in the part of the host's data segment
    // that a call's data may take; each call's data are laid out when it is
    // made, so a script may hold any amount of data in all.
    size_t max_data_bytes = kStepDataBytes;
};

// Reads a script line by line from `in`, which must outlive it, handing out
// one step at a time; `file` names the script in messages and `pbm:` paths
// are relative to `base_dir`. A fault throws a ScriptError at its line when
// the line is reached.
class ScriptParser final : public StepSource {
public:
    ScriptParser(std::istream& in, std::string file, std::filesystem::path base_dir, ParseOptions options = {});
    const std::string& file() const override { return file_; }
    bool next(StepData& out) override;

private:
    std::istream& in_;
    std::string file_;
    std::filesystem::path base_dir_;
    ParseOptions options_;
    std::string line_;
    int line_no_ = 0;
    struct Tokens;
    std::shared_ptr<Tokens> tokens_;
};

// The script file at `path`, read as it is parsed (a missing file or a
// folder is a ScriptError at line 0, thrown by the constructor).
class ScriptFile final : public StepSource {
public:
    explicit ScriptFile(const std::string& path, const ParseOptions& options = {});
    const std::string& file() const override { return parser_->file(); }
    bool next(StepData& out) override { return parser_->next(out); }

private:
    std::ifstream in_;
    std::unique_ptr<ScriptParser> parser_;
};

// The whole script at once, for tests and tools that look at every step.
CallScript parse_script(std::string_view text, const std::string& file, const std::filesystem::path& base_dir,
                        const ParseOptions& options = {});
// Reads and parses the script at `path` (a missing file is a ScriptError at line 0).
CallScript parse_script_file(const std::string& path, const ParseOptions& options = {});
// Appends the steps of `source` to a CallScript.
CallScript collect_script(StepSource& source);

// A P1 or P4 image as rows padded to whole bytes, bit 7 leftmost, 1 = set.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rows;
};
// Throws std::runtime_error with a message fit for a script line.
Bitmap parse_pbm(const std::vector<uint8_t>& bytes);

// The escapes of script strings, for text printed back (`\\`, `\"`, `\n`,
// `\r`, `\xHH` for the other bytes outside 0x20..0x7E), without quotes.
std::string escape_text(std::string_view s);

// A path the user gave, shown whole in a message: control bytes as \xHH,
// everything else as it stands.
std::string shown_path(std::string_view path);

}  // namespace host
