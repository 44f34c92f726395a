// The drawing of a call log as SVG: the log is replayed on the native build
// and each call becomes vector shapes in world coordinates, placed through
// the mapping that was in force for it (clip window corner, zoom divisor,
// viewport origin), or, for what has no vector form here, the pixels the
// call changed as an embedded 1-bit PNG in device pixels.
//
//   lines, dashed lines,     bands one device pixel thick between the centres
//   buses, stroke text       of the pixels the driver maps their cut ends to,
//                            a dash a band
//   rectangles               whole pixels: fill white, clear black, invert
//                            toggles
//   wide lines               the driver's own band corners: four lines, a
//                            rectangle or a polygon, round ends as discs
//   circles, obrounds        discs and rounded rings one pixel wide, outline
//                            or filled
//   thick arcs               the annular sector
//   bitmap text, images,     the pixels the call changed, a 1-bit PNG with a
//   pixel lists, dot grids,  transparent background that toggles them
//   regions, the rest        (exact in either write mode)
//   the cursor               left out
//
// Consecutive shapes painted alike (set, toggled or cleared, through one
// mapping) are one <path> with a subpath a shape, every subpath wound the
// same way: filled nonzero a run is the union of its shapes, filled evenodd
// their exclusive or, which is what toggling them one after another leaves.
// A run breaks where the way of painting or the mapping changes and at every
// embedded picture, so that order holds where it matters. A toggled run that
// turns ink off composites with mix-blend-mode: difference, cut to the 8x8
// tiles of the pixels it changed (the renderer blends only there); one that
// only turns pixels on is painted as it is. The whole picture is one isolated
// group on black (or, with `paper`, inverted onto white). The document is
// 640x480 user units, one unit a device pixel, with crisp edges: at that
// size a pixel is set or not as on the screen.
#pragma once

#include <cstddef>
#include <string>

#include "lib/log/call_log.h"

namespace host {

std::string render_svg(const CallLog& log, size_t count, bool paper = false);

}  // namespace host
