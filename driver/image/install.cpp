#include "image/install.h"

#include "image/entry_table.h"
#include "image/image_size.h"

namespace mcga {

uint16_t install(FarPtr request) {
    using namespace platform;
    const uint16_t magic = peek16(far_add(request, kRequestHostMagic));
    if (magic == kQuietHostMagic || magic == kHostMagicB) poke16(far_add(request, kRequestInfoWord), 2);

    const uint16_t resident = image_resident_paragraphs();
    const uint16_t load = load_segment();
    if (magic != kQuietHostMagic) {
        // A failed resize is not examined: the size is returned all the same.
        dos_resize(load, resident);
        dos_print(FarPtr{kBannerOffset, load});
    }

    poke16(far_add(request, kRequestInterfaceVersion), kInterfaceVersion);
    poke16(far_add(request, kRequestEntryTableOffset), kEntryTableOffset);
    poke16(far_add(request, kRequestEntryTableSegment), load);
    return resident;
}

}  // namespace mcga
