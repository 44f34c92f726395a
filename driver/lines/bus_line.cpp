#include "lines/bus_line.h"

#include "image/entry_routines.h"
#include "lines/line_entries.h"
#include "state/driver_state.h"
#include "state/state_entries.h"

namespace mcga {

namespace {

// BusOffsetTable: the side strokes of lines that are neither vertical nor
// horizontal, for step k = 1 (divisor 1) and k = 2 (divisor 2), world
// units. A row is stroke 1 start x, y, end x, y, then stroke 2 start x, y,
// end x, y; start offsets go to the bus's start, end offsets to its end.
// Steep and shallow side strokes are the centre stroke moved by k across
// the line; diagonal ones lie on the two neighbouring diagonals.
enum DirectionClass : uint8_t { kSteep, kShallow, kDiagonalOpposite, kDiagonalSame };

struct BusOffsetRow {
    int8_t at[8];
};

constexpr BusOffsetRow kBusOffsetTable[8] = {
    {{-1, 0, -1, 0, +1, 0, +1, 0}},   // k = 1: steep
    {{0, -1, 0, -1, 0, +1, 0, +1}},   // shallow
    {{-1, 0, 0, -1, 0, +1, +1, 0}},   // diagonal, dx and dy of opposite signs
    {{0, -1, +1, 0, -1, 0, 0, +1}},   // diagonal, same sign
    {{-2, 0, -2, 0, +2, 0, +2, 0}},   // k = 2: steep
    {{0, -2, 0, -2, 0, +2, 0, +2}},   // shallow
    {{-2, 0, 0, -2, 0, +2, +2, 0}},   // diagonal, opposite signs
    {{0, -2, +2, 0, -2, 0, 0, +2}},   // diagonal, same sign
};

uint16_t magnitude(int16_t v) { return v < 0 ? static_cast<uint16_t>(-static_cast<uint16_t>(v)) : static_cast<uint16_t>(v); }

int16_t add(int16_t v, int8_t d) { return static_cast<int16_t>(v + d); }

}  // namespace

void bus_line_rel(int16_t dx, int16_t dy) {
    const DriverState& s = drv();
    const uint16_t z = s.zoom;
    // Coarser than 2 a bus is one solid line. The divisor is compared as
    // the unsigned value it is, so the rare divisors of 32768 and more are
    // coarse too.
    if (z > 2) {
        line_rel(dx, dy);
        return;
    }
    const int16_t x = s.current_x, y = s.current_y;
    const int16_t zz = static_cast<int16_t>(z);
    if (dx == 0 || dy == 0) {
        // Vertical (including the single point) side strokes z across in x,
        // horizontal ones in y; the second side stroke runs backwards.
        const int16_t sx = dx == 0 ? zz : int16_t{0}, sy = dx == 0 ? int16_t{0} : zz;
        move_rel(static_cast<int16_t>(-sx), static_cast<int16_t>(-sy));
        line_rel(dx, dy);
        move_rel(static_cast<int16_t>(2 * sx), static_cast<int16_t>(2 * sy));
        line_rel(static_cast<int16_t>(-dx), static_cast<int16_t>(-dy));
        move_rel(static_cast<int16_t>(-sx), static_cast<int16_t>(-sy));
        line_rel(dx, dy);
        return;
    }
    const uint16_t ax = magnitude(dx), ay = magnitude(dy);
    const DirectionClass c = ax < ay ? kSteep : ax > ay ? kShallow : (dx < 0) != (dy < 0) ? kDiagonalOpposite : kDiagonalSame;
    const BusOffsetRow& o = kBusOffsetTable[(z == 1 ? 0 : 4) + c];
    const int16_t ex = static_cast<int16_t>(x + dx), ey = static_cast<int16_t>(y + dy);
    line(add(x, o.at[0]), add(y, o.at[1]), add(ex, o.at[2]), add(ey, o.at[3]));
    line(add(x, o.at[4]), add(y, o.at[5]), add(ex, o.at[6]), add(ey, o.at[7]));
    line(x, y, ex, ey);
}

void bus_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    move_to(x1, y1);
    bus_line_rel(static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1));
}

uint32_t entry_bus_line(EntryArgs a) {
    bus_line(arg_i16(a, 0), arg_i16(a, 1), arg_i16(a, 2), arg_i16(a, 3));
    return 0;
}

uint32_t entry_bus_line_rel(EntryArgs a) {
    bus_line_rel(arg_i16(a, 0), arg_i16(a, 1));
    return 0;
}

}  // namespace mcga
