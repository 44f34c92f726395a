#include "lib/script/script_parser.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "image/dispatch.h"
#include "lib/engine/host.h"

namespace host {

namespace {
std::string located(const std::string& file, int line, const std::string& message) {
    std::string s = shown_path(file);
    if (line > 0) {
        s += ':';
        s += std::to_string(line);
    }
    s += ": ";
    s += message;
    return s;
}
}  // namespace

ScriptError::ScriptError(std::string file, int line, std::string message)
    : std::runtime_error(located(file, line, message)),
      file_(std::move(file)),
      line_(line),
      message_(std::move(message)) {}

namespace {

// A fault on the line being parsed; parse_script adds file and line.
struct LineFault {
    std::string message;
};

[[noreturn]] void fault(std::string message) { throw LineFault{std::move(message)}; }

// Text of the script quoted in a message: the string escapes for bytes that
// are not printable, and a long token cut short, so that a message stays
// one readable line whatever the script holds.
std::string shown(std::string_view text) {
    constexpr size_t kLongest = 40;
    if (text.size() <= kLongest) return escape_text(text);
    return escape_text(text.substr(0, kLongest)) + "... (" + std::to_string(text.size()) + " characters)";
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Token {
    std::string text;          // as written (for a string: the decoded characters)
    bool quoted = false;       // a "..." literal
    bool quoted_path = false;  // pbm:"...": `text` is "pbm:" and the decoded path
};

// Decodes the string literal that starts after the '"' at line[i - 1] into
// `out`; i ends past the closing quote.
void read_string(std::string_view line, size_t& i, std::string& out) {
    bool closed = false;
    while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') { closed = true; break; }
        if (c != '\\') { out.push_back(c); continue; }
        if (i >= line.size()) break;
        const char e = line[i++];
        switch (e) {
            case '\\': out.push_back('\\'); break;
            case '"': out.push_back('"'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 'x': {
                const int hi = i < line.size() ? hex_digit(line[i]) : -1;
                const int lo = i + 1 < line.size() ? hex_digit(line[i + 1]) : -1;
                if (hi < 0 || lo < 0) fault("\\x needs two hexadecimal digits");
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                break;
            }
            default: fault("unknown escape \\" + shown(std::string_view(&e, 1)) + " in string");
        }
    }
    if (!closed) fault("string not closed");
    if (i < line.size() && !is_blank(line[i]) && line[i] != '#') fault("string followed by other text");
}

// Splits a line into blank-separated tokens; `#` outside a string starts a
// comment. Strings are decoded here, so that blanks and '#' inside them stay.
// The tokens' storage is kept from line to line; `count` are in use.
struct TokenList {
    std::vector<Token> tokens;
    size_t count = 0;

    Token& add() {
        if (count == tokens.size()) tokens.emplace_back();
        Token& t = tokens[count++];
        t.text.clear();
        t.quoted = t.quoted_path = false;
        return t;
    }
    void tokenize(std::string_view line) {
        count = 0;
        size_t i = 0;
        while (i < line.size()) {
            if (is_blank(line[i])) { ++i; continue; }
            if (line[i] == '#') break;
            Token& t = add();
            if (line[i] == '"') {
                t.quoted = true;
                ++i;
                read_string(line, i, t.text);
            } else {
                while (i < line.size() && !is_blank(line[i]) && line[i] != '#' && line[i] != '"') t.text.push_back(line[i++]);
                if (i < line.size() && line[i] == '"') {
                    if (t.text != "pbm:") fault("'\"' inside " + shown(t.text));
                    t.quoted_path = true;
                    ++i;
                    read_string(line, i, t.text);
                }
            }
        }
    }
};

// A number that fits in 16 bits as a signed or an unsigned value.
std::optional<uint16_t> parse_number(std::string_view s) {
    if (s.empty()) return std::nullopt;
    long long v = 0;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        for (size_t i = 2; i < s.size(); ++i) {
            const int d = hex_digit(s[i]);
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
            if (v > 0xFFFF) return std::nullopt;
        }
        return static_cast<uint16_t>(v);
    }
    bool negative = false;
    size_t i = 0;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i == s.size()) return std::nullopt;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
        v = v * 10 + (s[i] - '0');
        if (v > 0xFFFF) return std::nullopt;
    }
    if (negative) {
        if (v > 0x8000) return std::nullopt;
        v = -v;
    }
    return static_cast<uint16_t>(v);
}

