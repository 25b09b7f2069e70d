/*
 * Turns logical-order UTF-8 into shaped, display-order UTF-8 with FriBidi. Shape cuts the input at
 * '\n' and sends each piece through Decode, ShapeLine and Encode, so neither letter joining nor
 * reordering crosses a line break. Inside ShapeLine each step feeds the next: character types and
 * brackets give the levels, levels and joining types give the letter forms, and only then is the
 * line put in display order. No state is kept between calls.
 */
#include "engine/platform/ArabicShaper.h"

#include <fribidi.h>

#include <vector>

namespace engine {
namespace {

std::vector<FriBidiChar> Decode(std::string_view utf8) {
    // One UTF-8 byte at least per code point, so the byte count bounds the result.
    std::vector<FriBidiChar> out(utf8.size() + 1);
    FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                   static_cast<FriBidiStrIndex>(utf8.size()), out.data());
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string Encode(const std::vector<FriBidiChar>& text) {
    if (text.empty()) return {};
    // A code point takes at most four bytes in UTF-8; the extra one is for the zero that FriBidi
    // writes at the end.
    std::vector<char> out(text.size() * 4 + 1);
    FriBidiStrIndex n = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, text.data(),
                                                   static_cast<FriBidiStrIndex>(text.size()), out.data());
    return std::string(out.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

std::vector<FriBidiChar> ShapeLine(std::vector<FriBidiChar> text, ArabicShaper::Options options) {
    std::vector<FriBidiChar> prepared;
    prepared.reserve(text.size());
    for (FriBidiChar c : text) {
        if (!options.keepDiacritics && ArabicShaper::IsDiacritic(c)) continue;
        // '7' becomes 0x0660 + 7 = U+0667. This comes before the bidi types are taken, so the
        // digits are classified as Arabic-Indic ones.
        if (options.arabicIndicDigits && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
        prepared.push_back(c);
    }
    if (prepared.empty()) return prepared;

    const auto len = static_cast<FriBidiStrIndex>(prepared.size());
    std::vector<FriBidiCharType> types(prepared.size());
    std::vector<FriBidiBracketType> brackets(prepared.size());
    std::vector<FriBidiLevel> levels(prepared.size());
    std::vector<FriBidiArabicProp> joining(prepared.size());

    fribidi_get_bidi_types(prepared.data(), len, types.data());
    fribidi_get_bracket_types(prepared.data(), len, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0) {
        return prepared;  // out of memory inside FriBidi: better unshaped than nothing
    }

    fribidi_get_joining_types(prepared.data(), len, joining.data());
    fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    // Works in place and needs logical order, since letters join with their logical neighbours;
    // reordering has to come after it.
    fribidi_shape(flags, levels.data(), len, joining.data(), prepared.data());
    if (fribidi_reorder_line(flags, types.data(), len, 0, base, levels.data(), prepared.data(), nullptr) ==
        0) {
        return prepared;
    }

    // A ligature leaves a filler where its second letter was; renderers would count it as a glyph.
    std::erase(prepared, FRIBIDI_CHAR_FILL);
    return prepared;
}

}  // namespace

// The gaps in the ranges are code points that don't combine with a letter, such as the end-of-ayah
// signs U+06DD and U+08E2.
bool ArabicShaper::IsDiacritic(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED) || (c >= 0x08D3 && c <= 0x08FF && c != 0x08E2);
}

std::string ArabicShaper::Shape(std::string_view logical, Options options) {
    std::string out;
    out.reserve(logical.size() * 2);
    size_t start = 0;
    // Runs once more than there are line ends: "a\n" gives the pieces "a" and "", and comes out
    // with its line end kept.
    while (true) {
        const size_t end = logical.find('\n', start);
        const std::string_view line =
            logical.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        out += Encode(ShapeLine(Decode(line), options));
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace engine
