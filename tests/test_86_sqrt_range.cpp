// The square root of the thick arcs over its whole valid input range,
// 0 .. kIntegerSqrtLimit - 1 (about 2^30 values).
//
// The root s of n is the one integer s >= 1 with s(s - 1) <= n < s(s + 1)
// (the intervals [s(s - 1), s(s + 1)) for s = 1, 2, ... cover every n once),
// so a routine that meets that property at n gives exactly what any other
// routine meeting it gives. Both builds are checked against the property:
//
// - the C++ mcga::integer_sqrt natively;
// - the 8086 image's own integer_sqrt in the emulator, from a small 8086
//   loop placed in the host's memory that near-calls the routine for every n
//   of a block, checks the property with MUL and register pairs and returns
//   at the first n that fails, so that the emulation leaves the host once a
//   block and not once a value. The blocks are shared among threads, one
//   EmulatorEngine each.
//
// The suite runs a slice on 4 threads: the first 2^17 values (every
// starting guess, the 16-bit values read as negative), the last 2^16 below
// the limit and blocks spread over the rest (1024 of 2^16 values natively,
// 96 of 2^14 in the emulator). MCGA_SQRT_FULL=1 runs the whole range on
// both builds, on all cores, and prints the time taken; MCGA_SQRT_THREADS=N
// sets the threads of either run. The loop runs in strict 8086 mode unless
// MCGA_SQRT_STRICT=0.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "curves/integer_sqrt.h"
#include "emu/emulator86.h"
#include "pcmodel/machine.h"

namespace {

using Regs = host::EmulatorEngine::Registers86;
using Range = std::pair<uint32_t, uint32_t>;  // [first, end)

constexpr uint32_t kLimit = mcga::kIntegerSqrtLimit;

bool env_on(const char* name, bool otherwise) {
    const char* v = std::getenv(name);
    if (!v || !*v) return otherwise;
    return std::string(v) != "0";
}

bool full_range() { return env_on("MCGA_SQRT_FULL", false); }

unsigned threads_to_use(unsigned otherwise) {
    if (const char* v = std::getenv("MCGA_SQRT_THREADS"); v && *v) {
        const unsigned long n = std::strtoul(v, nullptr, 10);
        if (n >= 1 && n <= 256) return static_cast<unsigned>(n);
    }
    return std::max(1u, otherwise);
}

bool is_root(uint32_t n, uint32_t s) {
    const uint64_t s64 = s;
    return s >= 1 && s64 * (s64 - 1) <= n && n < s64 * (s64 + 1);
}

// [first, end) cut into blocks of at most `block` values.
std::vector<Range> blocks_of(uint32_t first, uint32_t end, uint32_t block) {
    std::vector<Range> out;
    for (uint32_t b = first; b < end; b = (end - b > block ? b + block : end))
        out.emplace_back(b, end - b > block ? b + block : end);
    return out;
}

// The ranges of the suite's slice: the first 2^17 values, the last 2^16 and
// `spread` blocks of `width` values evenly spaced between them, the start of
// each pushed off the even spacing by a prime so that the blocks meet
// different phases of the roots' intervals.
std::vector<Range> slice(uint32_t spread, uint32_t width) {
    std::vector<Range> out = {{0, 0x20000}};
    const uint32_t low = 0x20000, high = kLimit - 0x10000;
    const uint32_t step = (high - low) / spread;
    for (uint32_t i = 0; i < spread; ++i) {
        const uint32_t b = low + i * step + (i * 7919u) % (step - width);
        out.emplace_back(b, b + width);
    }
    out.emplace_back(high, kLimit);
    return out;
}

// Runs `work` over the blocks on `threads` threads, each with its own
// state made by `make`; `work` returns the first failing n of its block or
// the block's end. Returns the smallest failing n, or nothing.
struct Failure {
    bool found = false;
    uint32_t n = 0;
};
template <class Make, class Work>
Failure over_blocks(const std::vector<Range>& blocks, unsigned threads, Make make, Work work) {
    std::atomic<size_t> next{0};
    std::vector<Failure> found(threads);
    std::vector<std::string> errors(threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            try {
                auto state = make();
                for (size_t i = next++; i < blocks.size(); i = next++) {
                    const uint32_t bad = work(*state, blocks[i]);
                    if (bad != blocks[i].second && (!found[t].found || bad < found[t].n)) found[t] = {true, bad};
                }
            } catch (const std::exception& e) {
                errors[t] = e.what();
                next = blocks.size();
            }
        });
    }
    for (std::thread& th : pool) th.join();
    for (const std::string& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
    Failure first;
    for (const Failure& f : found)
        if (f.found && (!first.found || f.n < first.n)) first = f;
    return first;
}

