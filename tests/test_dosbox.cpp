// The DOSBox engine: the same scripts give the same result lines, snapshots
// and frame buffers natively, in the emulator and under DOSBox, where DOS's
// own loader, memory arena and video BIOS serve the driver; a broken image,
// a hang or a missing DOSBox is a clear error. Each DOSBox run costs about a
// second, so the scripts are few and each covers much.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <numeric>
#include <sstream>

#include "emu/emulator_engine.h"
#include "lib/engine/dosbox_runner.h"
#include "lib/script/script_parser.h"
#include "lib/script/script_runner.h"

namespace {

namespace fs = std::filesystem;

host::CallScript parse(const std::string& text, const std::string& name) {
    return host::parse_script(text, name, fs::path(MCGA_SOURCE_DIR) / "tests" / "data");
}

size_t set_bits(const std::vector<uint8_t>& fb) {
    return std::accumulate(fb.begin(), fb.end(), size_t{0},
                           [](size_t n, uint8_t b) { return n + static_cast<size_t>(__builtin_popcount(b)); });
}

void expect_same_outcome(const host::RunOutcome& want, const host::RunOutcome& got, const std::string& engine) {
    EXPECT_EQ(got.lines, want.lines) << engine;
    EXPECT_TRUE(got.frame_buffer == want.frame_buffer) << engine << ": final frame buffers differ";
    ASSERT_EQ(got.snapshots.size(), want.snapshots.size()) << engine;
    for (size_t i = 0; i < want.snapshots.size(); ++i) {
        EXPECT_EQ(got.snapshots[i].path, want.snapshots[i].path) << engine;
        EXPECT_TRUE(got.snapshots[i].frame_buffer == want.snapshots[i].frame_buffer) << engine << ": snapshot " << i;
    }
}

// Runs `script` natively, in the emulator and under DOSBox; returns the
// native outcome after checking the other two against it.
host::RunOutcome expect_all_engines_agree(const host::CallScript& script) {
    const host::RunOutcome native = host::run_script(script, "native");
    expect_same_outcome(native, host::run_script(script, "emulator"), "emulator");
    expect_same_outcome(native, host::run_script_in_dosbox(script), "dosbox");
    return native;
}

// Install with every kind of magic (the banner printed through DOS), and
// the memory blocks placed high in DOS's arena: their segments only match
// when the host program loads the image where the PC model has it and
// conventional memory ends where DOSBox ends it.
TEST(DosboxEngine, InstallAndMemoryBlocksAsInThePcModel) {
    const host::RunOutcome native = expect_all_engines_agree(parse(
        "get_scratch_buffer\n"
        "get_screen_extent\n"
        "install 0xA55A\n"
        "install 0xA55B\n"
        "install 0x1234\n"
        "acquire_memory 2\n"
        "get_scratch_buffer\n"
        "acquire_memory 60\n"
        "release_memory\n"
        "acquire_memory 0\n"
        "get_scratch_buffer\n"
        "release_memory\n"
        "get_scratch_buffer\n",
        "memory.calls"));
    ASSERT_EQ(native.lines.size(), 11u);
    EXPECT_NE(native.lines[3].find("printed=\"mcga640"), std::string::npos) << native.lines[3];
    EXPECT_NE(native.lines[5].find("status=0"), std::string::npos) << native.lines[5];
}

// Mode 11h set by the real video BIOS, drawing in both write modes and
// through the ZoomTable in DOS memory, a second enter_graphics that keeps
// the screen, and leave_graphics at the end: the final screen is the
// picture left behind, as in the PC model.
TEST(DosboxEngine, GraphicsModeDrawingAndLeaving) {
    const host::RunOutcome native = expect_all_engines_agree(parse(
        "enter_graphics 4\n"
        "set_clip_window 0 0 639 479\n"
        "fill_rect 10 10 200 100\n"
        "invert_rect 50 50 300 150\n"
        "clear_rect 60 60 80 80\n"
        "line 0 479 639 0\n"
        "dashed_line 0 0 639 479\n"
        "set_zoom 3\n"
        "line 0 0 1917 300\n"
        "move_to 300 900\n"
        "line_rel 600 -300\n"
        "dashed_line_rel -300 450\n"
        "set_zoom 1\n"
        "text \"OR: DOSBox\" 8 16\n"
        "set_xor_mode\n"
        "text \"XOR\" 8 16\n"
        "fill_rect 0 200 639 210\n"
        "show_identification\n"
        "snapshot mid.png\n"
        "enter_graphics 4\n"
        "text_cstr 20 \"after the second enter\" 100 200\n"
        "leave_graphics\n",
        "draw.calls"));
    ASSERT_EQ(native.snapshots.size(), 1u);
    EXPECT_GT(set_bits(native.snapshots[0].frame_buffer), 100u);
    EXPECT_GT(set_bits(native.frame_buffer), set_bits(native.snapshots[0].frame_buffer));
}

// The window at A000h follows the video mode. Before graphics mode the
// processor's writes there land in memory that shows as the screen; in mode
// 11h they draw; after leave_graphics the adapter keeps the picture and
// writes (solid, XOR and cleared) no longer reach it, until the next
// enter_graphics clears the screen again.
TEST(DosboxEngine, WritesOutOfGraphicsModeMissTheScreen) {
    const host::RunOutcome native = expect_all_engines_agree(parse(
        "set_clip_window 0 0 639 479\n"
        "fill_rect 0 0 63 7\n"
        "snapshot text-mode.png\n"
        "enter_graphics 1\n"
        "fill_rect 100 100 199 149\n"
        "leave_graphics\n"
        "fill_rect 0 0 639 479\n"
        "set_xor_mode\n"
        "invert_rect 150 120 250 200\n"
        "line 0 0 639 479\n"
        "clear_rect 100 100 120 120\n"
        "snapshot left.png\n"
        "enter_graphics 1\n"
        "line 0 479 639 0\n"
        "leave_graphics\n",
        "window.calls"));
    ASSERT_EQ(native.snapshots.size(), 2u);
    EXPECT_EQ(set_bits(native.snapshots[0].frame_buffer), 64u * 8u);
    EXPECT_EQ(set_bits(native.snapshots[1].frame_buffer), 100u * 50u);
    EXPECT_EQ(set_bits(native.frame_buffer), 640u);
}

// The command itself: every example script, the demo among them, gives the
// same lines and PNG under DOSBox as natively.
TEST(DosboxEngine, ExamplesThroughTheCommandMatchNative) {
    const fs::path dir = fs::temp_directory_path() / ("mcga640-dosbox-examples-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<fs::path> scripts;
    for (const auto& e : fs::directory_iterator(fs::path(MCGA_SOURCE_DIR) / "examples"))
        if (e.path().extension() == ".calls") scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), fs::path(MCGA_SOURCE_DIR) / "examples" / "demo.calls"), scripts.end());
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const fs::path& script : scripts) {
        auto run = [&](const std::string& engine) {
            const fs::path png = dir / (engine + ".png"), out = dir / (engine + ".out");
            const std::string cmd = "'" MCGA640_CLI "' run '" + script.string() + "' --engine " + engine + " --png '" +
                                    png.string() + "' >'" + out.string() + "' 2>&1";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << script << " " << engine << ": " << slurp(out);
            return std::make_pair(slurp(out), slurp(png));
        };
        const auto native = run("native");
        const auto dosbox = run("dosbox");
        EXPECT_EQ(dosbox.first, native.first) << script;
        EXPECT_FALSE(native.second.empty()) << script;
        EXPECT_TRUE(dosbox.second == native.second) << script << ": PNGs differ";
    }
    fs::remove_all(dir);
}