uint16_t number_or_fault(std::string_view s, const std::string& what) {
    if (const auto v = parse_number(s)) return *v;
    // Well formed but too large, or not a number at all.
    bool well_formed = false;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        well_formed = std::all_of(s.begin() + 2, s.end(), [](char c) { return hex_digit(c) >= 0; });
    } else {
        const std::string_view digits = !s.empty() && (s[0] == '-' || s[0] == '+') ? s.substr(1) : s;
        well_formed = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    if (s.empty()) fault(what + " is missing");
    if (well_formed) fault(what + " " + shown(s) + " does not fit in 16 bits");
    fault(what + " needs a number, not " + shown(s));
}

std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) fault("cannot open " + shown_path(path.string()) + ": it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) fault("cannot open " + shown_path(path.string()));
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of a data literal, laid out in `b` for a parameter of kind `kind`.
void data_literal(const Token& t, mcga::ParamKind kind, const std::filesystem::path& base_dir, const std::string& param,
                  std::vector<uint8_t>& b) {
    if (t.quoted) {
        if (kind == mcga::ParamKind::LenString) {
            if (t.text.size() > 255) fault("string for " + param + " is longer than 255 characters");
            b.push_back(static_cast<uint8_t>(t.text.size()));
        }
        b.insert(b.end(), t.text.begin(), t.text.end());
        if (kind == mcga::ParamKind::CString) b.push_back(0);
        return;
    }
    const std::string_view s = t.text;
    if (s.starts_with("hex:")) {
        const std::string_view digits = s.substr(4);
        if (digits.empty()) fault("hex: literal for " + param + " has no bytes");
        if (digits.size() % 2) fault("hex: literal for " + param + " has an odd number of digits");
        for (size_t i = 0; i < digits.size(); i += 2) {
            const int hi = hex_digit(digits[i]), lo = hex_digit(digits[i + 1]);
            if (hi < 0 || lo < 0) fault("hex: literal for " + param + " has a character that is not a hexadecimal digit");
            b.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        return;
    }
    if (s.starts_with("words:")) {
        std::string_view rest = s.substr(6);
        if (rest.empty()) fault("words: literal for " + param + " has no words");
        while (true) {
            const size_t comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            const uint16_t w = number_or_fault(item, "word");
            b.push_back(static_cast<uint8_t>(w));
            b.push_back(static_cast<uint8_t>(w >> 8));
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 1);
        }
        return;
    }
    if (s.starts_with("pbm:")) {
        const std::string name(s.substr(4));
        if (name.empty()) fault("pbm: literal for " + param + " names no file");
        const std::filesystem::path path = base_dir / name;
        const std::vector<uint8_t> bytes = read_file_bytes(path);
        try {
            b = parse_pbm(bytes).rows;
            return;
        } catch (const std::runtime_error& e) {
            fault(shown_path(name) + ": " + e.what());
        }
    }
    fault(param + " needs a data literal (\"...\", hex:, words: or pbm:), not " + shown(t.text));
}

const char* kind_word(mcga::ParamKind k) {
    switch (k) {
        case mcga::ParamKind::LenString: return "string";
        case mcga::ParamKind::CString: return "string";
        case mcga::ParamKind::Image: return "image";
        case mcga::ParamKind::Points: return "point list";
        default: return "number";
    }
}

}  // namespace

