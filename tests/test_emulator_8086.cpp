// The emulator engine's strict 8086 mode, its 8086 clock estimate and the
// guards it keeps on every call: short hand-assembled routines placed in
// host memory and far-called (each ends in RETF and keeps the convention).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "emu/decode86.h"
#include "emu/emulator_engine.h"
#include "lib/engine/host.h"
#include "pcmodel/machine.h"

namespace {

using mcga::FarPtr;
using Bytes = std::vector<uint8_t>;

std::string seg_off(FarPtr p, uint16_t plus) {
    char b[16];
    std::snprintf(b, sizeof b, "%04X:%04X", p.seg, static_cast<uint16_t>(p.off + plus));
    return b;
}

struct Routine {
    host::Session session{"emulator"};
    host::EmulatorEngine& engine = dynamic_cast<host::EmulatorEngine&>(session.engine());
    // Places `code` and far-calls it; returns the error text, empty when
    // the call ran clean.
    std::string run(const Bytes& code, FarPtr* placed = nullptr) {
        const FarPtr at = session.place(code);
        if (placed) *placed = at;
        try {
            engine.far_call(at, {}, "routine", 0);
        } catch (const host::Not8086Error& e) {
            return std::string("not8086: ") + e.what();
        } catch (const host::ConventionError& e) {
            return std::string("convention: ") + e.what();
        }
        return {};
    }
};

// ---------------------------------------------------------------- strict mode

struct ForbiddenCase {
    const char* what;
    Bytes code;          // allowed instructions, then the forbidden one, then more
    uint16_t at;         // offset of the forbidden instruction in `code`
    const char* bytes;   // how the message shows it
    const char* reason;  // part of the message's reason
};

// Each starts with `nop` (90) so that the forbidden instruction is not the
// first; the bytes after it are never run.
const ForbiddenCase kForbidden[] = {
    {"0F two-byte opcode", {0x90, 0x0F, 0xB6, 0xC0, 0xCB}, 1, "0F B6 C0", "two-byte opcode"},  // movzx ax,al
    {"PUSHA", {0x90, 0x60, 0xCB}, 1, "60", "PUSHA"},
    {"POPA", {0x90, 0x61, 0xCB}, 1, "61", "POPA"},
    {"BOUND", {0x90, 0x62, 0x07, 0xCB}, 1, "62 07", "BOUND"},
    {"FS prefix", {0x90, 0x64, 0x8A, 0x07, 0xCB}, 1, "64 8A 07", "FS prefix"},      // mov al,fs:[bx]
    {"GS prefix", {0x90, 0x65, 0x8A, 0x07, 0xCB}, 1, "65 8A 07", "GS prefix"},      // mov al,gs:[bx]
    {"operand size", {0x90, 0x66, 0x40, 0xCB}, 1, "66 40", "operand-size"},      // inc eax
    {"address size", {0x90, 0x67, 0x8B, 0x00, 0xCB}, 1, "67 8B 00", "address-size"},  // mov ax,[eax]
    {"PUSH imm16", {0x90, 0x68, 0x34, 0x12, 0xCB}, 1, "68 34 12", "PUSH imm16"},
    {"IMUL imm16", {0x90, 0x69, 0xC0, 0x03, 0x00, 0xCB}, 1, "69 C0 03 00", "IMUL"},
    {"PUSH imm8", {0x90, 0x6A, 0x05, 0xCB}, 1, "6A 05", "PUSH imm8"},
    {"IMUL imm8", {0x90, 0x6B, 0xC0, 0x03, 0xCB}, 1, "6B C0 03", "IMUL"},
    {"INSB", {0x90, 0x6C, 0xCB}, 1, "6C", "INSB"},
    {"INSW", {0x90, 0x6D, 0xCB}, 1, "6D", "INSW"},
    {"OUTSB", {0x90, 0x6E, 0xCB}, 1, "6E", "OUTSB"},
    {"OUTSW", {0x90, 0x6F, 0xCB}, 1, "6F", "OUTSW"},
    {"shift by imm8", {0x90, 0xC0, 0xE0, 0x03, 0xCB}, 1, "C0 E0 03", "immediate count"},   // shl al,3
    {"shift word by imm8", {0x90, 0xC1, 0xE0, 0x03, 0xCB}, 1, "C1 E0 03", "immediate count"},  // shl ax,3
    {"ENTER", {0x90, 0xC8, 0x04, 0x00, 0x00, 0xCB}, 1, "C8 04 00 00", "ENTER"},
    {"LEAVE", {0x90, 0xC9, 0xCB}, 1, "C9", "LEAVE"},
    {"PUSH SP", {0x90, 0x54, 0x58, 0xCB}, 1, "54", "PUSH SP"},
    {"REP with an override", {0x90, 0xF3, 0x2E, 0xA4, 0xCB}, 1, "F3 2E A4", "segment override"},  // rep movsb cs:
    {"override before REP", {0x90, 0x26, 0xF3, 0xAC, 0xCB}, 1, "26 F3 AC", "segment override"},   // es: rep lodsb
    {"coprocessor", {0x90, 0xD9, 0xC0, 0xCB}, 1, "D9 C0", "coprocessor"},                          // fld st0
    // mov cl,40; shl ax,cl: the 8086 shifts 40 times, the 386 eight
    {"SHL by CL = 40", {0xB1, 0x28, 0xD3, 0xE0, 0xCB}, 2, "D3 E0", "CL = 40"},
    // mov cl,32; ror al,cl: a rotate by 32 is a rotate by 0 on the 386
    {"ROR by CL = 32", {0xB1, 0x20, 0xD2, 0xC8, 0xCB}, 2, "D2 C8", "CL = 32"},
};

TEST(Strict8086, StopsAtEveryInstructionThe8086RunsDifferently) {
    // One engine for all: a stopped call leaves it usable for the next.
    Routine r;
    r.engine.set_strict_8086(true);
    for (const ForbiddenCase& c : kForbidden) {
        SCOPED_TRACE(c.what);
        FarPtr at{};
        const std::string error = r.run(c.code, &at);
        ASSERT_EQ(error.rfind("not8086: ", 0), 0u) << error;
        EXPECT_NE(error.find("not an 8086 instruction at " + seg_off(at, c.at)), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("(bytes ") + c.bytes + ")"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Strict8086, TheSameRoutinesRunWhenTheModeIsOff) {
    // Off, the engine runs 386 semantics: only the routines that break the
    // convention or the guard fail, and none with Not8086Error.
    Routine r;
    r.engine.set_strict_8086(false);
    for (const ForbiddenCase& c : kForbidden) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.run(c.code).rfind("not8086: ", 0), std::string::npos);
    }
}

TEST(Strict8086, AllowedInstructionsRun) {
    // What the 8086 runs as the 386 does, among them the near misses of the
    // forbidden classes.
    const Bytes code = {
        0xB1, 0x1F,        // mov cl,31
        0xD3, 0xE0,        // shl ax,cl (CL <= 31)
        0xD2, 0xC3,        // rol bl,cl
        0xD1, 0xE0,        // shl ax,1
        0x50, 0x58,        // push ax; pop ax
        0x57,              // push di
        0xB8, 0x00, 0xA0,  // mov ax,0A000h
        0x8E, 0xC0,        // mov es,ax
        0x31, 0xFF,        // xor di,di
        0xB9, 0x04, 0x00,  // mov cx,4
        0xB0, 0xFF,        // mov al,0FFh
        0xF3, 0xAA,        // rep stosb (no override)
        0x5F,              // pop di
        0x2E, 0x8A, 0x07,  // mov al,cs:[bx] (override, no REP)
        0x26, 0x8B, 0x07,  // mov ax,es:[bx]
        0x83, 0xC0, 0x05,  // add ax,5 (83: sign-extended imm8, an 8086 form)
        0xB9, 0x02, 0x00,  // mov cx,2
        0xE2, 0xFE,        // loop $
        0x74, 0x00,        // jz $+2
        0xF6, 0xE3,        // mul bl
        0x98, 0x99,        // cbw; cwd
        0xCB,              // retf
    };
    Routine r;
    r.engine.set_strict_8086(true);
    EXPECT_EQ(r.run(code), "");
    const std::vector<uint8_t> fb = r.session.frame_buffer();
    EXPECT_EQ(fb[0] & fb[1] & fb[2] & fb[3], 0xFF);  // the REP STOSB ran
    EXPECT_EQ(fb[4], 0);
}

TEST(Strict8086, IsOnForTheImageUnlessTurnedOff) {
    // The engine loads 8086 code: strict unless $MCGA640_STRICT_8086 is "0".
    const char* env = std::getenv("MCGA640_STRICT_8086");
    const bool off = env && std::string(env) == "0";
    host::Session s("emulator");
    auto& e = dynamic_cast<host::EmulatorEngine&>(s.engine());
    EXPECT_EQ(e.strict_8086(), !off);
    e.set_strict_8086(true);
    // The whole image runs on an 8086: install and a drawing in strict mode.
    s.install();
    std::vector<uint16_t> enter;
    host::push_far(enter, s.reserve(2));
    enter.push_back(2);
    host::push_far(enter, s.reserve(2));
    EXPECT_EQ(s.call("enter_graphics", enter).ax, 0);
    s.call("set_clip_window", {0, 0, 639, 479});
    s.call("fill_rect", {0, 0, 639, 479});
    const std::vector<uint8_t> fb = s.frame_buffer();
    EXPECT_EQ(fb.front(), 0xFF);
    EXPECT_EQ(fb.back(), 0xFF);
}

// ---------------------------------------------------------------- decoder

struct DecodeCase {
    const char* what;
    Bytes bytes;
    uint8_t length;
    uint16_t base;
};

TEST(Decode8086, LengthsAndBaseClocks) {
    const DecodeCase cases[] = {
        {"mov ax,bx", {0x89, 0xD8}, 2, 2},
        {"mov ax,[bx+si+4]", {0x8B, 0x40, 0x04}, 3, 8 + 11},
        {"mov ax,cs:[bx+si+4]", {0x2E, 0x8B, 0x40, 0x04}, 4, 8 + 11 + 2},
        {"mov [bx],ax", {0x89, 0x07}, 2, 9 + 5},
        {"mov ax,[1234h]", {0x8B, 0x06, 0x34, 0x12}, 4, 8 + 6},
        {"mov ax,[bp+di+1234h]", {0x8B, 0x83, 0x34, 0x12}, 4, 8 + 11},
        {"mov ax,[bx+di+12h]", {0x8B, 0x41, 0x12}, 3, 8 + 12},
        {"add [bx],ax", {0x01, 0x07}, 2, 16 + 5},
        {"cmp [bx],ax", {0x39, 0x07}, 2, 9 + 5},
        {"add ax,1234h", {0x05, 0x34, 0x12}, 3, 4},
        {"add word [bx+2],1234h", {0x81, 0x47, 0x02, 0x34, 0x12}, 5, 17 + 9},
        {"or byte [di],80h", {0x80, 0x0D, 0x80}, 3, 17 + 5},
        {"not word [di+2]", {0xF7, 0x55, 0x02}, 3, 16 + 9},
        {"test byte [si],1", {0xF6, 0x04, 0x01}, 3, 11 + 5},
        {"mul bx", {0xF7, 0xE3}, 2, 126},
        {"div bl", {0xF6, 0xF3}, 2, 85},
        {"mov ax,1234h", {0xB8, 0x34, 0x12}, 3, 4},
        {"push ax", {0x50}, 1, 11},
        {"pop ax", {0x58}, 1, 8},
        {"call near", {0xE8, 0x00, 0x00}, 3, 19},
        {"call far", {0x9A, 0, 0, 0, 0}, 5, 28},
        {"ret", {0xC3}, 1, 16},
        {"retf", {0xCB}, 1, 26},
        {"jz (not taken)", {0x74, 0x10}, 2, 4},
        {"loop (not taken)", {0xE2, 0xFE}, 2, 5},
        {"shl ax,cl (no count)", {0xD3, 0xE0}, 2, 8},
        {"rep stosw (no repetition)", {0xF3, 0xAB}, 2, 9},
        {"lodsb", {0xAC}, 1, 12},
        {"xlat", {0xD7}, 1, 11},
        {"int 21h", {0xCD, 0x21}, 2, 51},
        {"lea si,[bx+si+4]", {0x8D, 0x70, 0x04}, 3, 2 + 11},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const host::x86::Decoded d = host::x86::decode(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(d.not_8086, "");
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(d.base, c.base);
    }
    // The parts a run adds: a taken jump, a repetition, a bit of count.
    EXPECT_EQ(host::x86::decode(Bytes{0x74, 0x10}.data(), 2).taken, 12);       // jz: 16 taken
    EXPECT_EQ(host::x86::decode(Bytes{0xE2, 0xFE}.data(), 2).taken, 12);       // loop: 17 taken
    EXPECT_EQ(host::x86::decode(Bytes{0xF3, 0xAB}.data(), 2).per_rep, 10);     // rep stosw
    EXPECT_EQ(host::x86::decode(Bytes{0xF3, 0xA5}.data(), 2).per_rep, 17);     // rep movsw
    EXPECT_EQ(host::x86::decode(Bytes{0xD3, 0xE0}.data(), 2).per_bit, 4);      // shl ax,cl
    EXPECT_FALSE(host::x86::decode(Bytes{0x8B}.data(), 1).not_8086.empty());   // cut short
}

// ---------------------------------------------------------------- clocks

struct ClockCase {
    const char* what;
    Bytes code;
    uint64_t clocks;  // counted by hand, the final RETF (26) included
};

TEST(Clocks8086, HandCountedRoutines) {
    const ClockCase cases[] = {
        {"mov ax,[bx+si+4]", {0x8B, 0x40, 0x04, 0xCB}, 8 + 11 + 26},
        {"mov ax,cs:[bx+si+4]", {0x2E, 0x8B, 0x40, 0x04, 0xCB}, 8 + 11 + 2 + 26},
        // mov ax,0A000h; mov es,ax; push di; xor di,di; mov cx,10; rep stosw; pop di
        {"rep stosw, CX = 10",
         {0xB8, 0x00, 0xA0, 0x8E, 0xC0, 0x57, 0x31, 0xFF, 0xB9, 0x0A, 0x00, 0xF3, 0xAB, 0x5F, 0xCB},
         4 + 2 + 11 + 3 + 4 + (9 + 10 * 10) + 8 + 26},
        // the same with CX = 0: the base only
        {"rep stosw, CX = 0",
         {0xB8, 0x00, 0xA0, 0x8E, 0xC0, 0x57, 0x31, 0xFF, 0xB9, 0x00, 0x00, 0xF3, 0xAB, 0x5F, 0xCB},
         4 + 2 + 11 + 3 + 4 + 9 + 8 + 26},
        {"jz taken", {0x31, 0xC0, 0x74, 0x01, 0x90, 0xCB}, 3 + 16 + 26},           // xor ax,ax; jz over a nop
        {"jnz not taken", {0x31, 0xC0, 0x75, 0x01, 0x90, 0xCB}, 3 + 4 + 3 + 26},   // the nop runs
        {"loop three times", {0xB9, 0x03, 0x00, 0xE2, 0xFE, 0xCB}, 4 + 17 + 17 + 5 + 26},
        {"shl ax,cl with CL = 5", {0xB1, 0x05, 0xD3, 0xE0, 0xCB}, 4 + 8 + 4 * 5 + 26},
        {"mul bl", {0xF6, 0xE3, 0xCB}, 74 + 26},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.what);
        Routine r;
        r.engine.count_clocks(true);
        ASSERT_EQ(r.run(c.code), "");
        EXPECT_EQ(r.engine.last_clocks(), c.clocks);
        EXPECT_EQ(r.engine.last_assumed_instructions(), 0u);
    }
}

TEST(Clocks8086, ThreeEightySixInstructionsCountAtTheAssumedValue) {
    Routine r;
    r.engine.set_strict_8086(false);  // 386 code on purpose
    r.engine.count_clocks(true);
    // inc eax: timed as inc ax; movzx ax,al: no 8086 form, assumed 8
    ASSERT_EQ(r.run({0x66, 0x40, 0x0F, 0xB6, 0xC0, 0xCB}), "");
    EXPECT_EQ(r.engine.last_clocks(), 2u + 8u + 26u);
    EXPECT_EQ(r.engine.last_assumed_instructions(), 1u);
}

// ---------------------------------------------------------------- guards

TEST(EmulatorGuard, StrayWritesAnywhereAreCaught) {
    // The window's tail past the frame buffer, the DOS arena's control block
    // after the image, free memory and the image's code: none may be written.
    struct Case {
        const char* what;
        uint16_t seg, off;
    };
    host::Session probe("emulator");
    const uint16_t load = probe.machine().load_segment();
    const uint16_t after = static_cast<uint16_t>(load + host::image_load_paragraphs());
    const Case cases[] = {
        {"window past the frame buffer", 0xA000, 0x9600},
        {"control block after the image", after, 0x0000},
        {"free memory", 0x5000, 0x0010},
        {"the image's code", load, 0x0010},
        {"the text screen", 0xB800, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // push es; mov ax,seg; mov es,ax; mov byte es:[off],1; pop es; retf
        const Bytes code = {0x06, 0xB8, static_cast<uint8_t>(c.seg), static_cast<uint8_t>(c.seg >> 8), 0x8E, 0xC0,
                            0x26, 0xC6, 0x06, static_cast<uint8_t>(c.off), static_cast<uint8_t>(c.off >> 8), 0x01,
                            0x07, 0xCB};
        Routine r;
        const std::string error = r.run(code);
        EXPECT_NE(error.find("stray write of 1 byte(s) at linear"), std::string::npos) << error;
    }
    {
        // The last byte of the frame buffer is the driver's to write.
        const Bytes code = {0x06, 0xB8, 0x00, 0xA0, 0x8E, 0xC0, 0x26, 0xC6, 0x06, 0xFF, 0x95, 0x01, 0x07, 0xCB};
        Routine r;
        EXPECT_EQ(r.run(code), "");
        EXPECT_EQ(r.session.frame_buffer()[38399], 1);
    }
}

TEST(EmulatorGuard, ACallStopsAtItsInstructionLimitThoughItsCodeRanBefore) {
    Routine r;
    // mov cx,1000; loop $; retf: 1,002 instructions
    const FarPtr at = r.session.place({0xB9, 0xE8, 0x03, 0xE2, 0xFE, 0xCB});
    EXPECT_NO_THROW(r.engine.far_call(at, {}, "loop", 0));
    r.engine.set_instruction_limit(500);
    try {
        r.engine.far_call(at, {}, "loop", 0);
        ADD_FAILURE() << "1,002 instructions ran within a limit of 500";
    } catch (const host::ConventionError& e) {
        EXPECT_NE(std::string(e.what()).find("ran past its instruction limit"), std::string::npos) << e.what();
    }
    r.engine.set_instruction_limit(1002);
    EXPECT_NO_THROW(r.engine.far_call(at, {}, "loop", 0));
}

TEST(EmulatorGuard, ARunawayCallStopsAtItsTimeLimit) {
    Routine r;
    r.engine.set_call_timeout(std::chrono::milliseconds(50));
    const std::string error = r.run({0xEB, 0xFE});  // jmp $
    EXPECT_NE(error.find("ran past its time limit"), std::string::npos) << error;
    // The next call of the same engine runs normally.
    EXPECT_EQ(r.run({0x90, 0xCB}), "");
}

}  // namespace

namespace {

// Counting turned on after calls have run counts what counting from the
// start counts: the instructions of blocks translated before are not lost.
TEST(EmulatorCounts, TheSameWhenCountingStartsLater) {
    auto counted = [](bool from_start, bool clocks) {
        auto engine = std::make_unique<host::EmulatorEngine>();
        host::EmulatorEngine& e = *engine;
        if (from_start) (clocks ? e.count_clocks(true) : e.count_instructions(true));
        host::Session s(std::move(engine));
        s.install();
        s.call("set_clip_window", {0, 0, 639, 479});
        s.call("line", {10, 10, 300, 200});
        if (!from_start) (clocks ? e.count_clocks(true) : e.count_instructions(true));
        s.call("line", {20, 30, 600, 400});
        return clocks ? e.last_clocks() : e.last_instructions();
    };
    for (bool clocks : {false, true}) {
        SCOPED_TRACE(clocks ? "clocks" : "instructions");
        const uint64_t start = counted(true, clocks), later = counted(false, clocks);
        EXPECT_GT(start, 0u);
        EXPECT_EQ(start, later);
    }
}

}  // namespace
