#include "emu/decode86.h"

#include <cstdio>

namespace host::x86 {

namespace {

// Effective-address clocks of a ModRM memory operand, without the 2 a
// segment override adds: [bx+si] [bx+di] [bp+si] [bp+di] [si] [di] disp16
// [bx], then the same with a displacement.
constexpr uint8_t kEaNoDisp[8] = {7, 8, 8, 7, 5, 5, 6, 5};
constexpr uint8_t kEaDisp[8] = {11, 12, 12, 11, 9, 9, 9, 9};

bool memory(uint8_t modrm) { return (modrm >> 6) != 3; }

uint8_t modrm_bytes(uint8_t modrm) {
    const uint8_t mod = modrm >> 6, rm = modrm & 7;
    if (mod == 0) return rm == 6 ? 3 : 1;
    if (mod == 1) return 2;
    if (mod == 2) return 3;
    return 1;
}

const char* const kNot8086_60_6F[16] = {
    "PUSHA (186)",       "POPA (186)",          "BOUND (186)",         "ARPL (286)",
    "FS prefix (386)",   "GS prefix (386)",     "operand-size prefix (386)", "address-size prefix (386)",
    "PUSH imm16 (186)",  "IMUL r,rm,imm16 (186)", "PUSH imm8 (186)",   "IMUL r,rm,imm8 (186)",
    "INSB (186)",        "INSW (186)",          "OUTSB (186)",         "OUTSW (186)",
};

}  // namespace

std::string hex_bytes(const uint8_t* code, size_t n) {
    std::string out;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", code[i]);
        out += b;
    }
    return out;
}

