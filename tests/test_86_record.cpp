// The recording image MCGA640R.DRV: the drawing of the plain image, a log
// that replays to the script's own screen (at the edges of the words that
// size a record's data too), the buffer taken and given back with the other
// blocks, the stop at a failing file call, the same log under DOSBox as in
// the emulator; and the plain MCGA640.DRV without a byte of the recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include <unistd.h>

#include "emu/emulator86.h"
#include "log_support.h"

namespace {

using test::Recording;

const host::Image86& recording_image86() {
    static const host::Image86 image(host::record_image_path());
    return image;
}

bool image_has_entries(const host::CallScript& script) {
    for (const host::ScriptStep& st : script.steps)
        if (st.op == host::ScriptStep::Op::Call && !recording_image86().implemented[st.entry]) return false;
    return true;
}

// Seeded calls of the entries the 8086 image has, with the words that size
// what a far pointer refers to near their edges: an empty string, limits
// about 254 and below 0, point counts from -1 to past 8191, image sizes
// of both kinds either larger, turned and mirrored codes. (Sizes kept to a
// few KiB: what lies further in the host's memory, its stack among it,
// differs from one driver to the other.)
std::string random_script(uint32_t seed, int calls) {
    std::mt19937 rng(seed);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto one_of = [&](std::initializer_list<int> v) { return *(v.begin() + pick(0, int(v.size()) - 1)); };
    std::vector<uint8_t> entries;
    for (uint8_t n = 4; n < mcga::kEntryCount; ++n)
        if (recording_image86().implemented[n] && n != 10 && n != 11 && n != 12) entries.push_back(n);
    std::ostringstream s;
    s << "enter_graphics " << pick(1, 4) << "\nset_clip_window " << pick(0, 200) << " " << pick(0, 150) << " "
      << pick(400, 639) << " " << pick(300, 479) << "\n";
    for (int i = 0; i < calls && !entries.empty(); ++i) {
        const mcga::EntrySpec& e = mcga::kEntryTable[entries[pick(0, int(entries.size()) - 1)]];
        s << e.name;
        int count = 1;
        for (uint8_t p = 0; p < e.param_count; ++p) {
            const std::string name = e.params[p].name;
            switch (e.params[p].kind) {
                case mcga::ParamKind::Word: {
                    int v = pick(0, 40);
                    if (name == "x" || name == "x1" || name == "x2" || name == "xc") v = pick(-20, 660);
                    else if (name == "y" || name == "y1" || name == "y2" || name == "yc") v = pick(-20, 500);
                    else if (name == "dx" || name == "dy") v = pick(-80, 80);
                    else if (name == "limit") v = one_of({-300, -1, 0, 1, 5, 253, 254, 255, 600});
                    else if (name == "count") v = count = one_of({-1, 0, 1, 3, 9, 9000});
                    else if (name == "rows") v = one_of({-2, 0, 1, 6, 40});
                    else if (name == "bytes") v = one_of({-1, 0, 2, 4, 30});
                    else if (name == "a") v = one_of({0, 7, 31, 255});
                    else if (name == "b") v = one_of({0, 11, 60});
                    else if (name == "code") v = one_of({0, 0, 1, 3, 7, 0x108});
                    else if (name == "size") v = pick(-3, 3);
                    else if (name == "first_row") v = pick(0, 470);
                    else if (name == "row_count") v = pick(0, 8);
                    s << " " << v;
                    break;
                }
                case mcga::ParamKind::LenString:
                    if (pick(0, 3) == 0) s << " hex:00" << "0123456789ABCDEF"[pick(0, 15)] << "F";
                    else s << " \"ab" << pick(0, 999) << "\"";
                    break;
                case mcga::ParamKind::CString: s << (pick(0, 4) == 0 ? " \"\"" : " \"text " + std::to_string(pick(0, 99)) + "\""); break;
                case mcga::ParamKind::Image: {
                    s << " hex:";
                    for (int k = 0; k < 40; ++k) s << "0123456789ABCDEF"[pick(0, 15)] << "0123456789ABCDEF"[pick(0, 15)];
                    break;
                }
                case mcga::ParamKind::Points:
                    s << " words:" << pick(100, 500) << "," << pick(100, 400);
                    for (int k = 1; k < std::min(std::max(count, 1), 12); ++k) s << "," << pick(-20, 20) << "," << pick(-20, 20);
                    break;
                default: break;  // out-parameters: the runner provides them
            }
        }
        s << "\n";
        if (pick(0, 15) == 0) s << "release_memory\nacquire_memory " << pick(1, 3) << "\n";
    }
    return s.str();
}

// The scripts of the sources and generated ones that the 8086 image runs.
std::vector<std::pair<std::string, host::CallScript>> scripts() {
    std::vector<std::pair<std::string, host::CallScript>> out;
    for (const char* f : {"examples/demo.calls", "examples/fonts.calls", "examples/shapes.calls", "examples/arcs_cursor.calls",
                          "examples/queries.calls", "examples/images.calls", "examples/state.calls", "examples/wide.calls",
                          "tests/data/blocks.calls", "tests/data/lines_rects.calls", "tests/data/images_regions.calls"}) {
        host::CallScript s = test::source_script(f);
        if (image_has_entries(s)) out.emplace_back(f, std::move(s));
    }
    if (host::CallScript busy = test::busy_script(); image_has_entries(busy)) out.emplace_back("busy", std::move(busy));
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        const std::string text = random_script(seed, 60);
        out.emplace_back("seed " + std::to_string(seed) + ":\n" + text, test::script_text(text, "random.calls"));
    }
    return out;
}


