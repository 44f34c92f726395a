// mcga640: runs `.calls` scripts through the driver and writes the screen.
//
// Exit status: 0 done, 2 a fault in the script or the command line, 1 any
// other failure (an engine that cannot run a call, a file that cannot be
// written). Runs stream: a step is parsed, run and its result line printed
// before the next is read, and a snapshot is written when its line is
// reached. On a failure no output file is left: every file is written under
// a temporary name first and renamed only when the run has ended well (the
// result lines of the calls before a fault are on stdout by then).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "image/banner.h"
#include "image/dispatch.h"
#include "image/entry_table.h"
#include "lib/log/replay.h"
#include "lib/output/png.h"
#include "lib/output/svg.h"
#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"

#ifndef MCGA640_VERSION
#define MCGA640_VERSION "0"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char* kUsage =
    "usage: mcga640 run SCRIPT [--png FILE] [--fb FILE] [--paper] [--engine NAME]\n"
    "       mcga640 replay LOG [--png FILE] [--fb FILE] [--svg FILE] [--paper] [--engine NAME] [--at N]\n"
    "       mcga640 record SCRIPT LOG [--engine dosbox|emulator]\n"
    "       mcga640 entries\n"
    "       mcga640 --help | --version\n";

void print_help() {
    std::cout << kUsage
              << "\n"
                 "Runs the entry calls of a .calls script on a freshly installed display\n"
                 "driver (640x480 two-colour mode 11h) and writes the screen.\n"
                 "\n"
                 "commands:\n"
                 "  run SCRIPT      run SCRIPT (- reads it from stdin); results of calls that\n"
                 "                  report go to stdout, one line each (entry name, then\n"
                 "                  key=value in decimal)\n"
                 "  replay LOG      replay a call log of the recording driver MCGA640R.DRV\n"
                 "                  (result lines as for run); --at N stops after call N,\n"
                 "                  --svg FILE writes the drawing as SVG\n"
                 "  record SCRIPT LOG  run SCRIPT with the recording driver (under DOSBox\n"
                 "                  unless --engine emulator) and write its call log to LOG\n"
                 "  entries         list the 52 entries: number, name, argument words,\n"
                 "                  parameters (out-parameters are provided by the runner)\n"
                 "\n"
                 "options of run:\n"
                 "  --png FILE      write the final screen as a 640x480 1-bit PNG\n"
                 "                  (set pixels white on black)\n"
                 "  --paper         draw the PNGs as black ink on white paper\n"
                 "  --fb FILE       write the raw 38400 frame-buffer bytes (mode 11h layout)\n"
                 "  --engine NAME   run the driver in engine NAME (default native); engines:";
    for (const std::string& name : host::run_engine_names()) std::cout << " " << name;
    std::cout << "\n"
                 "\n"
                 "script lines:\n"
                 "  ENTRY ARG...          a call; numbers are decimal or 0x hex, 16 bits;\n"
                 "                        far pointers take \"text\" (escapes \\\\ \\\" \\n \\r \\xHH),\n"
                 "                        hex:00FF, words:1,-2,3 or pbm:FILE (P1/P4, relative\n"
                 "                        to the script; pbm:\"My Drawings/a.pbm\" for a path\n"
                 "                        with blanks, with the string escapes)\n"
                 "  install MAGIC         install again and report what it wrote and printed\n"
                 "  snapshot FILE.png     write the screen at this point\n"
                 "  # comment\n"
                 "\n"
                 "exit status: 0 done, 2 script or usage error, 1 other failure\n";
}

const char* kind_name(mcga::ParamKind k) {
    switch (k) {
        case mcga::ParamKind::Word: return "word";
        case mcga::ParamKind::LenString: return "lstring";
        case mcga::ParamKind::CString: return "cstring";
        case mcga::ParamKind::Image: return "image";
        case mcga::ParamKind::Points: return "points";
        case mcga::ParamKind::OutByte: return "out-byte";
        case mcga::ParamKind::OutWord: return "out-word";
        case mcga::ParamKind::OutCapture: return "out-descriptor";
    }
    return "?";
}

void print_entries() {
    for (const mcga::EntrySpec& e : mcga::kEntryTable) {
        char head[64];
        std::snprintf(head, sizeof head, "%2u %-22s %u", unsigned{e.number}, e.name, unsigned{e.words});
        std::string line = head;
        for (uint8_t p = 0; p < e.param_count; ++p) {
            line += " ";
            line += e.params[p].name;
            if (e.params[p].kind != mcga::ParamKind::Word) line += std::string(":") + kind_name(e.params[p].kind);
        }
        if (!mcga::entry_available(e.number)) line += "  (not available yet)";
        std::cout << line << "\n";
    }
}

struct UsageError {
    std::string message;
};

struct RunOptions {
    std::string script;
    std::string png;
    std::string fb;
    bool paper = false;
    std::string engine = "native";
    // replay and record only
    std::string svg;
    long at = -1;  // replay: the calls to run; -1 all
    std::string log;
};

