#pragma once

#include <openssl/evp.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {

// OpenSSL's digests, opened the first time a bundle's checksum is worked out rather than linked: the
// library's thousands of relocations cost every start, and only bundle downloads and packing use it. Get
// is null (logged once) when it cannot be opened; checksums then come out empty and match nothing.
struct CryptoLibrary {
#define CUPCAKE_CRYPTO_FUNCTIONS(X)                                                                    \
    X(EVP_Digest) X(EVP_DigestFinal_ex) X(EVP_DigestInit_ex) X(EVP_DigestUpdate) X(EVP_MD_CTX_free) \
    X(EVP_MD_CTX_new) X(EVP_sha256)
    CUPCAKE_LIBRARY_TABLE(CUPCAKE_CRYPTO_FUNCTIONS)

    static const CryptoLibrary* Get();
};

}  // namespace engine
