#include <string>

#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"

using namespace engine;
using namespace engine::ui;

namespace {
// "Hello! Let's skate together", shaped and in display order (as the translation tables store Arabic).
const std::string kArabic =
    "\uFE8E\uFECC\uFEE3 \uFE9E\uFEDF\uFEB0\uFE98\uFEE7 \uFE8E\uFEF4\uFEEB !\uFE8E\uFE92\uFEA3\uFEAE\uFEE3";
}  // namespace

TEST_F(UIFixture, AnArabicLineIsDrawnLeftToRightJoinedAndRightAligned) {
    Label* label = nullptr;
    Build([&](Scene& scene, GameObject* root) {
        label = scene.CreateObject("Pause", root)->AddComponent<Label>();
        label->text = kArabic;
        label->fontSize = 40;
        label->overflowMethod = Label::Overflow::ClampContent;
        label->SetDimensions(600, 60);
        label->alignment = Label::Alignment::Right;
    });
    const TextLayout& layout = label->Layout();
    const std::u32string codes = DecodeUtf8(kArabic);
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.glyphs.size(), codes.size());
    EXPECT_EQ(layout.missing, 0);
    Font* font = Fonts::Get(label->font);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const PlacedGlyph& g = layout.glyphs[i];
        // Display order is kept: glyph i is letter i, placed after the one before it with nothing between.
        EXPECT_EQ(g.code, codes[i]);
        EXPECT_TRUE(font->FaceHas(g.face, g.code)) << "letter " << i << " drawn by a face that has it";
        if (i > 0) {
            EXPECT_NEAR(g.x, layout.glyphs[i - 1].x + layout.glyphs[i - 1].advance, 1e-3f);
        }
    }
    // Right-aligned: the line ends on the label's right edge.
    const glm::vec2 origin = label->LineOrigin(0);
    EXPECT_NEAR(origin.x + layout.lines[0].width, 300.0f, 0.01f);
    EXPECT_LT(origin.x, 300.0f - 150.0f);

    // Joined letters: a medial form's ink reaches both neighbours in the null geometry and in the glyph
    // images.
    const std::size_t medial = 1;  // U+FECC, ain medial
    ASSERT_EQ(codes[medial], U'\uFECC');
    const GlyphImage* image = font->Raster(layout.glyphs[medial].face, codes[medial], 64.0f, false);
    ASSERT_NE(image, nullptr);
    const float k = layout.fontSize / image->pixelSize;
    EXPECT_LE(image->offset.x * k, 0.5f) << "ink reaches the letter on its left";
    EXPECT_GE((image->offset.x + image->size.x) * k, layout.glyphs[medial].advance - 0.5f)
        << "ink reaches the letter on its right";
}

TEST_F(UIFixture, RightToLeftTextWrapsFromItsEndAndLatinFromItsStart) {
    Label *arabic = nullptr, *french = nullptr;
    Build([&](Scene& scene, GameObject* root) {
        arabic = scene.CreateObject("Arabic", root)->AddComponent<Label>();
        arabic->text = kArabic;
        french = scene.CreateObject("French", root)->AddComponent<Label>();
        french->text = "Veux tu acheter le chapeau ? Son prix est de 150 cupcakes !";
        for (Label* l : {arabic, french}) {
            l->fontSize = 30;
            l->overflowMethod = Label::Overflow::ResizeHeight;
            l->width = 220;
        }
    });
    const TextLayout& ar = arabic->Layout();
    ASSERT_GE(ar.lines.size(), 2u);
    // The first line read (the top one) holds the end of the display-order text: the first words of the
    // sentence.
    const PlacedGlyph& lastOfTop = ar.glyphs[ar.lines[0].first + ar.lines[0].count - 1];
    EXPECT_EQ(lastOfTop.code,
              U'\uFEE3');  // meem, the first letter of the sentence, on the right of the top line
    const TextLayout& fr = french->Layout();
    ASSERT_GE(fr.lines.size(), 2u);
    EXPECT_EQ(fr.glyphs[0].code, U'V');
    for (const TextLine& line : fr.lines) EXPECT_LE(line.width, 220.0f + 0.01f);
    EXPECT_NEAR(french->Size().y, fr.size.y, 1e-3f) << "the height follows the text";
}

