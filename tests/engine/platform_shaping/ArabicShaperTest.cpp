/*
 * Checks how Arabic text is joined and reordered for display, partly against fixed code points and
 * partly against FriBidi's own one-call result. The helpers turn UTF-8 into code points and back,
 * and build the expected string for a line. The tests then cover digits, diacritics, mixed Latin
 * text and line breaks through the options passed to Shape.
 */
#include "engine/platform/ArabicShaper.h"

#include <fribidi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::ArabicShaper;

namespace {

std::u32string ToU32(const std::string& utf8) {
    // A code point takes at least one byte in UTF-8, so the byte count is enough room; the extra
    // element keeps the buffer non-empty for an empty string.
    std::vector<FriBidiChar> buf(utf8.size() + 1);
    int n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(), static_cast<int>(utf8.size()),
                                       buf.data());
    return std::u32string(buf.begin(), buf.begin() + n);
}

std::string ToUtf8(const std::u32string& text) {
    std::vector<FriBidiChar> in(text.begin(), text.end());
    // UTF-8 needs at most four bytes for a code point, and the last byte leaves room for a
    // terminator.
    std::vector<char> buf(text.size() * 4 + 1);
    int n =
        fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, in.data(), static_cast<int>(in.size()), buf.data());
    return std::string(buf.data(), n);
}

// FriBidi's own one-call path for a single right-to-left line, with its lam-alef fillers taken out.
std::string Log2Vis(const std::string& line) {
    std::u32string u = ToU32(line);
    std::vector<FriBidiChar> in(u.begin(), u.end()), out(u.size() + 1);
    FriBidiParType base = FRIBIDI_PAR_RTL;
    // The null arguments skip the position maps and embedding levels, which are not needed here.
    fribidi_log2vis(in.data(), static_cast<int>(in.size()), &base, out.data(), nullptr, nullptr, nullptr);
    std::u32string visual;
    for (size_t i = 0; i < u.size(); ++i) {
        // The output is as long as the input, so lam plus alef becomes one ligature and one
        // filler. Copying the filler would add a character that the shaped text does not have.
        if (out[i] != FRIBIDI_CHAR_FILL) visual.push_back(out[i]);
    }
    return ToUtf8(visual);
}

// Swaps digits before the reference path runs, so the bidi pass sees the Arabic-Indic ones; '2'
// becomes U+0662. Going byte by byte works because the bytes of a multi-byte UTF-8 character are
// all 0x80 or higher and cannot match '0' to '9'.
std::string ArabicDigits(std::string text) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            out += ToUtf8(std::u32string(1, U'\u0660' + (c - '0')));
        } else {
            out += c;
        }
    }
    return out;
}

constexpr ArabicShaper::Options kPlain{.keepDiacritics = true, .arabicIndicDigits = false};

}  // namespace

TEST(ArabicShaper, JoinsLettersIntoPresentationFormsInDisplayOrder) {
    // seen (initial), lam-alef (final ligature), meem (isolated: alef does not join leftwards), reversed.
    EXPECT_EQ(ToU32(ArabicShaper::Shape("سلام", kPlain)), U"\uFEE1\uFEFC\uFEB3");
    EXPECT_EQ(ArabicShaper::Shape("", kPlain), "");
}

TEST(ArabicShaper, MatchesFriBidiReferencePathLineByLine) {
    const std::vector<std::string> sentences = {
        "مرحبا بك في اللعبة",  "اجمع 25 كب كيك",     "شاهد فيديو على GooglePlay الآن",
        "هل تريد شراء Rufus؟", "(المرحلة 3) انتهت!", "لا تقلق، إنها مجانية!",
        "Rufus 2000",
    };
    for (const std::string& s : sentences) {
        SCOPED_TRACE(s);
        EXPECT_EQ(ArabicShaper::Shape(s, kPlain), Log2Vis(s));
        EXPECT_EQ(ArabicShaper::Shape(s, {.keepDiacritics = true, .arabicIndicDigits = true}),
                  Log2Vis(ArabicDigits(s)));
    }
}

TEST(ArabicShaper, LatinWordsAndNumbersKeepTheirReadingOrder) {
    const std::string shaped = ArabicShaper::Shape("العب مع Rufus 25 مرة", kPlain);
    EXPECT_NE(shaped.find("Rufus 25"), std::string::npos) << shaped;
    // The Arabic words come reversed around it: the last word is leftmost.
    EXPECT_EQ(shaped.rfind(ArabicShaper::Shape("مرة", kPlain), 0), 0u);

    // Empty options leave both fields at their defaults, which must turn 25 into Arabic-Indic
    // digits in the same left-to-right order.
    const std::string digits = ArabicShaper::Shape("اجمع 25 كب كيك", {});
    EXPECT_NE(digits.find("٢٥"), std::string::npos) << digits;
    EXPECT_EQ(digits.find('2'), std::string::npos);
}

TEST(ArabicShaper, DiacriticsAreKeptOrDropped) {
    const std::string marked = "مَرْحَبًا";
    EXPECT_EQ(ArabicShaper::Shape(marked, {.keepDiacritics = false, .arabicIndicDigits = false}),
              ArabicShaper::Shape("مرحبا", kPlain));
    const std::u32string kept = ToU32(ArabicShaper::Shape(marked, kPlain));
    EXPECT_NE(kept.find(U'\u064E'), std::u32string::npos);  // fatha
    EXPECT_NE(kept.find(U'\u064B'), std::u32string::npos);  // tanween fath
    EXPECT_EQ(ArabicShaper::Shape(marked, kPlain), Log2Vis(marked));
}

TEST(ArabicShaper, ShapesEachLineOnItsOwnAndKeepsEmptyLines) {
    const std::string a = "هل أعجبتك اللعبة؟", b = "قيمنا الآن!";
    // Only the characters within a line are reordered. The lines keep their sequence, and the two
    // empty ones between them survive.
    EXPECT_EQ(ArabicShaper::Shape(a + "\n\n\n" + b, kPlain),
              ArabicShaper::Shape(a, kPlain) + "\n\n\n" + ArabicShaper::Shape(b, kPlain));
    EXPECT_EQ(ArabicShaper::Shape("\n", kPlain), "\n");
}

TEST(ArabicShaper, LatinOnlyTextGetsTheRightToLeftBase) {
    // Why the translation tables keep grades like "PERFECT!" out of the shaper.
    EXPECT_EQ(ArabicShaper::Shape("PERFECT!", kPlain), "!PERFECT");
    EXPECT_EQ(ArabicShaper::Shape("OK", kPlain), "OK");
}
