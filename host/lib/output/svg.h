// The drawing of a call log as SVG: the log is replayed on the native build
// and each call becomes vector elements in world coordinates, placed through
// the mapping that was in force for it (clip window corner, zoom divisor,
// viewport origin), or, for what has no vector form here, the pixels the
// call changed as an embedded 1-bit PNG in device pixels.
//
//   lines, dashed lines,     strokes one device pixel wide between the centres
//   buses, stroke text       of the pixels the driver maps their cut ends to
//   rectangles               <rect> on whole pixels: fill white, clear black,
//                            invert by difference
//   wide lines               the driver's own band corners: four lines, a
//                            rectangle or a polygon, round ends as circles
//   circles, obrounds        <circle> and rounded <rect>, outline or filled
//   thick arcs               one <path> of the annular sector
//   bitmap text, images,     the pixels the call changed, a 1-bit PNG with a
//   pixel lists, dot grids,  transparent background composited by difference
//   regions, the rest        (exact in either write mode)
//   the cursor               left out
//
// Drawing in XOR mode composites with mix-blend-mode: difference, each
// stroke the driver draws apart an element of its own; the whole picture is
// one isolated group on black (or, with `paper`, inverted onto white). The
// document is 640x480 user units, one unit a device pixel, with crisp edges:
// at that size a pixel is set or not as on the screen.
#pragma once

#include <cstddef>
#include <string>

#include "lib/log/call_log.h"

namespace host {

std::string render_svg(const CallLog& log, size_t count, bool paper = false);

}  // namespace host
