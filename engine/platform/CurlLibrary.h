#pragma once

#include <curl/curl.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {

// libcurl, opened the first time something goes on the network rather than linked: it brings two dozen
// libraries of its own, which a start that never downloads need not load. Get is null (logged once) when
// the library cannot be opened; callers then fail as on a network error.
struct CurlLibrary {
#define CUPCAKE_CURL_FUNCTIONS(X)                                                                      \
    X(curl_global_init) X(curl_global_cleanup) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) \
    X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_multi_init) X(curl_multi_cleanup)                 \
    X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read)   \
    X(curl_slist_append) X(curl_slist_free_all)
    CUPCAKE_LIBRARY_TABLE(CUPCAKE_CURL_FUNCTIONS)

    static const CurlLibrary* Get();
};

}  // namespace engine