uint64_t values_in(const std::vector<Range>& ranges) {
    uint64_t n = 0;
    for (const Range& r : ranges) n += r.second - r.first;
    return n;
}

// ---------------------------------------------------------------- native

template <class Root>
uint32_t first_wrong_native(Range r, Root root) {
    for (uint32_t n = r.first; n != r.second; ++n)
        if (!is_root(n, root(n))) return n;
    return r.second;
}

struct Nothing {};

Failure check_native(const std::vector<Range>& blocks, unsigned threads) {
    return over_blocks(
        blocks, threads, [] { return std::make_unique<Nothing>(); },
        [](Nothing&, Range r) { return first_wrong_native(r, mcga::integer_sqrt); });
}

// ---------------------------------------------------------------- 8086

// The checking loop, 8086 code, placed at linear 1F000h in the host's data
// segment (1000h..1FFFh, the host's own memory). It runs in segment
// kLoopSegment, 100h paragraphs below the load segment, so that the image's
// code is in near reach: image offset X is offset X + 1000h there. The host
// calls it as 1000:F000 and its first instruction jumps to the same bytes
// as 1F00:0005: Unicorn 2.0.1 starts a 16-bit emulation at IP = (begin -
// CS * 16) mod 10000h rather than at begin, which is begin itself only when
// CS is a multiple of 1000h.
//
// A far procedure with the entry convention: words pushed the driver's data
// segment, the root's bias, end high, end low, first n high, first n low;
// it removes them. It returns in DX:AX the first n of [first, end) whose
// root s (+ bias) fails s(s - 1) <= n < s(s + 1), or end when none does.
// With a bias of 0 it checks the image; any other bias makes every n fail,
// so a loop that found nothing with it would be broken.
constexpr uint32_t kLoopLinear = 0x1F000;
constexpr mcga::FarPtr kLoopEntry{0xF000, 0x1000};
constexpr uint16_t kLoopSegment = pcmodel::kLoadSegment - 0x100;
static_assert(pcmodel::linear(kLoopEntry) == kLoopLinear && pcmodel::linear(kLoopSegment, 0) == kLoopLinear);
constexpr uint16_t kLoopCodeShift = 0x1000;  // image offset + this = offset in kLoopSegment
constexpr size_t kCallAt = 0x18;             // the near call's opcode
constexpr uint8_t kCheckLoop[] = {
    0xEA, 0x05, 0x00, 0x00, 0x1F,  // 00 jmp 1F00:0005
    0x55,                          // 05 push bp
    0x89, 0xE5,                    // 06 mov bp, sp
    0x56,                          // 08 push si
    0x57,                          // 09 push di
    0x1E,                          // 0A push ds
    0x8E, 0x5E, 0x10,              // 0B mov ds, [bp+16]    ; the driver's data, as while an entry runs
    0x8B, 0x76, 0x06,              // 0E mov si, [bp+6]
    0x8B, 0x7E, 0x08,              // 11 mov di, [bp+8]     ; di:si = n
    // .next:
    0x89, 0xF0,                    // 14 mov ax, si
    0x89, 0xFA,                    // 16 mov dx, di         ; dx:ax = n
    0xE8, 0x00, 0x00,              // 18 call integer_sqrt  ; ax = s (rel16 filled in)
    0x03, 0x46, 0x0E,              // 1B add ax, [bp+14]    ; + bias
    0x89, 0xC3,                    // 1E mov bx, ax         ; bx = s
    0x48,                          // 20 dec ax
    0xF7, 0xE3,                    // 21 mul bx             ; dx:ax = s(s - 1)
    0x39, 0xFA,                    // 23 cmp dx, di
    0x77, 0x2A,                    // 25 ja .fail           ; s(s - 1) > n
    0x72, 0x04,                    // 27 jb .low_ok
    0x39, 0xF0,                    // 29 cmp ax, si
    0x77, 0x24,                    // 2B ja .fail
    // .low_ok:
    0x01, 0xD8,                    // 2D add ax, bx
    0x83, 0xD2, 0x00,              // 2F adc dx, 0
    0x01, 0xD8,                    // 32 add ax, bx
    0x83, 0xD2, 0x00,              // 34 adc dx, 0          ; dx:ax = s(s + 1), below 2^32 for s < 65535
    0x39, 0xFA,                    // 37 cmp dx, di
    0x72, 0x16,                    // 39 jb .fail           ; s(s + 1) <= n (s = 0 ends here too)
    0x77, 0x04,                    // 3B ja .high_ok
    0x39, 0xF0,                    // 3D cmp ax, si
    0x76, 0x10,                    // 3F jbe .fail
    // .high_ok:
    0x83, 0xC6, 0x01,              // 41 add si, 1
    0x83, 0xD7, 0x00,              // 44 adc di, 0          ; next n
    0x3B, 0x76, 0x0A,              // 47 cmp si, [bp+10]
    0x75, 0xC8,                    // 4A jne .next
    0x3B, 0x7E, 0x0C,              // 4C cmp di, [bp+12]
    0x75, 0xC3,                    // 4F jne .next          ; until n = end
    // .fail:
    0x89, 0xF0,                    // 51 mov ax, si
    0x89, 0xFA,                    // 53 mov dx, di         ; dx:ax = n
    0x1F,                          // 55 pop ds
    0x5F,                          // 56 pop di
    0x5E,                          // 57 pop si
    0x5D,                          // 58 pop bp
    0xCA, 0x0C, 0x00,              // 59 retf 12
};

