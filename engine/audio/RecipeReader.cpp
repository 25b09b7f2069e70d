/*
 * Checks one JSON object of a sound recipe and hands out its fields as typed values. The
 * constructor refuses unknown keys; after that a getter returns its fallback for a missing field
 * and otherwise tests the type and, for numbers, the range. Fail and Where put the path of the
 * object in front of the message, so that the recipe's writer can find the spot.
 */
#include "engine/audio/RecipeReader.h"

#include <cmath>

namespace engine {

std::string JoinField(const std::string& where, const std::string& key) {
    if (where.empty()) return key;
    // An index joins without a dot: "parts" and "[2]" give "parts[2]".
    if (!key.empty() && key.front() == '[') return where + key;
    return where + "." + key;
}

std::string Shown(const nlohmann::json& value) {
    std::string text = value.dump();
    // 37 bytes and three dots make 40, the same limit as the test.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// Keeps a reference to the object, not a copy, so the JSON must outlive the reader.
RecipeReader::RecipeReader(const nlohmann::json& object, std::string where,
                           std::initializer_list<const char*> allowed)
    : object_(object), where_(std::move(where)) {
    if (!object_.is_object())
        throw RecipeError((where_.empty() ? std::string("recipe") : where_) + ": expected an object, not " +
                          Shown(object_));
    for (const auto& item : object_.items()) {
        bool known = false;
        for (const char* key : allowed) known = known || item.key() == key;
        if (known) continue;
        std::string list;
        for (const char* key : allowed) list += (list.empty() ? "" : ", ") + std::string(key);
        throw RecipeError(Where(item.key()) + ": unknown field (expected one of: " + list + ")");
    }
}

const nlohmann::json* RecipeReader::Find(const char* key) const {
    // The pointer leads into the caller's JSON and is good only while that object is neither
    // changed nor destroyed.
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

std::string RecipeReader::Where(const std::string& key) const {
    return JoinField(where_, key);
}

void RecipeReader::Fail(const std::string& key, const std::string& expected) const {
    const auto* value = object_.contains(key) ? &object_.at(key) : nullptr;
    throw RecipeError(Where(key) + ": expected " + expected + (value ? ", not " + Shown(*value) : ""));
}

float RecipeReader::Number(const char* key, float fallback, float min, float max) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    auto range = [&] {
        // to_string writes six decimals: 4.000000 loses its zeros and then its dot to become 4,
        // and 0.062500 becomes 0.0625.
        auto fmt = [](float x) {
            std::string s = std::to_string(x);
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') s.pop_back();
            return s;
        };
        return "a number from " + fmt(min) + " to " + fmt(max);
    };
    if (!v->is_number()) Fail(key, range());
    const double x = v->get<double>();
    if (!std::isfinite(x) || x < min || x > max) Fail(key, range());
    return static_cast<float>(x);
}

int RecipeReader::Integer(const char* key, int fallback, int min, int max) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    // A JSON 4.0 is not an integer here and is refused. The range is tested as long long, before
    // narrowing to int, so 5000000000 fails instead of wrapping.
    if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max)
        Fail(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return v->get<int>();
}

bool RecipeReader::Bool(const char* key, bool fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(key, "true or false");
    return v->get<bool>();
}

std::string RecipeReader::String(const char* key, const std::string& fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_string()) Fail(key, "a text");
    return v->get<std::string>();
}

}  // namespace engine
