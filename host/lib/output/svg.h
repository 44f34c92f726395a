// The drawing of a call log as SVG: the log is replayed on the native build
// and each call becomes vector shapes in world coordinates, placed through
// the mapping that was in force for it (clip window corner, zoom divisor,
// viewport origin), or, for what has no vector form here, the pixels the
// call changed as an embedded 1-bit PNG in device pixels.
//
//   lines, buses,            bands one device pixel thick between the centres
//   stroke text              of the pixels the driver maps their cut ends to
//   dashed lines             the same as dashed strokes
//   rectangles               whole pixels: fill white, clear black, invert
//                            toggles
//   wide lines               the driver's own band corners: four lines, a
//                            rectangle or a polygon, round ends as discs
//   circles, obrounds        discs and rounded rings one pixel wide, outline
//                            or filled (a disc toggled without its centre
//                            row, which the driver draws twice)
//   thick arcs               the annular sector
//   bitmap text, images,     the pixels the call changed, a 1-bit PNG with a
//   pixel lists, dot grids,  transparent background that toggles them
//   regions, the rest        (exact in either write mode)
//   the cursor               left out
//
// Consecutive shapes painted alike (set, toggled or cleared, through one
// mapping) form a run, drawn as few <path>s with a subpath a shape: a shape
// joins the first path of the run none of whose shapes reaches a tile of
// 8x8 pixels it reaches (the renderer fills subpaths that cross a little
// differently from each alone). Within a run the order of shapes does not
// matter: set or cleared their union, toggled their exclusive or, is the
// same in any order. A run ends where the way of painting or the mapping
// changes, so that order holds where it matters: an XOR run after an OR one
// toggles the ink under it. The paths of a toggled run that turned ink off,
// or whose shapes meet, composite with mix-blend-mode: difference, each cut
// to the tiles of the pixels the run changed that it reaches (the renderer
// blends only there); a toggled run that only set pixels is painted as it
// is. The whole picture is one isolated group on black (or, with `paper`,
// inverted onto white). The document is 640x480 user units, one unit a
// device pixel, with crisp edges: at that size a pixel is set or not as on
// the screen.
#pragma once

#include <cstddef>
#include <string>

#include "lib/log/call_log.h"

namespace host {

std::string render_svg(const CallLog& log, size_t count, bool paper = false);

}  // namespace host
