#pragma once

#include <functional>

// What the map's content version check asks of the bundle cache: whether each bundle (and the older
// premium reference) is cached, and a way to empty the cache. The bundle service fills it in; until then
// nothing is cached and clearing does nothing.
struct BundleCacheAnswers {
    std::function<bool()> m2m3Cached = [] { return false; };
    std::function<bool()> m4m5Cached = [] { return false; };
    std::function<bool()> referenceCached = [] { return false; };
    std::function<void()> clearCache = [] {};
};
