#include "lib/engine/dosbox_runner.h"


#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "emu/emulator_engine.h"
#include "lib/engine/call_list_format.h"
#include "lib/script/script_parser.h"

#ifndef MCGA_DOS_HOST_PROGRAM
#define MCGA_DOS_HOST_PROGRAM "CALLHOST.COM"
#endif

namespace host {

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The program's path: as given when it names a path, else found on PATH.
std::string find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    std::stringstream path(env("PATH"));
    for (std::string dir; std::getline(path, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw DosboxError("cannot read " + shown_path(p.string()));
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw DosboxError("cannot write " + shown_path(p.string()));
}

void copy_in(const std::string& from, const fs::path& to, const char* what) {
    if (from.empty() || !fs::is_regular_file(from))
        throw DosboxError(std::string(what) + " not found" + (from.empty() ? "" : ": " + shown_path(from)));
    write_file(to, read_file(from));
}

// The last lines DOSBox wrote, for messages.
std::string log_tail(const fs::path& log) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::string tail;
    const size_t from = lines.size() > 4 ? lines.size() - 4 : 0;
    for (size_t i = from; i < lines.size(); ++i) tail += "\n  dosbox: " + lines[i];
    return tail;
}

// Headless and repeatable: no window, no sound, no devices the run does not
// use, the same 386 at the same speed every time, and conventional memory
// with nothing loaded high.
std::string configuration(const fs::path& dir) {
    return "[sdl]\n"
           "fullscreen=false\n"
           "output=surface\n"
           "[dosbox]\n"
           "machine=svga_s3\n"
           "memsize=16\n"
           "captures=" + dir.string() + "\n"
           "[render]\n"
           "frameskip=0\n"
           "[cpu]\n"
           "core=normal\n"
           "cputype=386\n"
           "cycles=fixed 100000\n"
           "[mixer]\n"
           "nosound=true\n"
           "[midi]\n"
           "mpu401=none\n"
           "mididevice=none\n"
           "[sblaster]\n"
           "sbtype=none\n"
           "[gus]\n"
           "gus=false\n"
           "[speaker]\n"
           "pcspeaker=false\n"
           "tandy=off\n"
           "disney=false\n"
           "[joystick]\n"
           "joysticktype=none\n"
           "[serial]\n"
           "serial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
           "[dos]\n"
           "xms=false\n"
           "ems=false\n"
           "umb=false\n"
           "keyboardlayout=none\n"
           "[ipx]\n"
           "ipx=false\n"
           "[autoexec]\n"
           "mount c \"" + dir.string() + "\"\n"
           "c:\n" + std::string(callhost::kHostProgramName) + "\n"
           "exit\n";
}

// Removes the run's folder at the end, unless asked to keep it.
struct Folder {
    fs::path path;
    bool keep;
    ~Folder() {
        std::error_code ec;
        if (!keep && !path.empty()) fs::remove_all(path, ec);
    }
};

// Kills DOSBox's whole process group when the run ends early.
struct Child {
    pid_t pid = -1;
    ~Child() {
        if (pid <= 0) return;
        kill(-pid, SIGKILL);
        int status;
        waitpid(pid, &status, 0);
    }
};

}  // namespace

DosboxOptions default_dosbox_options() {
    DosboxOptions o;
    if (std::string v = env("MCGA640_DOSBOX"); !v.empty()) o.dosbox = v;
    o.host_program = env("MCGA640_CALLHOST");
    if (o.host_program.empty()) o.host_program = MCGA_DOS_HOST_PROGRAM;
    o.driver_image = default_image_path();
    if (std::string v = env("MCGA640_DOSBOX_TIMEOUT"); !v.empty()) o.timeout = std::chrono::seconds(std::atoi(v.c_str()));
    o.keep_folder = env("MCGA640_KEEP_DOSBOX_FOLDER") == "1";
    return o;
}

