/*
 * Builds .NET generic type names by joining text. Arg puts one argument in its own brackets and
 * the other builders add the outer pair, so a list argument ends up in double brackets.
 */
#include "engine/platform/NrbfNames.h"

namespace engine {

std::string NrbfNames::Arg(std::string_view typeName, std::string_view library) {
    std::string text = "[";
    text += typeName;
    text += ", ";
    text += library;
    text += "]";
    return text;
}

std::string NrbfNames::List(const std::string& arg) {
    return "System.Collections.Generic.List`1[" + arg + "]";
}

std::string NrbfNames::Dictionary(const std::string& keyArg, const std::string& valueArg) {
    return "System.Collections.Generic.Dictionary`2[" + keyArg + "," + valueArg + "]";
}

std::string NrbfNames::KeyValuePair(const std::string& keyArg, const std::string& valueArg) {
    return "System.Collections.Generic.KeyValuePair`2[" + keyArg + "," + valueArg + "]";
}

std::string NrbfNames::GenericEqualityComparer(const std::string& arg) {
    return "System.Collections.Generic.GenericEqualityComparer`1[" + arg + "]";
}

// Copies the text between matches and swaps each match for the 4.0 name. Matches inside nested
// generic arguments are found too, as the search ignores brackets; a name without one comes back
// unchanged.
std::string NrbfNames::NormaliseCorlib(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    std::size_t pos = 0;
    while (pos < name.size()) {
        const std::size_t hit = name.find(kCorlib2, pos);
        if (hit == std::string_view::npos) {
            out.append(name.substr(pos));
            break;
        }
        out.append(name.substr(pos, hit - pos));
        out.append(kCorlib4);
        pos = hit + kCorlib2.size();
    }
    return out;
}

}  // namespace engine