// One engine on the 8086 image with the loop in place. `patch` is applied to
// the image's code before anything runs (for the planted faults).
class Image86Sqrt {
public:
    explicit Image86Sqrt(bool strict = env_on("MCGA_SQRT_STRICT", true),
                         const std::vector<std::pair<uint16_t, uint8_t>>& patch = {})
        : e_(std::make_unique<host::EmulatorEngine>()), root_(host::image86().symbol("integer_sqrt")) {
        e_->set_strict_8086(strict);
        e_->set_call_timeout(std::chrono::minutes(10));
        uint8_t* mem = e_->machine().memory();
        const uint32_t at = kLoopLinear;
        std::copy(std::begin(kCheckLoop), std::end(kCheckLoop), mem + at);
        const uint16_t rel = static_cast<uint16_t>(root_ + kLoopCodeShift - (kCallAt + 3));
        mem[at + kCallAt + 1] = static_cast<uint8_t>(rel);
        mem[at + kCallAt + 2] = static_cast<uint8_t>(rel >> 8);
        for (const auto& [off, byte] : patch) mem[pcmodel::linear(pcmodel::kLoadSegment, off)] = byte;
    }

    // The first n of r whose root (+ bias) fails, or r.second: one far call.
    uint32_t first_wrong(Range r, uint16_t bias = 0) {
        const host::CallResult res =
            e_->far_call(kLoopEntry,
                         {e_->data_segment(), bias, static_cast<uint16_t>(r.second >> 16),
                          static_cast<uint16_t>(r.second), static_cast<uint16_t>(r.first >> 16),
                          static_cast<uint16_t>(r.first)},
                         "integer_sqrt check loop", 6);
        return static_cast<uint32_t>(res.dx) << 16 | res.ax;
    }