Bitmap parse_pbm(const std::vector<uint8_t>& bytes) {
    size_t i = 0;
    auto skip_space = [&] {
        while (i < bytes.size()) {
            if (bytes[i] == '#') {
                while (i < bytes.size() && bytes[i] != '\n') ++i;
            } else if (std::isspace(bytes[i])) {
                ++i;
            } else {
                break;
            }
        }
    };
    auto header_number = [&](const char* what) {
        skip_space();
        long v = 0;
        size_t start = i;
        while (i < bytes.size() && std::isdigit(bytes[i]) && v <= 100000) v = v * 10 + (bytes[i++] - '0');
        if (i == start) throw std::runtime_error(std::string("PBM header has no ") + what);
        if (v < 1 || v > 32767) throw std::runtime_error(std::string("PBM ") + what + " out of range");
        return static_cast<int>(v);
    };
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '1' && bytes[1] != '4'))
        throw std::runtime_error("not a P1 or P4 PBM image");
    const bool binary = bytes[1] == '4';
    i = 2;
    Bitmap bm;
    bm.width = header_number("width");
    bm.height = header_number("height");
    const size_t row_bytes = (static_cast<size_t>(bm.width) + 7) / 8;
    if (row_bytes * static_cast<size_t>(bm.height) > 0x10000) throw std::runtime_error("PBM image larger than 64 KiB");
    bm.rows.assign(row_bytes * static_cast<size_t>(bm.height), 0);
    if (binary) {
        // One whitespace byte ends the header, then the packed rows.
        if (i >= bytes.size() || !std::isspace(bytes[i])) throw std::runtime_error("PBM header not ended");
        ++i;
        if (bytes.size() - i < bm.rows.size()) throw std::runtime_error("PBM image data is short");
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                  bytes.begin() + static_cast<std::ptrdiff_t>(i + bm.rows.size()), bm.rows.begin());
        // Padding bits past the width are not part of the image.
        if (bm.width % 8)
            for (int y = 0; y < bm.height; ++y)
                bm.rows[(y + 1) * row_bytes - 1] &= static_cast<uint8_t>(0xFF << (8 - bm.width % 8));
        return bm;
    }
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x) {
            skip_space();
            if (i >= bytes.size()) throw std::runtime_error("PBM image data is short");
            const uint8_t c = bytes[i++];
            if (c != '0' && c != '1') throw std::runtime_error("PBM pixel is neither 0 nor 1");
            if (c == '1') bm.rows[y * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    return bm;
}

namespace {

// "\xHH" for byte c.
void push_hex_escape(std::string& out, uint8_t c) {
    static const char* kHex = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
}

}  // namespace

std::string escape_text(std::string_view s) {
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<uint8_t>(ch);
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c > 0x7E) push_hex_escape(out, c);
        else out.push_back(ch);
    }
    return out;
}

std::string shown_path(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<uint8_t>(ch);
        if (c < 0x20 || c == 0x7F) push_hex_escape(out, c);
        else out.push_back(ch);
    }
    return out;
}

struct ScriptParser::Tokens : TokenList {};

ScriptParser::ScriptParser(std::istream& in, std::string file, std::filesystem::path base_dir, ParseOptions options)
    : in_(in),
      file_(std::move(file)),
      base_dir_(std::move(base_dir)),
      options_(std::move(options)),
      tokens_(std::make_shared<Tokens>()) {
    if (!options_.available) options_.available = [](uint8_t e) { return mcga::entry_available(e); };
}