// The log of MCGA640R.DRV byte for byte, the plain image's drawing and
// results (install's own resident size apart), and a log that replays to
// the script's own screen.
TEST(Record86, LogsEveryCallAndDrawsAsThePlainImage) {
    const auto all = scripts();
    ASSERT_FALSE(all.empty());
    for (const auto& [name, script] : all) {
        SCOPED_TRACE(name);
        const Recording rec = test::record_on_emulator(script);
        const host::RunOutcome plain = host::run_script(script, "emulator");
        ASSERT_FALSE(rec.log.empty());
        EXPECT_EQ(test::sizeless(rec.outcome.lines), test::sizeless(plain.lines));
        EXPECT_TRUE(rec.outcome.frame_buffer == plain.frame_buffer);
        EXPECT_TRUE(rec.blocks.empty());

        const host::CallLog log = host::read_call_log(rec.log);
        ASSERT_EQ(log.error, "");
        const host::RunOutcome direct = host::run_script(script, "native");
        const host::RunOutcome replayed = host::replay_log(log, log.records.size(), "native");
        EXPECT_EQ(replayed.lines, test::call_lines(direct.lines));
        EXPECT_TRUE(replayed.frame_buffer == direct.frame_buffer);
        if (::testing::Test::HasFailure()) break;
    }
}

