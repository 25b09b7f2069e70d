#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The device's language as a lower-case ISO 639 code ("de", "fr", "it"...), or empty when the device names
// none (the "C" and "POSIX" locales). Read from the locale the way the C library picks message texts:
// LC_ALL, then LC_MESSAGES, then LANG, the first one set and not empty. A given language (the command line's
// --lang, tests) stands in for the device's.
class SystemLanguage {
public:
    static std::string Code();
    // Stands in for the device's language from now on; nullopt goes back to the locale.
    static void Set(std::optional<std::string> code);
    // The language of one locale name: "de_DE.UTF-8" -> "de", "pt-BR" -> "pt", "C" -> "".
    static std::string FromLocale(std::string_view locale);
};

}  // namespace engine