    // The image's root of n by one call from the host. (An engine kept for
    // either kind of call runs faster: Unicorn drops translated code when
    // the address a run stops at changes, and the two stop at different
    // return addresses.)
    uint16_t root(uint32_t n) {
        Regs in;
        in.ax = static_cast<uint16_t>(n);
        in.dx = static_cast<uint16_t>(n >> 16);
        return e_->call_near86(root_, in).ax;
    }

    host::EmulatorEngine& engine() { return *e_; }

private:
    std::unique_ptr<host::EmulatorEngine> e_;
    uint16_t root_;
};

Failure check_image(const std::vector<Range>& blocks, unsigned threads) {
    return over_blocks(
        blocks, threads, [] { return std::make_unique<Image86Sqrt>(); },
        [](Image86Sqrt& image, Range r) { return image.first_wrong(r); });
}

std::string describe_image_failure(uint32_t n) {
    Image86Sqrt image;
    return "n = " + std::to_string(n) + ": image " + std::to_string(image.root(n)) + ", C++ " +
           std::to_string(mcga::integer_sqrt(n));
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ---------------------------------------------------------------- tests

TEST(SqrtRange, CppRootMeetsItsDefinition) {
    const bool full = full_range();
    const std::vector<Range> ranges = full ? std::vector<Range>{{0, kLimit}} : slice(1024, 0x10000);
    std::vector<Range> blocks;
    for (const Range& r : ranges)
        for (const Range& b : blocks_of(r.first, r.second, 1u << 20)) blocks.push_back(b);
    const unsigned threads = threads_to_use(full ? std::thread::hardware_concurrency() : 4);
    const auto t0 = std::chrono::steady_clock::now();
    const Failure f = check_native(blocks, threads);
    const double s = seconds_since(t0);
    std::cout << "native integer_sqrt: " << values_in(blocks) << " values on " << threads << " threads in " << s
              << " s\n";
    EXPECT_FALSE(f.found) << "n = " << f.n << ": C++ " << mcga::integer_sqrt(f.n);
}

TEST(Image86SqrtRange, ImageRootMeetsItsDefinition) {
    const bool full = full_range();
    const std::vector<Range> ranges = full ? std::vector<Range>{{0, kLimit}} : slice(96, 0x4000);
    std::vector<Range> blocks;
    for (const Range& r : ranges)
        for (const Range& b : blocks_of(r.first, r.second, 1u << 18)) blocks.push_back(b);
    const unsigned threads = threads_to_use(full ? std::thread::hardware_concurrency() : 4);
    const auto t0 = std::chrono::steady_clock::now();
    const Failure f = check_image(blocks, threads);
    const double s = seconds_since(t0);
    std::cout << "8086 integer_sqrt (" << (env_on("MCGA_SQRT_STRICT", true) ? "strict" : "not strict")
              << "): " << values_in(blocks) << " values in " << blocks.size() << " calls on " << threads
              << " threads in " << s << " s\n";
    EXPECT_FALSE(f.found) << describe_image_failure(f.n);
}

// The native check finds a root wrong at one n among many, and the floor
// of the square root, which differs from the root from n = 2 on.
TEST(SqrtRange, CheckFindsPlantedFaults) {
    struct Case {
        const char* what;
        uint32_t (*root)(uint32_t);
        Range r;
        uint32_t first_wrong;
    };
    const Case cases[] = {
        {"one too large at 123456789",
         [](uint32_t n) -> uint32_t { return mcga::integer_sqrt(n) + (n == 123456789u); },
         {123456789u - 100000, 123456789u + 100000}, 123456789u},
        {"one too small at the last n",
         [](uint32_t n) -> uint32_t { return mcga::integer_sqrt(n) - (n == kLimit - 1); },
         {kLimit - 100000, kLimit}, kLimit - 1},
        {"the floor", [](uint32_t n) -> uint32_t {
             uint32_t r = 0;
             while (uint64_t{r + 1} * (r + 1) <= n) ++r;
             return r;
         },
         {0, 100}, 0},  // floor(sqrt(0)) = 0, below the least root 1
        {"the floor from 1", [](uint32_t n) -> uint32_t {
             uint32_t r = 0;
             while (uint64_t{r + 1} * (r + 1) <= n) ++r;
             return r;
         },
         {1, 100}, 2},
        {"the C++ root", [](uint32_t n) -> uint32_t { return mcga::integer_sqrt(n); }, {0, 100000}, 100000},
    };
    for (const Case& c : cases) EXPECT_EQ(first_wrong_native(c.r, c.root), c.first_wrong) << c.what;
}

// The loop against the image called from the host one value at a time, on
// the same values: a block fails from its first n when the loop is told to
// expect a root one too large or too small.
TEST(Image86SqrtRange, LoopReportsTheFirstWrongRoot) {
    Image86Sqrt image, single;
    const Range cases[] = {{0, 64}, {1, 2}, {65535, 65600}, {0x12345678, 0x12345700}, {kLimit - 50, kLimit}};
    for (const Range& r : cases) {
        SCOPED_TRACE("n from " + std::to_string(r.first));
        EXPECT_EQ(image.first_wrong(r), r.second);
        for (const uint16_t bias : {uint16_t{1}, uint16_t{0xFFFF}, uint16_t{2}}) {
            SCOPED_TRACE("bias " + std::to_string(bias));
            EXPECT_EQ(image.first_wrong(r, bias), r.first);
        }
        for (uint32_t n = r.first; n != r.second; ++n) EXPECT_TRUE(is_root(n, single.root(n))) << n;
    }
}

// A fault planted in the image's Newton step (the rounding carry of the
// short division's step dropped: g' = (n div g + g) div 2) makes roots
// wrong for some n only. Resumed after each n it reports, the loop must name
// exactly the n that the patched routine, called from the host for every
// n, gets wrong.
TEST(Image86SqrtRange, LoopStopsAtEachPlantedFault) {
    const uint16_t step = host::image86().symbol("integer_sqrt.step");
    const uint16_t done = host::image86().symbol("integer_sqrt.done");
    uint16_t stc = 0;  // div bx; stc: the first is the short division's
    {
        Image86Sqrt plain(true);
        const uint8_t* code = plain.engine().machine().memory() + pcmodel::linear(pcmodel::kLoadSegment, 0);
        for (uint16_t at = step; at + 2 < done && !stc; ++at)
            if (code[at] == 0xF7 && code[at + 1] == 0xF3 && code[at + 2] == 0xF9) stc = static_cast<uint16_t>(at + 2);
    }
    ASSERT_NE(stc, 0) << "no div bx; stc in integer_sqrt";
    Image86Sqrt patched(true, {{stc, 0xF8}}), single(true, {{stc, 0xF8}});  // clc
    // Dropping the carry leaves s - 1 where s(s - 1) <= n < s^2 at most: the
    // blocks of the larger n straddle a square.
    const uint32_t starts[] = {0, 1000, 70000, 17476u * 17476u - 1500, 32767u * 32767u - 2000};
    for (const uint32_t first : starts) {
        SCOPED_TRACE("n from " + std::to_string(first));
        const Range r{first, first + 3000};
        std::vector<uint32_t> expected, reported;
        for (uint32_t n = r.first; n != r.second; ++n)
            if (!is_root(n, single.root(n))) expected.push_back(n);
        for (uint32_t n = patched.first_wrong(r); n != r.second; n = patched.first_wrong({n + 1, r.second})) {
            reported.push_back(n);
            if (n + 1 == r.second) break;
        }
        EXPECT_FALSE(expected.empty()) << "the planted fault changes no root here";
        EXPECT_LT(expected.size(), 3000u) << "the planted fault changes every root here";
        EXPECT_EQ(reported, expected);
    }
}

}  // namespace
