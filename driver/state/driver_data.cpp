// The real-mode image holds the one instance of the driver's data; its
// load-time values are constant-initialised into the image. The native build
// gives each PC model its own instance instead.
#include "state/driver_state.h"

#if defined(MCGA_REALMODE)
namespace mcga {
constinit DriverData g_driver_data{};
}
#endif