void run_in_dosbox(const DosboxOptions& options, const std::function<void(const fs::path&)>& write_calls,
                   const std::function<void(const fs::path&)>& read_results) {
    const std::string dosbox = find_program(options.dosbox);
    if (dosbox.empty())
        throw DosboxError("dosbox is not installed (no " + shown_path(options.dosbox) + " on PATH; tools/setup.sh installs it)");

    std::string pattern = (fs::temp_directory_path() / "mcga640-dosbox-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw DosboxError("cannot make a folder for DOSBox: " + std::string(std::strerror(errno)));
    Folder folder{pattern, options.keep_folder};
    const fs::path dir = folder.path;
    copy_in(options.host_program, dir / callhost::kHostProgramName, "the DOS host program");
    // A missing image is left for the host program to find, as a host would.
    if (fs::is_regular_file(options.driver_image)) copy_in(options.driver_image, dir / callhost::kDriverName, "the driver image");
    write_calls(dir / callhost::kCallListName);
    const std::string conf = configuration(dir);
    write_file(dir / "dosbox.conf", std::vector<uint8_t>(conf.begin(), conf.end()));
    const fs::path log = dir / "dosbox.log";
    const std::string where = options.keep_folder ? " (files in " + shown_path(dir.string()) + ")" : "";

    // Everything the child needs, made before fork.
    const std::string conf_path = (dir / "dosbox.conf").string(), log_path = log.string(), dir_path = dir.string();
    std::vector<std::string> env_strings = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + dir.string(),
                                            "PATH=" + env("PATH")};
    std::vector<char*> envp;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> arg_strings = {dosbox, "-conf", conf_path};
    std::vector<char*> argv;
    for (std::string& s : arg_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();

    Child child;
    child.pid = fork();
    if (child.pid < 0) throw DosboxError("cannot start dosbox: " + std::string(std::strerror(errno)));
    if (child.pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the run
        if (getppid() != parent || chdir(dir_path.c_str()) != 0) _exit(126);
        const int out = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        if (in >= 0) dup2(in, 0);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    setpgid(child.pid, child.pid);
    if (options.started) options.started(child.pid);

    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) break;
        if (done < 0 && errno != EINTR) throw DosboxError("lost track of dosbox: " + std::string(std::strerror(errno)));
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            child.pid = -1;
            throw DosboxError("DOSBox did not finish within " +
                              std::to_string(std::chrono::duration_cast<std::chrono::seconds>(options.timeout).count()) +
                              " s: the DOS host program or the driver hangs" + where + log_tail(log));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(-child.pid, SIGKILL);  // whatever it may have left in its group
    child.pid = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw DosboxError("dosbox failed (" +
                          (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                             : "signal " + std::to_string(WTERMSIG(status))) +
                          ")" + where + log_tail(log));
    if (options.collected) {
        options.collected->clear();
        if (!options.collect.empty() && fs::is_regular_file(dir / options.collect))
            *options.collected = read_file(dir / options.collect);
    }
    if (options.collected_file && !options.collect.empty() && fs::is_regular_file(dir / options.collect))
        options.collected_file(dir / options.collect);
    const fs::path results = dir / callhost::kResultsName;
    if (!fs::exists(results))
        throw DosboxError("the DOS host program wrote no results: it did not run" + where + log_tail(log));
    read_results(results);
}

std::vector<uint8_t> run_call_list_in_dosbox(const std::vector<uint8_t>& call_list, const DosboxOptions& options) {
    std::vector<uint8_t> results;
    run_in_dosbox(
        options, [&](const fs::path& calls) { write_file(calls, call_list); },
        [&](const fs::path& file) { results = read_file(file); });
    return results;
}

void run_steps_in_dosbox(StepSource& steps, RunSink& sink, const DosboxOptions& options, const CallListLayout& layout) {
    size_t count = 0;
    run_in_dosbox(
        options,
        [&](const fs::path& calls) {
            std::ofstream out(calls, std::ios::binary | std::ios::trunc);
            CallListWriter writer(out, steps.file(), layout);
            StepData d;
            while (steps.next(d)) writer.add(d);
            writer.finish();
            count = writer.steps();
            out.close();
            if (!out) throw DosboxError("cannot write " + shown_path(calls.string()));
        },
        [&](const fs::path& results) {
            std::ifstream in(results, std::ios::binary);
            if (!in) throw DosboxError("cannot read " + shown_path(results.string()));
            try {
                read_results(in, count, sink);
            } catch (const ResultsError& e) {
                throw DosboxError(std::string("the DOS host program failed: ") + e.what() + " (driver image " +
                                  shown_path(options.driver_image) + ")");
            }
        });
}

RunOutcome run_call_script_in_dosbox(const CallScript& script, const DosboxOptions& options) {
    CallScriptSource steps(script);
    OutcomeSink sink;
    run_steps_in_dosbox(steps, sink, options);
    return std::move(sink.outcome);
}

RunOutcome run_script_in_dosbox(const CallScript& script, const DosboxOptions& options) {
    return run_call_script_in_dosbox(script, options);
}

namespace {

const bool registered = [] {
    register_batch_runner("dosbox", [](StepSource& steps, RunSink& sink) {
        run_steps_in_dosbox(steps, sink, default_dosbox_options());
    });
    return true;
}();
}  // namespace

}  // namespace host
