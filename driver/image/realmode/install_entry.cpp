// The install routine as enter_driver calls it: the argument words of the
// host's far call (one far pointer to the RequestBlock), result in AX.
#include "image/dispatch.h"
#include "image/install.h"

extern "C" uint32_t mcga_install_entry(mcga::EntryArgs args) { return mcga::install(mcga::arg_far(args, 0)); }
