#pragma once

#include <string>

// Stands in for the translation tables: the level run only needs the current language.
struct LangStandIn {
    inline static std::string currentLang = "en";
    static void Init() {}
};
