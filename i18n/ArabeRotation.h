#pragma once

#include "engine/core/Component.h"

// Mirrors its object for right-to-left reading, once, when first enabled in Arabic: the x scale is negated
// (a label inside a mirrored panel reads the right way again) and a label with a set alignment is aligned
// right. The end screen's "NextLevel" arrow is turned half round instead, so that it points the other way
// without its picture being flipped. Other languages: nothing.
class ArabeRotation : public engine::Component {
public:
    void OnEnable() override;

private:
    bool done_ = false;
};