// What a far pointer's record takes, at the edges of the words that size
// it: one call a case after enter_graphics, each log replayed.
TEST(Record86, InputSizesAtTheirEdges) {
    const std::string long_text = "\"" + std::string(300, 'q') + "\"";
    std::vector<std::string> cases;
    for (int limit : {-300, -1, 0, 1, 4, 5, 6, 253, 254, 255, 600})
        for (const std::string& s : {std::string("\"abcde\""), std::string("\"\""), long_text})
            cases.push_back("text_cstr " + std::to_string(limit) + " " + s + " 10 10");
    for (const char* s : {"hex:00", "hex:00FF", "hex:01", "\"x\"", "hex:FF41"}) cases.push_back(std::string("text ") + s + " 10 10");
    for (int count : {-5, -1, 0, 1, 2, 3, 100, 8191, 8192, 20000})
        cases.push_back("pixel_list " + std::to_string(count) + " words:10,10,1,1,2,2");
    struct Image {
        int rows, bytes, a, b, code;
    };
    for (const Image& im : {Image{0, 0, 0, 0, 0}, Image{-1, 4, 7, 7, 0}, Image{4, -1, 7, 7, 0}, Image{3, 2, 15, 2, 0},
                            Image{3, 2, 15, 2, 1}, Image{2, 1, 31, 9, 7}, Image{9, 1, 7, 1, 3}, Image{5, 5, 0, 0, 0x100},
                            Image{5, 5, 63, 20, 0x105}, Image{1, 1, 0xFFFF, 0, 2}, Image{1, 1, 8, 0xFFFF, 4},
                            Image{256, 256, 0, 0, 0}, Image{300, 250, 0, 0, 0}, Image{1, 1, 0xFFF8, 0xFFFE, 6}})
        cases.push_back("draw_image hex:0102030405060708 " + std::to_string(im.rows) + " " + std::to_string(im.bytes) +
                        " 20 30 " + std::to_string(im.a) + " " + std::to_string(im.b) + " " + std::to_string(im.code));
    size_t ran = 0;
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        const host::CallScript script = test::script_text("enter_graphics 1\n" + c + "\n");
        if (!image_has_entries(script)) continue;
        ++ran;
        const std::vector<uint8_t> ours = test::record_on_emulator(script).log;
        const host::CallLog a = host::read_call_log(ours);
        ASSERT_EQ(a.error, "");
        ASSERT_GE(a.records.size(), 2u);
        EXPECT_EQ(a.records[1].entry, script.steps[1].entry);
        // Each record holds the data its words size: a log of host data only
        // (larger ones reach into the host's stack) replays to the script's
        // own screen and results.
        if (ours.size() < 4096) {
            const host::RunOutcome direct = host::run_script(script, "native");
            const host::RunOutcome replayed = host::replay_log(a, a.records.size(), "native");
            EXPECT_EQ(replayed.lines, test::call_lines(direct.lines));
            EXPECT_TRUE(replayed.frame_buffer == direct.frame_buffer);
        }
    }
    EXPECT_GT(ran, 0u);
}

// Without a buffer (before the first enter_graphics, after leave_graphics)
// every piece of a record goes to the file at once: on a disk that fills
// up after any byte count, what it holds is what MCGA640R.DRV leaves.
TEST(Record86, DirectWritesStopWhereTheDiskFills) {
    const host::CallScript script = test::script_text(
        "set_colour 1\nline 0 0 5 5\ntext \"ab\" 3 4\nget_screen_extent\nenter_graphics 1\nline 1 1 8 8\n"
        "leave_graphics\nset_colour 0\nline 2 2 3 3\ntext_cstr 9 \"cd\" 5 5\nget_zoom\n");
    ASSERT_TRUE(image_has_entries(script));
    const Recording whole = test::record_on_emulator(script);
    ASSERT_GT(whole.log.size(), 100u);
    for (size_t bytes = 0; bytes <= whole.log.size(); ++bytes) {
        SCOPED_TRACE("disk of " + std::to_string(bytes) + " bytes");
        const auto setup = [bytes](pcmodel::Machine& m) { m.limit_disk(bytes); };
        const Recording cut = test::record_on_emulator(script, true, setup);
        EXPECT_TRUE(cut.outcome.frame_buffer == whole.outcome.frame_buffer);
        if (::testing::Test::HasFailure()) break;
    }
}

// Install reports the recording image's own resident size, larger than
// the plain image's.
TEST(Record86, InstallReportsItsOwnResidentSize) {
    host::Session rec(std::make_unique<host::EmulatorEngine>(host::record_image_path()));
    host::Session plain(std::make_unique<host::EmulatorEngine>());
    EXPECT_EQ(rec.install().ax, recording_image86().resident_paragraphs());
    EXPECT_EQ(plain.install().ax, host::image86().resident_paragraphs());
    EXPECT_GT(recording_image86().resident_paragraphs(), host::image86().resident_paragraphs());
}

