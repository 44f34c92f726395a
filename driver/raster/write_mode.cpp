/*
 * Instantiates the primitives once per write operation and gathers them in two constant tables.
 * Setting the mode points the driver state at one table, and drawing code then calls through
 * raster().
 */
#include "raster/write_mode.h"

#include "image/entry_routines.h"
#include "raster/dot_raster.h"
#include "raster/glyph_raster.h"
#include "raster/image_raster.h"
#include "raster/line_raster.h"
#include "raster/point.h"
#include "raster/point_set.h"
#include "raster/rect_raster.h"

namespace mcga {

namespace {
template <class Write>
constexpr RasterOps make_raster_ops() {
    // Members start null, so a primitive added to RasterOps must also be assigned here.
    RasterOps ops{};
    ops.point = &point_raster<Write>;
    ops.solid_line = &solid_line_raster<Write>;
    ops.dashed_line = &dashed_line_raster<Write>;
    ops.fill_rect = &fill_rect_raster<Write>;
    ops.glyph = &glyph_raster<Write>;
    ops.dot_grid = &dot_grid_raster<Write>;
    ops.image_rows = &image_rows_raster<Write>;
    ops.point_set = &point_set_raster<Write>;
    return ops;
}
}  // namespace

const RasterOps kOrRasterOps = make_raster_ops<OrWrite>();
const RasterOps kXorRasterOps = make_raster_ops<XorWrite>();

void set_write_mode(WriteMode mode) {
    // Mode and table pointer change as a pair; an interrupt between the two stores could see one
    // mode with the other's table.
    platform::interrupts_off();
    DriverState& s = drv();
    s.write_mode = mode;
    s.raster = mode == WriteMode::Xor ? &kXorRasterOps : &kOrRasterOps;
    platform::interrupts_on();
}

// Entries 46 and 48 are the same routine.
uint32_t entry_set_xor_mode(EntryArgs) { set_write_mode(WriteMode::Xor); return 0; }
uint32_t entry_set_or_mode(EntryArgs) { set_write_mode(WriteMode::Or); return 0; }

}  // namespace mcga
