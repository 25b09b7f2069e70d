#pragma once

#include <string>

#include "engine/core/Component.h"

// A fixed Arabic text of the scene, shaped for display once, when first enabled, into the label on its
// object. It shapes whatever the language: the scene puts it only where the text is Arabic.
class FixGUITextCS : public engine::Component {
public:
    std::string text;
    bool tashkeel = true;      // keep the diacritics
    bool hinduNumbers = true;  // digits as Arabic-Indic digits

    void OnEnable() override;

private:
    bool done_ = false;
};
