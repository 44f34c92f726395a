// The drawing of a call log as SVG: the log is replayed on the native build
// and each call becomes vector elements in world coordinates, placed through
// the mapping that was in force for it (clip window corner, zoom divisor,
// viewport origin), or, for what has no vector form here, the pixels the
// call changed as an embedded 1-bit PNG in device pixels.
//
//   lines and dashed lines   <line>/<path> strokes one device pixel wide
//   rectangles               <rect>: fill white, clear black, invert as difference
//   stroke text              one <path> of its strokes
//   bitmap text, images and  the changed pixels, a 1-bit PNG with transparent
//   everything else drawn    background, composited by difference (exact in
//                            either write mode)
//   the cursor               left out
//
// Drawing in XOR mode composites with mix-blend-mode: difference; the whole
// picture is one isolated group on black (or, with `paper`, inverted onto
// white). The document is 640x480 user units, one unit a device pixel.
#pragma once

#include <cstddef>
#include <string>

#include "lib/log/call_log.h"

namespace host {

std::string render_svg(const CallLog& log, size_t count, bool paper = false);

}  // namespace host
