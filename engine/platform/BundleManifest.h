#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What the content server says it holds for one content version: each bundle's name, its exact size and
// sha-256, and a short version hash (the first 32 hexadecimal digits of the sha-256) for cache checks.
struct BundleManifest {
    struct Entry {
        std::string name;
        std::uint64_t size = 0;
        std::string sha256;  // 64 lowercase hexadecimal digits
        std::string hash;    // 32 lowercase hexadecimal digits
    };

    std::string version;
    std::vector<Entry> bundles;

    const Entry* Find(const std::string& name) const;
    // Adds the entry or replaces the one of the same name.
    void Put(Entry entry);

    // A manifest that lacks a field, or whose names or digests are malformed, gives nothing and a message.
    static std::optional<BundleManifest> Parse(const std::string& text, std::string* error);
    static std::optional<Entry> ParseEntry(const std::string& text, std::string* error);
    std::string Dump() const;
    static std::string DumpEntry(const Entry& entry);

    // Bundle names are file names in the cache and on the server: letters, digits, '_' and '-' only.
    static bool ValidName(const std::string& name);
};

}  // namespace engine
