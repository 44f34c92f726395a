// A decoder of single 8086 instructions, for the emulator's strict 8086
// mode and its clock estimate: the length, what the 8086 lacks or runs
// differently, and the published clock count of the instruction.
//
// Clocks are the 8086's base clocks plus the effective-address time; the
// prefetch queue, wait states and the 4 clocks a word at an odd address
// costs are left out. Where the 8086 takes a range (MUL, DIV, IMUL, IDIV)
// the middle of the range is taken. What depends on the run (a jump taken
// or not, the REP count, the shift count in CL) is given as separate parts
// for the caller to combine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host::x86 {

struct Decoded {
    uint8_t length = 1;          // bytes, prefixes included
    uint8_t opcode = 0;          // the byte after the prefixes
    uint8_t segment_prefix = 0;  // 0x26, 0x2E, 0x36, 0x3E or 0
    uint8_t rep_prefix = 0;      // 0xF2, 0xF3 or 0
    // Why the 8086 cannot run it as a 386 does; empty when it can.
    std::string not_8086;
    // A shift or rotate by CL (D2/D3): the 8086 does not cut the count to
    // five bits, so a count above 31 runs differently.
    bool shift_by_cl = false;
    // A string instruction (MOVS, CMPS, STOS, LODS, SCAS).
    bool string_op = false;
    // Clocks: `base` always; a conditional jump or LOOP adds `taken` more
    // when it jumps; a REP string instruction costs `base` + `per_rep`
    // a repetition; a shift by CL costs `base` + `per_bit` a bit of count.
    uint16_t base = 0;
    uint16_t taken = 0;
    uint16_t per_rep = 0;
    uint16_t per_bit = 0;
    bool conditional = false;  // Jcc, JCXZ, LOOP, LOOPZ, LOOPNZ
};

// Decodes the instruction at `code` (`available` bytes readable there; a
// longer instruction is reported as not decodable in `not_8086`).
Decoded decode(const uint8_t* code, size_t available);

// "66 89 C8": the instruction's bytes in hex.
std::string hex_bytes(const uint8_t* code, size_t n);

}  // namespace host::x86
