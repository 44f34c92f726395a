// Glyph programs as lists of pen operations for the stroke text tests:
// decoded from the font's bytes, parsed from "D 1,-1; M 8,0" text, shown
// back as such text.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "text/stroke_font.h"

namespace stroke_program {

using mcga::PenOp;

struct Op {
    bool down;
    int dx, dy;
    bool operator==(const Op&) const = default;
};

// The operations of a program up to its terminating 00 00 (which is not
// part of the result); fails the test when none turns up within 64.
inline std::vector<Op> decode(const PenOp* p) {
    std::vector<Op> out;
    for (int i = 0; i < 64; ++i, ++p) {
        if (mcga::pen_is_end(*p)) return out;
        out.push_back({mcga::pen_is_down(*p), mcga::pen_dx(*p), mcga::pen_dy(*p)});
    }
    ADD_FAILURE() << "program not terminated within 64 operations";
    return out;
}

// "D 1,-1; M 8,0" as operations.
inline std::vector<Op> parse(const std::string& text) {
    std::vector<Op> out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        std::istringstream f(item);
        char kind = 0, comma = 0;
        int dx = 0, dy = 0;
        f >> kind >> dx >> comma >> dy;
        out.push_back({kind == 'D', dx, dy});
    }
    return out;
}

inline std::string show(const std::vector<Op>& ops) {
    std::string s;
    for (const Op& o : ops)
        s += (s.empty() ? "" : "; ") + std::string(o.down ? "D " : "M ") + std::to_string(o.dx) + "," +
             std::to_string(o.dy);
    return s;
}

}  // namespace stroke_program
