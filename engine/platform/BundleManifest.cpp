/*
 * Reads and writes the JSON that describes bundles, either a whole manifest or a single entry.
 * Parse and ParseEntry both pass entries through EntryFrom, so the same field rules hold for the
 * server's manifest and for an entry stored alone. Dump and DumpEntry share EntryJson in the same
 * way. Malformed input gives an empty result and a message that names the place, not an exception.
 */
#include "engine/platform/BundleManifest.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Uppercase digits are refused because digests are compared as plain text.
bool IsHex(const std::string& s, std::size_t length) {
    return s.size() == length &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<BundleManifest::Entry> EntryFrom(const nlohmann::json& j, const std::string& where,
                                                std::string* error) {
    auto fail = [&](const std::string& message) -> std::optional<BundleManifest::Entry> {
        if (error) *error = where + ": " + message;
        return std::nullopt;
    };
    if (!j.is_object()) return fail("expected an object");
    BundleManifest::Entry e;
    if (!j.contains("name") || !j["name"].is_string()) return fail("name: expected a text");
    e.name = j["name"].get<std::string>();
    if (!BundleManifest::ValidName(e.name)) return fail("name: expected letters, digits, '_' or '-'");
    // Holds for non-negative whole numbers only: -1, 4.5 and 4.0 are all refused.
    if (!j.contains("size") || !j["size"].is_number_unsigned()) return fail("size: expected a whole number");
    e.size = j["size"].get<std::uint64_t>();
    if (!j.contains("sha256") || !j["sha256"].is_string() || !IsHex(j["sha256"].get<std::string>(), 64))
        return fail("sha256: expected 64 lowercase hexadecimal digits");
    e.sha256 = j["sha256"].get<std::string>();
    // The hash is always derived from the digest. The field may be left out of the JSON, but if
    // present it must equal these 32 digits; a value of another type compares unequal and is
    // refused.
    e.hash = e.sha256.substr(0, 32);
    if (j.contains("hash") && j["hash"] != e.hash) return fail("hash: expected the first half of sha256");
    return e;
}

// The ordered type keeps the fields in this order, where the plain one would sort them by key.
nlohmann::ordered_json EntryJson(const BundleManifest::Entry& e) {
    return {{"name", e.name}, {"size", e.size}, {"sha256", e.sha256}, {"hash", e.hash}};
}

}  // namespace

// Allows 1 to 64 ASCII characters. As dots and slashes are excluded, a name can't climb out of a
// folder, nor equal a cache file or folder with an ending such as ".part" or ".old".
bool BundleManifest::ValidName(const std::string& name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// The pointer leads into bundles, so a later Put may leave it dangling when the list grows.
const BundleManifest::Entry* BundleManifest::Find(const std::string& name) const {
    for (const auto& e : bundles)
        if (e.name == name) return &e;
    return nullptr;
}

// A replaced entry keeps its place in the list. The entry's fields aren't checked here.
void BundleManifest::Put(Entry entry) {
    for (auto& e : bundles)
        if (e.name == entry.name) {
            e = std::move(entry);
            return;
        }
    bundles.push_back(std::move(entry));
}

std::optional<BundleManifest> BundleManifest::Parse(const std::string& text, std::string* error) {
    // The false turns exceptions off; broken text comes back as a discarded value, tested below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto fail = [&](const std::string& message) -> std::optional<BundleManifest> {
        if (error) *error = "manifest: " + message;
        return std::nullopt;
    };
    if (j.is_discarded() || !j.is_object()) return fail("expected a JSON object");
    BundleManifest m;
    if (!j.contains("version") || !j["version"].is_string()) return fail("version: expected a text");
    m.version = j["version"].get<std::string>();
    if (!j.contains("bundles") || !j["bundles"].is_array()) return fail("bundles: expected a list");
    for (std::size_t i = 0; i < j["bundles"].size(); ++i) {
        // The index goes into the message, as in "manifest: bundles[2]: size: expected a whole
        // number". One bad entry refuses the whole manifest.
        auto e = EntryFrom(j["bundles"][i], "manifest: bundles[" + std::to_string(i) + "]", error);
        if (!e) return std::nullopt;
        // Looks through the entries accepted so far, which makes names unique in a parsed
        // manifest.
        if (m.Find(e->name)) return fail("bundles: \"" + e->name + "\" listed twice");
        m.bundles.push_back(std::move(*e));
    }
    return m;
}

std::optional<BundleManifest::Entry> BundleManifest::ParseEntry(const std::string& text, std::string* error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "bundle entry: expected JSON";
        return std::nullopt;
    }
    return EntryFrom(j, "bundle entry", error);
}

std::string BundleManifest::Dump() const {
    nlohmann::ordered_json j;
    j["version"] = version;
    j["bundles"] = nlohmann::ordered_json::array();
    for (const auto& e : bundles) j["bundles"].push_back(EntryJson(e));
    return j.dump(2) + "\n";
}

std::string BundleManifest::DumpEntry(const Entry& entry) { return EntryJson(entry).dump(2) + "\n"; }

}  // namespace engine
