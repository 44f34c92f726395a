// Peak memory and rate of `mcga640 run` and `mcga640 replay` against the
// length of the script or log: each run is a child process on a generated
// mixed script (half lines, a fifth rectangles, a fifth circles, the rest
// write-mode changes) or on a generated log of labels, its peak resident
// size taken from getrusage and its wall time from the clock. A benchmark,
// not a test: nothing fails.
//
//   mcga640_script_report MCGA640 [CALLS...]   (default 10000 200000 1000000)
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lib/log/call_log.h"

namespace {

namespace fs = std::filesystem;

void mixed_script(const fs::path& path, long calls) {
    std::ofstream out(path);
    std::mt19937 rng(7);
    auto r = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    out << "enter_graphics 1\nset_clip_window 0 0 639 479\n";
    for (long i = 0; i < calls - 2; ++i) {
        const long k = i % 10;
        if (k < 5) {
            out << "line " << r(640) << ' ' << r(480) << ' ' << r(640) << ' ' << r(480) << '\n';
        } else if (k < 7) {
            const int x = r(600), y = r(440);
            out << "fill_rect " << x << ' ' << y << ' ' << x + r(40) << ' ' << y + r(40) << '\n';
        } else if (k < 9) {
            out << "circle " << r(640) << ' ' << r(480) << ' ' << r(30) + 1 << ' ' << r(30) + 1 << " 0\n";
        } else {
            out << (i % 20 == 9 ? "set_xor_mode\n" : "set_or_mode\n");
        }
    }
}

// A log of labels: enter_graphics, the clip window, then text calls of 60
// characters.
void label_log(const fs::path& path, long calls) {
    std::ofstream out(path, std::ios::binary);
    std::vector<host::LogRecord> head(2);
    head[0].entry = 0;
    head[0].words = {0x1000, 10, 1, 0x1000, 12};
    head[0].outs = {{0, 0}, {0}};
    head[1].entry = 11;  // set_clip_window 0 0 639 479
    head[1].words = {0, 0, 639, 479};
    const std::vector<uint8_t> start = host::encode_call_log(head);
    out.write(reinterpret_cast<const char*>(start.data()), static_cast<std::streamsize>(start.size()));
    for (long i = 2; i < calls; ++i) {
        host::LogRecord t;
        t.entry = 37;  // text
        t.words = {0x1000, 26, static_cast<uint16_t>((i * 37) % 600), static_cast<uint16_t>((i * 53) % 470)};
        std::string label = "label " + std::to_string(i) + " ";
        label.resize(60, 'x');
        std::vector<uint8_t> bytes(61, 60);  // the length byte, then the characters
        for (size_t c = 0; c < 60; ++c) bytes[c + 1] = static_cast<uint8_t>(label[c]);
        t.inputs = {bytes};
        // One record alone, without the log's header.
        const std::vector<uint8_t> one = host::encode_call_log({t});
        out.write(reinterpret_cast<const char*>(one.data()) + 8, static_cast<std::streamsize>(one.size() - 8));
    }
}

struct Figure {
    double seconds = 0;
    long peak_kib = 0;
    int status = -1;
};

Figure run_child(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Figure f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.peak_kib = usage.ru_maxrss;
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mcga640_script_report MCGA640 [CALLS...]\n");
        return 2;
    }
    const std::string cli = argv[1];
    std::vector<long> lengths;
    for (int i = 2; i < argc; ++i) lengths.push_back(std::atol(argv[i]));
    if (lengths.empty()) lengths = {10000, 200000, 1000000};
    const fs::path dir = fs::temp_directory_path() / ("mcga640-script-report-" + std::to_string(getpid()));
    fs::create_directories(dir);

    std::printf("peak memory against script length (a child run each, peak resident size from getrusage)\n\n");
    std::printf("| command | calls | file size | peak memory | wall time | calls a second |\n|---|---|---|---|---|---|\n");
    for (const long n : lengths) {
        const fs::path script = dir / "mixed.calls", log = dir / "labels.log";
        mixed_script(script, n);
        label_log(log, n);
        struct Row {
            const char* name;
            fs::path file;
            std::vector<std::string> args;
        } rows[] = {
            {"run (mixed script)", script, {cli, "run", script.string(), "--fb", (dir / "out.fb").string()}},
            {"replay (60-character labels)", log, {cli, "replay", log.string(), "--fb", (dir / "out.fb").string()}},
        };
        for (const Row& row : rows) {
            const Figure f = run_child(row.args);
            if (f.status != 0) {
                std::printf("| %s | %ld | failed with status %d | | | |\n", row.name, n, f.status);
                continue;
            }
            std::printf("| %s | %ld | %.1f MB | %.1f MB | %.2f s | %.0f |\n", row.name, n,
                        static_cast<double>(fs::file_size(row.file)) / 1e6, static_cast<double>(f.peak_kib) / 1024.0,
                        f.seconds, static_cast<double>(n) / f.seconds);
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
