#include "raster/write_mode.h"

#include "raster/point.h"

namespace mcga {

namespace {
template <class Write>
constexpr RasterOps make_raster_ops() {
    RasterOps ops{};
    ops.point = &point_raster<Write>;
    return ops;
}
}  // namespace

const RasterOps kOrRasterOps = make_raster_ops<OrWrite>();
const RasterOps kXorRasterOps = make_raster_ops<XorWrite>();

void set_write_mode(WriteMode mode) {
    platform::interrupts_off();
    DriverState& s = drv();
    s.write_mode = mode;
    s.raster = mode == WriteMode::Xor ? &kXorRasterOps : &kOrRasterOps;
    platform::interrupts_on();
}

}  // namespace mcga
