#pragma once

#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A line or block of text in one of the interface's fonts ("Interface", "GradeOK", "GradeGood",
// "GradePerfect", ... see content/fonts/fonts.json). Text is UTF-8; right-to-left text comes already shaped
// and in display order and is drawn left to right as it stands.
//
// Overflow decides what width and height mean:
//   ResizeFreely   the label is exactly as big as its text (one line per paragraph); width and height unused.
//   ResizeHeight   lines wrap at width; the height follows the text.
//   ShrinkContent  lines wrap at width (between words); the font shrinks until the text fits width x height.
//                  Without a height the lines stay as written and the font shrinks to the width.
//   ClampContent   lines wrap at width; lines that do not fit the height are left out.
// Automatic alignment follows the pivot (left pivots align left, right pivots right, others centre).
class Label : public Widget {
public:
    enum class Alignment { Automatic, Left, Center, Right };
    enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };

    std::string text;
    std::string font = "Interface";
    int fontSize = 32;
    Alignment alignment = Alignment::Automatic;
    Overflow overflowMethod = Overflow::ResizeFreely;
    float spacingX = 0.0f;
    float spacingY = 0.0f;

    // Every label's text is drawn this much larger (the larger-text setting). Boxes keep their sizes, so a
    // shrinking label still fits its box.
    static inline float textScale = 1.0f;

    glm::vec2 Size() const override;
    // The laid-out text (recomputed only when a field above changed).
    const TextLayout& Layout() const;
    glm::vec2 PrintedSize() const { return Layout().size; }
    // The alignment actually used, Automatic resolved.
    Alignment EffectiveAlignment() const;
    // Where line i starts and where its baseline is, in the object's local units.
    glm::vec2 LineOrigin(int line) const;

    void Fill(DrawList& out, float finalAlpha, bool rasterize) override;

private:
    struct Key {
        std::string text, font;
        int fontSize = -1, width = 0, height = 0;
        Overflow overflow = Overflow::ResizeFreely;
        float spacingX = 0, spacingY = 0;
        float scale = 1.0f;
    };
    mutable Key key_;
    mutable TextLayout layout_;
    mutable bool valid_ = false;
};

}  // namespace engine::ui