Decoded decode(const uint8_t* code, size_t available) {
    Decoded d;
    size_t i = 0;
    unsigned prefix_clocks = 0;
    auto fail = [&](const std::string& why) {
        d.not_8086 = why;
        d.length = static_cast<uint8_t>(i < available ? i + 1 : available);
        return d;
    };
    for (;; ++i) {
        if (i >= available) return fail("no instruction in the readable bytes");
        const uint8_t b = code[i];
        if (b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E) d.segment_prefix = b;
        else if (b == 0xF2 || b == 0xF3) d.rep_prefix = b;
        else if (b == 0xF0) prefix_clocks += 2;  // LOCK
        else if (b >= 0x64 && b <= 0x67) return fail(kNot8086_60_6F[b - 0x60]);
        else break;
    }
    const uint8_t op = d.opcode = code[i++];
    // Operand bytes after the opcode: a ModRM (with its displacement) and
    // `imm` immediate bytes.
    bool has_modrm = false;
    uint8_t modrm = 0;
    unsigned imm = 0;
    unsigned clocks = 0;
    auto take_modrm = [&]() -> bool {
        if (i >= available) return false;
        modrm = code[i];
        has_modrm = true;
        return true;
    };
    auto ea = [&]() -> unsigned {
        const uint8_t mod = modrm >> 6, rm = modrm & 7;
        if (mod == 3) return 0;
        return (mod == 0 ? kEaNoDisp[rm] : kEaDisp[rm]) + (d.segment_prefix ? 2u : 0u);
    };
    // reg-or-memory clocks: `r` with a register operand, `m` + EA with memory.
    auto rm_clocks = [&](unsigned r, unsigned m) { return memory(modrm) ? m + ea() : r; };

    if (op < 0x40 && (op & 7) < 6) {
        // ADD OR ADC SBB AND SUB XOR CMP in their six forms.
        const bool cmp = (op >> 3) == 7;
        switch (op & 7) {
        case 0:
        case 1:
            if (!take_modrm()) return fail("truncated");
            clocks = rm_clocks(3, cmp ? 9 : 16);
            break;
        case 2:
        case 3:
            if (!take_modrm()) return fail("truncated");
            clocks = rm_clocks(3, 9);
            break;
        case 4: imm = 1; clocks = 4; break;
        default: imm = 2; clocks = 4; break;
        }
    } else if (op < 0x40) {
        switch (op) {
        case 0x06: case 0x0E: case 0x16: case 0x1E: clocks = 10; break;  // PUSH seg
        case 0x07: case 0x17: case 0x1F: clocks = 8; break;              // POP seg
        case 0x0F: return fail("two-byte opcode 0Fh (286 and later)");
        default: clocks = 4; break;  // DAA DAS AAA AAS
        }
    } else if (op < 0x50) {
        clocks = 2;  // INC/DEC r16
    } else if (op < 0x58) {
        if (op == 0x54) return fail("PUSH SP (the 8086 pushes the decremented SP)");
        clocks = 11;
    } else if (op < 0x60) {
        clocks = 8;
    } else if (op < 0x70) {
        return fail(kNot8086_60_6F[op - 0x60]);
    } else if (op < 0x80) {
        clocks = 4;
        d.taken = 12;
        d.conditional = true;
        imm = 1;
    } else {
        switch (op) {
        case 0x80: case 0x81: case 0x82: case 0x83: {
            if (!take_modrm()) return fail("truncated");
            const bool cmp = ((modrm >> 3) & 7) == 7;
            clocks = rm_clocks(4, cmp ? 10 : 17);
            imm = op == 0x81 ? 2 : 1;
            break;
        }
        case 0x84: case 0x85:
            if (!take_modrm()) return fail("truncated");
            clocks = rm_clocks(3, 9);
            break;
        case 0x86: case 0x87:
            if (!take_modrm()) return fail("truncated");
            clocks = rm_clocks(4, 17);
            break;
        case 0x88: case 0x89: case 0x8C:
            if (!take_modrm()) return fail("truncated");
            clocks = rm_clocks(2, 9);
            break;
        case 0x8A: case 0x8B: case 0x8E:
            if (!take_modrm()) return fail("truncated");
            clocks = rm_clocks(2, 8);
            break;
        case 0x8D:
            if (!take_modrm()) return fail("truncated");
            clocks = 2 + ea() - (d.segment_prefix ? 2 : 0);
            break;
        case 0x8F:
            if (!take_modrm()) return fail("truncated");
            clocks = rm_clocks(8, 17);
            break;
        case 0x90: clocks = 3; break;
        case 0x98: clocks = 2; break;
        case 0x99: clocks = 5; break;
        case 0x9A: clocks = 28; imm = 4; break;
        case 0x9B: clocks = 3; break;
        case 0x9C: clocks = 10; break;
        case 0x9D: clocks = 8; break;
        case 0x9E: case 0x9F: clocks = 4; break;
        case 0xA0: case 0xA1: case 0xA2: case 0xA3:
            clocks = 10 + (d.segment_prefix ? 2 : 0);
            imm = 2;
            break;
        case 0xA4: case 0xA5: case 0xA6: case 0xA7:
        case 0xAA: case 0xAB: case 0xAC: case 0xAD: case 0xAE: case 0xAF: {
            d.string_op = true;
            // plain, then the clocks a repetition under REP
            static const uint8_t plain[12] = {18, 18, 22, 22, 0, 0, 11, 11, 12, 12, 15, 15};
            static const uint8_t rep[12] = {17, 17, 22, 22, 0, 0, 10, 10, 13, 13, 15, 15};
            if (d.rep_prefix) {
                if (d.segment_prefix)
                    return fail("segment override on a REP string instruction (the 8086 loses it on an interrupt)");
                clocks = 9;
                d.per_rep = rep[op - 0xA4];
            } else {
                clocks = plain[op - 0xA4];
            }
            break;
        }
        case 0xA8: clocks = 4; imm = 1; break;
        case 0xA9: clocks = 4; imm = 2; break;
        case 0xC0: case 0xC1: return fail("shift or rotate by an immediate count (186)");
        case 0xC2: clocks = 20; imm = 2; break;
        case 0xC3: clocks = 16; break;
        case 0xC4: case 0xC5:
            if (!take_modrm()) return fail("truncated");
            clocks = 16 + ea();
            break;
        case 0xC6: case 0xC7:
            if (!take_modrm()) return fail("truncated");
            clocks = rm_clocks(4, 10);
            imm = op == 0xC7 ? 2 : 1;
            break;
        case 0xC8: return fail("ENTER (186)");
        case 0xC9: return fail("LEAVE (186)");
        case 0xCA: clocks = 25; imm = 2; break;
        case 0xCB: clocks = 26; break;
        case 0xCC: clocks = 52; break;
        case 0xCD: clocks = 51; imm = 1; break;
        case 0xCE: clocks = 4; break;
        case 0xCF: clocks = 24; break;
        case 0xD0: case 0xD1:
            if (!take_modrm()) return fail("truncated");
            clocks = rm_clocks(2, 15);
            break;
        case 0xD2: case 0xD3:
            if (!take_modrm()) return fail("truncated");
            clocks = rm_clocks(8, 20);
            d.per_bit = 4;
            d.shift_by_cl = true;
            break;
        case 0xD4: clocks = 83; imm = 1; break;
        case 0xD5: clocks = 60; imm = 1; break;
        case 0xD6: clocks = 4; break;  // SALC, undocumented but the same on every x86
        case 0xD7: clocks = 11; break;
        case 0xD8: case 0xD9: case 0xDA: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF:
            return fail("coprocessor instruction (needs an 8087)");
        case 0xE0: clocks = 5; d.taken = 14; d.conditional = true; imm = 1; break;  // LOOPNZ 19/5
        case 0xE1: clocks = 6; d.taken = 12; d.conditional = true; imm = 1; break;  // LOOPZ 18/6
        case 0xE2: clocks = 5; d.taken = 12; d.conditional = true; imm = 1; break;  // LOOP 17/5
        case 0xE3: clocks = 6; d.taken = 12; d.conditional = true; imm = 1; break;  // JCXZ 18/6
        case 0xE4: case 0xE5: case 0xE6: case 0xE7: clocks = 10; imm = 1; break;
        case 0xE8: clocks = 19; imm = 2; break;
        case 0xE9: clocks = 15; imm = 2; break;
        case 0xEA: clocks = 15; imm = 4; break;
        case 0xEB: clocks = 15; imm = 1; break;
        case 0xEC: case 0xED: case 0xEE: case 0xEF: clocks = 8; break;
        case 0xF1: return fail("undefined opcode F1h");
        case 0xF4: case 0xF5: clocks = 2; break;
        case 0xF6: case 0xF7: {
            if (!take_modrm()) return fail("truncated");
            const bool word = op == 0xF7;
            switch ((modrm >> 3) & 7) {
            case 0: case 1: clocks = rm_clocks(5, 11); imm = word ? 2 : 1; break;  // TEST imm
            case 2: case 3: clocks = rm_clocks(3, 16); break;                        // NOT NEG
            case 4: clocks = word ? rm_clocks(126, 132) : rm_clocks(74, 80); break;  // MUL 118-133 / 70-77
            case 5: clocks = word ? rm_clocks(141, 147) : rm_clocks(89, 95); break;  // IMUL 128-154 / 80-98
            case 6: clocks = word ? rm_clocks(153, 159) : rm_clocks(85, 91); break;  // DIV 144-162 / 80-90
            default: clocks = word ? rm_clocks(175, 181) : rm_clocks(107, 113); break;  // IDIV 165-184 / 101-112
            }
            break;
        }
        case 0xF8: case 0xF9: case 0xFA: case 0xFB: case 0xFC: case 0xFD: clocks = 2; break;
        case 0xFE:
            if (!take_modrm()) return fail("truncated");
            if (((modrm >> 3) & 7) > 1) return fail("undefined form of opcode FEh");
            clocks = rm_clocks(3, 15);
            break;
        case 0xFF:
            if (!take_modrm()) return fail("truncated");
            switch ((modrm >> 3) & 7) {
            case 0: case 1: clocks = rm_clocks(3, 15); break;
            case 2: clocks = rm_clocks(16, 21); break;
            case 3: clocks = 37 + ea(); break;
            case 4: clocks = rm_clocks(11, 18); break;
            case 5: clocks = 24 + ea(); break;
            case 6: clocks = rm_clocks(11, 16); break;
            default: return fail("undefined form of opcode FFh");
            }
            break;
        default:
            if (op >= 0x91 && op <= 0x97) clocks = 3;                 // XCHG AX,r16
            else if (op >= 0xB0 && op <= 0xB7) { clocks = 4; imm = 1; }  // MOV r8,imm8
            else if (op >= 0xB8 && op <= 0xBF) { clocks = 4; imm = 2; }  // MOV r16,imm16
            else return fail("undefined opcode");
        }
    }
    size_t length = i + (has_modrm ? modrm_bytes(modrm) : 0) + imm;
    if (length > available) return fail("truncated");
    d.length = static_cast<uint8_t>(length);
    d.base = static_cast<uint16_t>(clocks + prefix_clocks);
    return d;
}

}  // namespace host::x86
