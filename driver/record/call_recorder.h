// The recording image's log of every entry call (built with MCGA_RECORD
// only; the plain image and the native build have none of it).
//
// The dispatcher calls record_call_start before the entry runs, so the bytes
// a far pointer refers to are logged as the entry found them, and
// record_call_end after it, with the result and the out-parameters as the
// entry left them. Records go to MCGA640.LOG in the host's current
// directory through a log buffer that the driver takes from DOS when it
// takes its other blocks and gives back with them; the buffer is written
// out when it is full and at leave_graphics and release_memory. Any failing
// DOS file call stops recording for good: drawing goes on as before.
#pragma once

#include <stdint.h>

#include "image/dispatch.h"

namespace mcga {

void record_call_start(uint16_t entry, EntryArgs args);
void record_call_end(uint16_t entry, EntryArgs args, uint32_t result);

}  // namespace mcga
