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
//   install 0xA55B                   install again and report it
//   snapshot step1.png               the screen at this point
//
// Out-parameters (status bytes, segment words, extents, the capture
// descriptor) are not written in the script; the runner provides them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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
    // The data literals and the RequestBlocks of `install` lines of one
    // script must fit in the host's 64 KiB data segment beside the first
    // RequestBlock (10 bytes) and the out-parameter area (16 bytes).
    size_t max_data_bytes = 0x10000 - 10 - 16;
};

// `file` names the script in messages; `pbm:` paths are relative to `base_dir`.
CallScript parse_script(std::string_view text, const std::string& file, const std::filesystem::path& base_dir,
                        const ParseOptions& options = {});
// Reads and parses the script at `path` (a missing file is a ScriptError at line 0).
CallScript parse_script_file(const std::string& path, const ParseOptions& options = {});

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

}  // namespace host
