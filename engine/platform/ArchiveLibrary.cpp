/*
 * Opens libarchive on the first Get; later calls return the same pointer, null included.
 */
#include "engine/platform/ArchiveLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {

const ArchiveLibrary* ArchiveLibrary::Get() {
    static const ArchiveLibrary* library = OpenTable<ArchiveLibrary>("libarchive.so.13", "bundles: libarchive");
    return library;
}

}  // namespace engine
