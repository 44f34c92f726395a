// The banner printed at install: 77 printable characters, then CR, LF and
// the '$' that ends a DOS string, 80 bytes in all.
#pragma once

namespace mcga {

inline constexpr char kBanner[] =
    "mcga640 - display driver for 640x480 two-colour graphics, mode 11h (8086+)   "
    "\r\n$";
static_assert(sizeof(kBanner) - 1 == 80, "the banner keeps the image offsets after it");

// NUL-terminated; the image header points at it.
inline constexpr char kDescription[] = "PS/2 MCGA Graphics Adapter 640x480 B&W";
inline constexpr char kVersionText[] = "   V4.02   12-FEB-91\r\n";

}  // namespace mcga

namespace mcga {
inline constexpr bool banner_well_formed() {
    for (int i = 0; i < 77; ++i)
        if (kBanner[i] < 0x20 || kBanner[i] > 0x7E || kBanner[i] == '$') return false;
    return kBanner[77] == '\r' && kBanner[78] == '\n' && kBanner[79] == '$';
}
static_assert(banner_well_formed(), "77 printable characters without '$', then CR LF '$'");
}  // namespace mcga
