/*
 * Opens libcurl on the first Get; later calls return that result, even null.
 */
#include "engine/platform/CurlLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {

const CurlLibrary* CurlLibrary::Get() {
    static const CurlLibrary* library = OpenTable<CurlLibrary>("libcurl.so.4", "network: libcurl");
    return library;
}

}  // namespace engine
