#pragma once

#include <string>

#include "engine/core/Component.h"

// Carries the font a label would take in Arabic. It only tells whether the game runs in Arabic and
// changes nothing: the interface fonts already draw Arabic.
class ArabeSwitchText : public engine::Component {
public:
    std::string _font;

    void OnEnable() override;
    // True once enabled in Arabic.
    bool InArabic() const { return inArabic_; }

private:
    bool inArabic_ = false;
};