RunOptions parse_run_options(int argc, char** argv, std::string_view command = "run") {
    RunOptions o;
    const bool replay = command == "replay", record = command == "record";
    if (record) o.engine = "dosbox";
    bool have_script = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view a = argv[i];
        std::string value;
        auto take_value = [&](std::string_view option) -> bool {
            if (a == option) {
                if (i + 1 >= argc) throw UsageError{std::string(option) + " needs a value"};
                value = argv[++i];
                return true;
            }
            if (a.size() > option.size() && a.starts_with(option) && a[option.size()] == '=') {
                value = std::string(a.substr(option.size() + 1));
                return true;
            }
            return false;
        };
        if (take_value("--png")) {
            o.png = value;
        } else if (take_value("--fb")) {
            o.fb = value;
        } else if (take_value("--engine")) {
            o.engine = value;
        } else if (replay && take_value("--svg")) {
            o.svg = value;
        } else if (replay && take_value("--at")) {
            char* end = nullptr;
            o.at = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || o.at < 0) throw UsageError{"--at needs a call number (0 or more), got " + value};
        } else if (record && have_script && o.log.empty() && !a.starts_with("-")) {
            o.log = a;
        } else if (a == "--paper") {
            o.paper = true;
        } else if (a.starts_with("-") && a != "-") {
            throw UsageError{"unknown option " + std::string(a)};
        } else if (!have_script) {
            o.script = a;
            have_script = true;
        } else {
            throw UsageError{std::string(command) + " takes one " + (replay ? "log" : "script") + ", got another: " + std::string(a)};
        }
    }
    if (!have_script) throw UsageError{std::string(command) + (replay ? " needs a log" : " needs a script")};
    if (record && o.log.empty()) throw UsageError{"record needs a log file to write"};
    if (record && o.engine != "dosbox" && o.engine != "emulator")
        throw UsageError{"record runs under dosbox or in the emulator, not " + o.engine};
    if (!host::is_run_engine(o.engine)) {
        std::string names;
        for (const std::string& n : host::run_engine_names()) names += " " + n;
        throw UsageError{"unknown engine " + o.engine + " (engines:" + names + ")"};
    }
    return o;
}

// Writes `bytes` to an existing file that is not a regular one (a FIFO, a
// device such as /dev/stdout or /dev/full) as it stands: such a file is
// never replaced by a renamed one. A FIFO that no process reads fails at once
// instead of waiting for a reader.
void write_special(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot write " + host::shown_path(path) + ": " +
                                 (errno == ENXIO ? std::string("no process reads it") : std::strerror(errno)));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : EIO;
            ::close(fd);
            throw std::runtime_error("cannot write " + host::shown_path(path) + ": " + std::strerror(e));
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) throw std::runtime_error("cannot write " + host::shown_path(path) + ": " + std::strerror(errno));
}

// Files to write, each first under a temporary name beside it; commit()
// renames them all, and anything not committed is removed. An existing file
// that is not a regular one is written as it stands, in commit() before any
// rename, so that a failure there leaves no file behind either.
class OutputFiles {
public:
    ~OutputFiles() {
        std::error_code ec;
        for (const auto& f : files_) std::filesystem::remove(f.temp, ec);
    }
    void add(const std::string& path, const std::vector<uint8_t>& bytes) {
        // The temporary file beside it would be written, but the rename onto
        // a directory fails only in commit(), after earlier files are in place.
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec))
            throw std::runtime_error("cannot write " + host::shown_path(path) + ": it is a directory");
        const auto status = std::filesystem::status(path, ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            special_.emplace_back(path, bytes);
            return;
        }
        // A path written again (a snapshot line run many times) rewrites its
        // one temporary file, so long runs leave one file a path.
        const auto again = by_path_.find(path);
        const std::string temp = again != by_path_.end() ? files_[again->second].temp : temp_for(path);
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw std::runtime_error("cannot write " + host::shown_path(path));
    }
    // A temporary name beside `path` for a file that someone else writes;
    // committed (or removed) with the others.
    std::string temp_for(const std::string& path) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec))
            throw std::runtime_error("cannot write " + host::shown_path(path) + ": it is a directory");
        const std::string temp = path + ".part" + std::to_string(files_.size());
        by_path_[path] = files_.size();
        files_.push_back({path, temp});
        return temp;
    }
    void commit() {
        for (const auto& [path, bytes] : special_) write_special(path, bytes);
        special_.clear();
        for (const auto& f : files_) {
            std::error_code ec;
            std::filesystem::rename(f.temp, f.path, ec);
            if (ec) throw std::runtime_error("cannot write " + host::shown_path(f.path) + ": " + ec.message());
        }
        files_.clear();
        by_path_.clear();
    }

private:
    struct File {
        std::string path, temp;
    };
    std::vector<File> files_;
    std::unordered_map<std::string, size_t> by_path_;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> special_;
};

