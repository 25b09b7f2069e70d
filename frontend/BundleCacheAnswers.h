#pragma once

#include <functional>

#include "frontend/BundleSettings.h"
#include "frontend/LoadScenes.h"

// What the map's content version check asks of the bundle cache: whether each bundle (and the older
// premium reference) is cached, and a way to empty the cache. Tests replace the answers.
struct BundleCacheAnswers {
    // The premium reference of an older content version: never in this version's cache.
    static constexpr const char* kReferenceHash = "6120000000000000000000000000000a";

    std::function<bool()> m2m3Cached = [] { return LoadScenes::IsCached(BundleSettings::kWorlds2And3); };
    std::function<bool()> m4m5Cached = [] { return LoadScenes::IsCached(BundleSettings::kWorld4); };
    std::function<bool()> referenceCached = [] {
        return LoadScenes::IsCached(BundleSettings::kWorlds2And3, kReferenceHash);
    };
    std::function<void()> clearCache = [] { LoadScenes::ClearCache(); };
};
