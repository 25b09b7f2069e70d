#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundRecipe.h"

namespace engine {

// Reads the fields of one object of a sound recipe, refusing unknown fields and values out of range with
// a message that names the field ("parts[2].volume: expected a number from 0 to 4, not \"loud\"").
class RecipeReader {
public:
    RecipeReader(const nlohmann::json& object, std::string where, std::initializer_list<const char*> allowed);

    bool Has(const char* key) const { return object_.contains(key); }
    const nlohmann::json* Find(const char* key) const;
    float Number(const char* key, float fallback, float min, float max) const;
    int Integer(const char* key, int fallback, int min, int max) const;
    bool Bool(const char* key, bool fallback) const;
    std::string String(const char* key, const std::string& fallback) const;
    std::string Where(const std::string& key) const;
    [[noreturn]] void Fail(const std::string& key, const std::string& expected) const;

private:
    const nlohmann::json& object_;
    std::string where_;
};

// "a.b" + key, or just key at the top.
std::string JoinField(const std::string& where, const std::string& key);
// A short rendering of a JSON value for messages.
std::string Shown(const nlohmann::json& value);

}  // namespace engine