// Entries 46 and 48 share one routine, which logs 46 for both, as
// MCGA640R.DRV does.
TEST(Record86, SharedRoutineLogsTheEntryOfItsTable) {
    host::CallScript script = test::script_text("enter_graphics 1\nset_xor_mode\nset_or_mode\nset_xor_mode\nline 0 0 9 9\n");
    ASSERT_TRUE(image_has_entries(script));
    script.steps[3].entry = 48;
    const Recording rec = test::record_on_emulator(script);
    const host::CallLog log = host::read_call_log(rec.log);
    ASSERT_EQ(log.error, "");
    std::vector<uint8_t> entries;
    for (const host::LogRecord& r : log.records) entries.push_back(r.entry);
    EXPECT_EQ(entries, (std::vector<uint8_t>{0, 46, 47, 46, 28, 1}));
}

// The log buffer: one more block while the others are held, at the same
// segment as MCGA640R.DRV's and below the high blocks, which lie where the
// plain image puts them; given back with them.
TEST(Record86, LogBufferComesAndGoesWithTheOtherBlocks) {
    for (const char* text : {"enter_graphics 4\nline 0 0 100 100\n", "enter_graphics 1\nrelease_memory\nacquire_memory 3\n"}) {
        SCOPED_TRACE(text);
        const host::CallScript script = test::script_text(text);
        host::Session plain(std::make_unique<host::EmulatorEngine>());
        host::run_script(script, plain);
        const auto plain_blocks = dynamic_cast<host::EmulatorEngine&>(plain.engine()).driver_blocks();
        const Recording held = test::record_on_emulator(script, false);
        ASSERT_EQ(held.blocks.size(), plain_blocks.size() + 1);
        for (const auto& b : plain_blocks) EXPECT_NE(std::find(held.blocks.begin(), held.blocks.end(), b), held.blocks.end());
        const auto buffer = held.blocks.back();
        EXPECT_EQ(buffer.second, mcga::call_log::kLogBufferParagraphs);
        for (const auto& b : plain_blocks) EXPECT_LT(buffer.first, b.first);
        EXPECT_TRUE(test::record_on_emulator(script, true).blocks.empty());
    }
}

// A full buffer is written at once, the rest at leave_graphics, as by
// MCGA640R.DRV.
TEST(Record86, FullBufferIsWrittenAndLeaveGraphicsWritesTheRest) {
    const host::CallScript script = test::script_text(random_script(99, 900), "random.calls");
    const Recording running = test::record_on_emulator(script, false);
    const Recording left = test::record_on_emulator(script, true);
    EXPECT_GE(running.log.size(), size_t{mcga::call_log::kLogBufferBytes});
    EXPECT_LT(running.log.size(), left.log.size());
    EXPECT_TRUE(std::equal(running.log.begin(), running.log.end(), left.log.begin()));
}