bool ScriptParser::next(StepData& out) {
    while (std::getline(in_, line_)) {
        ++line_no_;
        try {
            TokenList& list = *tokens_;
            list.tokenize(line_);
            if (list.count == 0) continue;
            const Token* tokens = list.tokens.data();
            const size_t count = list.count;
            if (tokens[0].quoted) fault("a line starts with an entry name, not a string");
            const std::string& name = tokens[0].text;
            out.clear();
            ScriptStep& step = out.step;
            step.line = line_no_;
            if (name == "install") {
                if (count != 2 || tokens[1].quoted) fault("install takes one argument, the host magic");
                step.op = ScriptStep::Op::Install;
                step.magic = number_or_fault(tokens[1].text, "host magic");
            } else if (name == "snapshot") {
                if (count != 2) fault("snapshot takes one argument, the PNG file to write");
                step.op = ScriptStep::Op::Snapshot;
                step.path = tokens[1].text;
                if (step.path.empty()) fault("snapshot needs a file name");
            } else {
                const mcga::EntrySpec* e = find_entry(name);
                if (!e) fault("unknown entry " + shown(name));
                if (!options_.available(e->number)) fault("entry " + name + " is not available yet");
                step.entry = e->number;
                size_t wanted = 0;
                for (uint8_t p = 0; p < e->param_count; ++p) wanted += mcga::is_out(e->params[p].kind) ? 0 : 1;
                if (count - 1 != wanted)
                    fault(name + " takes " + std::to_string(wanted) + (wanted == 1 ? " argument" : " arguments") +
                          ", got " + std::to_string(count - 1));
                size_t t = 1;
                for (uint8_t p = 0; p < e->param_count; ++p) {
                    const mcga::Param& param = e->params[p];
                    ScriptArg arg;
                    arg.param = param.kind;
                    if (mcga::is_out(param.kind)) {
                        arg.kind = ScriptArg::Kind::Out;
                    } else if (param.kind == mcga::ParamKind::Word) {
                        if (tokens[t].quoted) fault(std::string(param.name) + " needs a number, not a string");
                        arg.word = number_or_fault(tokens[t].text, param.name);
                        ++t;
                    } else {
                        std::vector<uint8_t>& blob = out.add_blob();
                        data_literal(tokens[t], param.kind, base_dir_,
                                     std::string(param.name) + " (" + kind_word(param.kind) + ")", blob);
                        arg.kind = ScriptArg::Kind::Data;
                        arg.blob = out.blob_count - 1;
                        ++t;
                    }
                    step.args.push_back(arg);
                }
            }
            if (const size_t bytes = out.data_bytes(); bytes > options_.max_data_bytes)
                fault("the data of " + name + " take " + std::to_string(bytes) + " bytes of host memory, more than the " +
                      std::to_string(options_.max_data_bytes) + " one call may have");
            return true;
        } catch (const LineFault& f) {
            throw ScriptError(file_, line_no_, f.message);
        }
    }
    if (in_.bad()) throw ScriptError(file_, 0, "cannot read the script file");
    return false;
}

namespace {
void check_script_path(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw ScriptError(path, 0, "cannot open the script file: it is a directory");
}
}  // namespace

ScriptFile::ScriptFile(const std::string& path, const ParseOptions& options) {
    check_script_path(path);
    in_.open(path, std::ios::binary);
    if (!in_) throw ScriptError(path, 0, "cannot open the script file");
    parser_ = std::make_unique<ScriptParser>(in_, path, std::filesystem::path(path).parent_path(), options);
}

CallScript collect_script(StepSource& source) {
    CallScript script;
    script.file = source.file();
    StepData d;
    while (source.next(d)) {
        ScriptStep step = d.step;
        for (ScriptArg& a : step.args)
            if (a.kind == ScriptArg::Kind::Data) {
                script.blobs.push_back(d.blob(a.blob));
                a.blob = script.blobs.size() - 1;
            }
        script.steps.push_back(std::move(step));
    }
    return script;
}

CallScript parse_script(std::string_view text, const std::string& file, const std::filesystem::path& base_dir,
                        const ParseOptions& options) {
    std::istringstream in{std::string(text)};
    ScriptParser parser(in, file, base_dir, options);
    return collect_script(parser);
}

CallScript parse_script_file(const std::string& path, const ParseOptions& options) {
    ScriptFile source(path, options);
    return collect_script(source);
}

}  // namespace host
