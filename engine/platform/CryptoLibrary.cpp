/*
 * Opens libcrypto on the first Get and keeps the result, failure included.
 */
#include "engine/platform/CryptoLibrary.h"

namespace engine {

const CryptoLibrary* CryptoLibrary::Get() {
    static const CryptoLibrary* library = OpenTable<CryptoLibrary>("libcrypto.so.3", "bundles: OpenSSL");
    return library;
}

}  // namespace engine
