#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "level/LevelData.h"

// Reads level files through one table of kinds ("blocks", "ramps", "rails", ...). A file that breaks the
// format gives no level at all and a message naming the file, the field and what was expected.
class LevelLoader {
public:
    static std::optional<LevelData> Load(const std::filesystem::path& file, std::string* error);
    static std::optional<LevelData> Parse(const std::string& text, const std::string& source,
                                          std::string* error);
};
