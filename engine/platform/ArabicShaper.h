#pragma once

#include <string>
#include <string_view>

namespace engine {

// Right-to-left shaping for Arabic text, done once so that a plain left-to-right text renderer can
// draw the result: logical UTF-8 in, presentation forms (contextual letter forms and lam-alef
// ligatures) in display order out, as UTF-8.
//
// Each line (split at '\n') is its own right-to-left paragraph; the lines keep their order. Latin
// words and numbers inside a line keep their own left-to-right reading order, and brackets are
// mirrored. Text that is Latin only still gets the right-to-left base direction (a final "!" moves to
// the left), so callers keep such texts out of the shaper.
class ArabicShaper {
public:
    struct Options {
        bool keepDiacritics = true;     // tashkeel marks stay, each drawn right after its letter
        bool arabicIndicDigits = true;  // '0'..'9' become U+0660..U+0669
    };

    static std::string Shape(std::string_view logical, Options options);
    static std::string Shape(std::string_view logical) { return Shape(logical, Options{}); }

    // True for the Arabic combining marks that the keepDiacritics option drops.
    static bool IsDiacritic(char32_t c);
};

}  // namespace engine