// No file, or a disk that fills up in a direct write or at a flush of the
// buffer: recording stops where MCGA640R.DRV's stops, with the same bytes on
// the disk, and drawing goes on as with the plain image.
TEST(Record86, FailingFileCallsStopRecordingNotDrawing) {
    const host::CallScript script = test::script_text(random_script(7, 300), "random.calls");
    const host::RunOutcome plain = host::run_script(script, "emulator");
    struct Case {
        const char* name;
        std::function<void(pcmodel::Machine&)> setup;
        size_t max_bytes;
    };
    const Case cases[] = {{"no file", [](pcmodel::Machine& m) { m.refuse_files(); }, 0},
                          {"disk full before the buffer", [](pcmodel::Machine& m) { m.limit_disk(5); }, 5},
                          {"disk full at a flush", [](pcmodel::Machine& m) { m.limit_disk(9000); }, 9000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recording rec = test::record_on_emulator(script, true, c.setup);
        EXPECT_EQ(test::sizeless(rec.outcome.lines), test::sizeless(plain.lines));
        EXPECT_TRUE(rec.outcome.frame_buffer == plain.frame_buffer);
        EXPECT_TRUE(rec.blocks.empty());
        EXPECT_LE(rec.log.size(), c.max_bytes);
    }
}

// Under DOSBox the recording image logs the calls it logs in the emulator.
TEST(Record86, DosboxWritesTheEmulatorsLog) {
    const host::CallScript script = test::script_text(random_script(3, 80), "random.calls");
    host::RunOutcome run;
    const std::vector<uint8_t> log = host::record_script(script, "dosbox", &run);
    ASSERT_FALSE(log.empty());
    // The same records, entry and words; the bytes of data a record takes
    // from past the host's own (its stack) are each machine's.
    const host::CallLog a = host::read_call_log(log), b = host::read_call_log(host::record_script(script, "emulator"));
    ASSERT_EQ(a.error, "");
    ASSERT_EQ(a.records.size(), b.records.size());
    for (size_t r = 0; r < a.records.size(); ++r) {
        EXPECT_EQ(a.records[r].entry, b.records[r].entry) << "record " << r;
        EXPECT_EQ(a.records[r].words, b.records[r].words) << "record " << r;
        EXPECT_EQ(a.records[r].inputs.size(), b.records[r].inputs.size()) << "record " << r;
    }
    EXPECT_EQ(test::sizeless(run.lines), test::sizeless(host::run_script(script, "native").lines));
}

// The plain image: the same entries as the recording one, and its bytes are
// those of the sources assembled without the recorder's file at all.
TEST(Record86, PlainImageHasNoneOfTheRecorder) {
    const host::Image86& plain = host::image86();
    for (int n = 0; n < mcga::kEntryCount; ++n) EXPECT_EQ(plain.implemented[n], recording_image86().implemented[n]) << n;
    EXPECT_GT(recording_image86().resident_paragraphs(), plain.resident_paragraphs());
    EXPECT_NO_THROW(recording_image86().symbol("record_call_start"));
    for (const auto& [name, at] : plain.symbols) EXPECT_NE(name.rfind("record_", 0), 0u) << name;

    // One copy of the sources assembled twice, as they are and without the
    // recorder's file and its line, with the generated tables of this build.
    const test::fs::path dir = test::fs::path(testing::TempDir()) / ("plain86-" + std::to_string(::getpid()));
    test::fs::remove_all(dir);
    test::fs::copy(test::fs::path(MCGA_SOURCE_DIR) / "driver86", dir, test::fs::copy_options::recursive);
    const test::fs::path generated = test::fs::path(plain.path).parent_path() / "image86";
    const auto assemble = [&](const test::fs::path& out) {
        // Each path in single quotes: the build may lie under a folder with blanks.
        const auto quoted = [](const std::string& p) {
            std::string q = "'";
            for (char c : p) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
            return q + "'";
        };
        const std::string command = "nasm -f bin -I" + quoted(dir.string() + "/") + " -I" +
                                    quoted(generated.string() + "/") + " -o " + quoted(out.string()) + " " +
                                    quoted((dir / "image" / "image86.asm").string());
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(out, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::vector<char> with = assemble(dir / "with.drv");
    ASSERT_TRUE(test::fs::remove(dir / "record" / "call_recorder.asm"));
    std::string sources;
    {
        std::ifstream in(dir / "sources.inc");
        for (std::string line; std::getline(in, line);)
            if (line.find("call_recorder") == std::string::npos) sources += line + "\n";
            else EXPECT_EQ(line, "%include \"record/call_recorder.asm\"");
    }
    std::ofstream(dir / "sources.inc", std::ios::trunc) << sources;
    const std::vector<char> without = assemble(dir / "without.drv");
    EXPECT_GT(with.size(), 4096u);
    EXPECT_TRUE(without == with) << "the plain image differs with the recorder's sources present";
    test::fs::remove_all(dir);
}

}  // namespace
