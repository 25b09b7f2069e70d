#include "engine/platform/SystemLanguage.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

std::optional<std::string>& Given() {
    static std::optional<std::string> given;
    return given;
}

}  // namespace

std::string SystemLanguage::Code() {
    if (Given()) return FromLocale(*Given());
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return FromLocale(value);
    }
    return {};
}

void SystemLanguage::Set(std::optional<std::string> code) {
    Given() = std::move(code);
}

std::string SystemLanguage::FromLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C" and "POSIX" name no language; nor does anything that is not a two- or three-letter code.
    if (code.size() < 2 || code.size() > 3) return {};
    return code;
}

}  // namespace engine