std::vector<uint8_t> read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::string dosbox_error(const host::CallScript& script, const host::DosboxOptions& options) {
    try {
        host::run_call_script_in_dosbox(script, options);
    } catch (const host::DosboxError& e) {
        return e.what();
    }
    return "no error";
}

// Images a host could be handed: each is refused by the host program before
// anything runs, or (a driver that never returns) stopped by the timeout,
// with DOSBox gone afterwards.
TEST(DosboxEngine, BrokenImagesAndHangsAreClearErrors) {
    const fs::path dir = fs::temp_directory_path() / ("mcga640-dosbox-broken-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::vector<uint8_t> good = read(host::default_image_path());
    ASSERT_GT(good.size(), 0x200u);
    const size_t image_start = 16u * (good[8] | (good[9] << 8));

    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<uint8_t> not_mz = good;
    not_mz[0] = 'X';
    // 8 KiB more load image than the load block holds.
    std::vector<uint8_t> too_big = good;
    too_big.resize(good.size() + 0x2000, 0);
    const uint32_t pages = static_cast<uint32_t>((too_big.size() + 511) / 512);
    too_big[2] = static_cast<uint8_t>(too_big.size() % 512);
    too_big[3] = static_cast<uint8_t>((too_big.size() % 512) >> 8);
    too_big[4] = static_cast<uint8_t>(pages);
    too_big[5] = static_cast<uint8_t>(pages >> 8);
    // The install routine's first instruction jumps to itself.
    std::vector<uint8_t> hangs = good;
    hangs[image_start] = 0xE9;
    hangs[image_start + 1] = 0xFD;
    hangs[image_start + 2] = 0xFF;

    struct Case {
        const char* name;
        std::vector<uint8_t> image;  // empty: no image at all
        const char* message;
    } cases[] = {
        {"missing", {}, "cannot open MCGA640.DRV: DOS error 0002h"},
        {"truncated", truncated, "MCGA640.DRV is truncated"},
        {"not-mz", not_mz, "MCGA640.DRV is not an MS-DOS executable"},
        {"too-big", too_big, "MCGA640.DRV needs"},
        {"hangs", hangs, "DOSBox did not finish within 3 s"},
    };
    const host::CallScript script = parse("get_colour\n", "one.calls");
    std::vector<pid_t> started(std::size(cases), 0);
    std::vector<std::future<std::string>> errors;
    for (size_t i = 0; i < std::size(cases); ++i) {
        host::DosboxOptions o = host::default_dosbox_options();
        o.driver_image = (dir / (std::string(cases[i].name) + ".drv")).string();
        if (!cases[i].image.empty()) write(o.driver_image, cases[i].image);
        // Only the hang waits for its timeout; the others finish at once, however busy the machine.
        if (cases[i].image == hangs) o.timeout = std::chrono::seconds(3);
        o.started = [&started, i](pid_t pid) { started[i] = pid; };
        errors.push_back(std::async(std::launch::async, [script, o] { return dosbox_error(script, o); }));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string message = errors[i].get();
        EXPECT_NE(message.find(cases[i].message), std::string::npos) << cases[i].name << ": " << message;
        ASSERT_GT(started[i], 0) << cases[i].name;
        EXPECT_EQ(kill(-started[i], 0), -1) << cases[i].name << ": DOSBox's process group is still there";
        EXPECT_EQ(errno, ESRCH) << cases[i].name;
    }
    fs::remove_all(dir);
}

TEST(DosboxEngine, MissingDosboxIsAClearError) {
    host::DosboxOptions o = host::default_dosbox_options();
    o.dosbox = "mcga640-no-such-dosbox";
    const std::string message = dosbox_error(parse("get_colour\n", "one.calls"), o);
    EXPECT_NE(message.find("dosbox is not installed"), std::string::npos) << message;
}

}  // namespace