TEST_F(UIFixture, LabelsShrinkClampAndAlignByTheirPivot) {
    Label *shrink = nullptr, *left = nullptr;
    Build([&](Scene& scene, GameObject* root) {
        shrink = scene.CreateObject("LabelTimerWin", root)->AddComponent<Label>();
        shrink->text = "Cupcakes x2 in a very long way of saying it";
        shrink->fontSize = 40;
        shrink->overflowMethod = Label::Overflow::ShrinkContent;
        shrink->SetDimensions(280, 40);
        left = scene.CreateObject("Score", root)->AddComponent<Label>();
        left->text = "12345";
        left->pivot = Pivot::Left;
    });
    const TextLayout& l = shrink->Layout();
    EXPECT_LT(l.fontSize, 40.0f);
    EXPECT_LE(l.size.x, 280.01f);
    EXPECT_LE(l.size.y, 40.01f);
    EXPECT_GT(l.fontSize, 5.0f);

    // Automatic alignment follows the pivot: a left pivot starts the text at the object's position.
    EXPECT_EQ(left->EffectiveAlignment(), Label::Alignment::Left);
    EXPECT_NEAR(left->LineOrigin(0).x, 0.0f, 1e-3f);
    // The printed size changes with the text (labels that resize freely need no width).
    const float before = left->Size().x;
    left->text = "1";
    EXPECT_LT(left->Size().x, before);
}

TEST_F(UIFixture, GradeFontsHaveTheirOwnFacesAndFallBackForLettersTheyLack) {
    Font* ok = Fonts::Get("GradeOK");
    Font* perfect = Fonts::Get("GradePerfect");
    Font* ui = Fonts::Get("Interface");
    ASSERT_TRUE(ok->Usable() && perfect->Usable() && ui->Usable());
    EXPECT_NE(ok->FaceFile(0), ui->FaceFile(0));
    EXPECT_NE(perfect->FaceFile(0), ui->FaceFile(0));
    EXPECT_NE(ok->FaceFile(0), perfect->FaceFile(0));
    // The OK face has no Arabic: an Arabic grade text is drawn by a fallback face, not as missing boxes.
    const TextLayout layout = ok->Layout(kArabic, 40, 0);
    EXPECT_EQ(layout.missing, 0);
    EXPECT_GT(layout.glyphs[0].face, 0);
    EXPECT_EQ(ok->Layout("OK", 40, 0).glyphs[0].face, 0);
    // Unknown fonts fall back to the interface font.
    EXPECT_EQ(Fonts::Get("NoSuchFont"), ui);
}

// A layout made into a used one (a label whose text changes) is the one made afresh, whatever came before.
TEST_F(UIFixture, ALayoutMadeAgainInPlaceIsTheFreshOne) {
    Font* font = Fonts::Get(Label().font);
    ASSERT_NE(font, nullptr);
    const std::string texts[] = {"A long line of text that wraps over a few lines", "", "12:05",
                                 "two\nparagraphs of text", kArabic, "x"};
    TextLayout reused;
    for (const float width : {0.0f, 120.0f})
        for (const std::string& text : texts) {
            const TextLayout fresh = font->Layout(text, 32.0f, width, 1.0f, 2.0f, width > 0.0f);
            font->Layout(reused, text, 32.0f, width, 1.0f, 2.0f, width > 0.0f);
            ASSERT_EQ(reused.glyphs.size(), fresh.glyphs.size()) << text;
            for (std::size_t i = 0; i < fresh.glyphs.size(); ++i) {
                EXPECT_EQ(reused.glyphs[i].code, fresh.glyphs[i].code);
                EXPECT_EQ(reused.glyphs[i].face, fresh.glyphs[i].face);
                EXPECT_EQ(reused.glyphs[i].line, fresh.glyphs[i].line);
                EXPECT_EQ(reused.glyphs[i].x, fresh.glyphs[i].x);
                EXPECT_EQ(reused.glyphs[i].advance, fresh.glyphs[i].advance);
            }
            ASSERT_EQ(reused.lines.size(), fresh.lines.size()) << text;
            for (std::size_t i = 0; i < fresh.lines.size(); ++i) {
                EXPECT_EQ(reused.lines[i].width, fresh.lines[i].width);
                EXPECT_EQ(reused.lines[i].first, fresh.lines[i].first);
                EXPECT_EQ(reused.lines[i].count, fresh.lines[i].count);
            }
            EXPECT_EQ(reused.size, fresh.size) << text;
            EXPECT_EQ(reused.fontSize, fresh.fontSize);
            EXPECT_EQ(reused.lineHeight, fresh.lineHeight);
            EXPECT_EQ(reused.ascent, fresh.ascent);
            EXPECT_EQ(reused.missing, fresh.missing);
        }
}