// Prints each result line as it comes and writes each snapshot when its
// line is reached (under a temporary name until the run ends well).
class PrintingSink final : public host::RunSink {
public:
    PrintingSink(OutputFiles& files, bool paper) : files_(files), paper_(paper) {}
    void line(const std::string& text) override {
        std::cout << text << '\n';
        if (!std::cout) throw host::SinkError("cannot write the results to standard output");
    }
    void snapshot(const std::string& path, const std::vector<uint8_t>& fb) override {
        try {
            files_.add(path, host::encode_png(fb, paper_));
        } catch (const std::runtime_error& e) {
            throw host::SinkError(e.what());
        }
    }
    void final_screen(const std::vector<uint8_t>& fb) override { final_ = fb; }
    const std::vector<uint8_t>& final_screen() const { return final_; }
    // The end of a run that went well: the last lines out, every file in place.
    void finish() {
        std::cout.flush();
        if (!std::cout) throw std::runtime_error("cannot write the results to standard output");
        files_.commit();
    }

private:
    OutputFiles& files_;
    bool paper_;
    std::vector<uint8_t> final_;
};

void add_screens(OutputFiles& files, const RunOptions& o, const std::vector<uint8_t>& fb) {
    if (!o.png.empty()) files.add(o.png, host::encode_png(fb, o.paper));
    if (!o.fb.empty()) files.add(o.fb, fb);
}

int run(int argc, char** argv) {
    const RunOptions o = parse_run_options(argc, argv);
    OutputFiles files;
    PrintingSink sink(files, o.paper);
    if (o.script == "-") {
        // The script comes from stdin, its pbm: files from the working directory.
        host::ScriptParser steps(std::cin, "<stdin>", ".");
        host::run_steps(steps, o.engine, sink);
    } else {
        host::ScriptFile steps(o.script);
        host::run_steps(steps, o.engine, sink);
    }
    add_screens(files, o, sink.final_screen());
    sink.finish();
    return kExitOk;
}

// A log that is cut short or corrupt fails, unless --at stops before the
// record that could not be read. The log is read record by record as it is
// replayed; only --svg reads it whole, for the drawing.
int replay(int argc, char** argv) {
    const RunOptions o = parse_run_options(argc, argv, "replay");
    std::ifstream in(o.script, std::ios::binary);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(o.script, ec)) throw std::runtime_error("cannot read " + host::shown_path(o.script));
    host::CallLogReader reader(in);
    const std::string name = host::shown_path(o.script);
    if (!reader.error().empty()) throw std::runtime_error(name + ": " + reader.error());
    OutputFiles files;
    PrintingSink sink(files, o.paper);
    host::LogSteps steps(reader, name, o.at);
    try {
        host::run_steps(steps, o.engine, sink);
    } catch (const host::LogError& e) {
        throw std::runtime_error(std::string(e.what()) +
                                 (e.records_before() == 0 || o.at >= 0
                                      ? ""
                                      : " (--at " + std::to_string(e.records_before()) + " replays the calls before it)"));
    }
    add_screens(files, o, sink.final_screen());
    if (!o.svg.empty()) {
        std::ifstream whole(o.script, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        const host::CallLog log = host::read_call_log(bytes);
        const std::string svg = host::render_svg(log, reader.records(), o.paper);
        files.add(o.svg, std::vector<uint8_t>(svg.begin(), svg.end()));
    }
    sink.finish();
    return kExitOk;
}

int record(int argc, char** argv) {
    const RunOptions o = parse_run_options(argc, argv, "record");
    OutputFiles files;
    PrintingSink sink(files, o.paper);
    host::ScriptFile steps(o.script);
    const std::string temp = files.temp_for(o.log);
    if (!host::record_steps(steps, o.engine, sink, temp, o.log)) throw std::runtime_error("the recording driver wrote no log");
    sink.finish();
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away is a write error to report, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    try {
        if (argc < 2) throw UsageError{"no command"};
        const std::string_view command = argv[1];
        if (command == "--help" || command == "-h" || command == "help") {
            print_help();
            return kExitOk;
        }
        if (command == "--version") {
            // The driver's version line without its padding and line end.
            std::string version;
            for (const char* c = mcga::kVersionText; *c; ++c)
                if (*c != ' ' && *c != '\r' && *c != '\n') version += *c;
                else if (!version.empty() && version.back() != ' ') version += ' ';
            while (!version.empty() && version.back() == ' ') version.pop_back();
            std::cout << "mcga640 " << MCGA640_VERSION << "\n"
                      << "driver: " << mcga::kDescription << ", " << version << "\n";
            return kExitOk;
        }
        if (command == "entries") {
            if (argc > 2) throw UsageError{"entries takes no arguments"};
            print_entries();
            return kExitOk;
        }
        if (command == "run") return run(argc, argv);
        if (command == "replay") return replay(argc, argv);
        if (command == "record") return record(argc, argv);
        throw UsageError{"unknown command " + std::string(command)};
    } catch (const UsageError& e) {
        std::cout.flush();
        std::cerr << "mcga640: " << e.message << "\n" << kUsage;
        return kExitUsage;
    } catch (const host::ScriptError& e) {
        std::cout.flush();
        std::cerr << e.what() << "\n";
        return kExitUsage;
    } catch (const host::RunError& e) {
        std::cout.flush();
        std::cerr << e.what() << "\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "mcga640: " << e.what() << "\n";
        return kExitFailure;
    }
}
