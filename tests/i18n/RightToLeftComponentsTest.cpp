/*
 * Checks the components that adapt labels to Arabic, inside a real engine with a small scene.
 * Build sets the language, starts a new engine and loads a scene made by the test's own function;
 * the components do their work as they wake, and the test then looks at the label and transform.
 * Lang::currentLang therefore has to be set before the scene is built. The pointers a test keeps
 * belong to the scene and are valid only until the next Build or TearDown.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/ArabicShaper.h"
#include "engine/ui/Label.h"
#include "i18n/ArabeRotation.h"
#include "i18n/ArabeSwitchText.h"
#include "i18n/FixGUITextCS.h"
#include "i18n/Lang.h"

namespace {

using engine::GameObject;
using engine::ui::Label;

// A scene built by a builder (components wake after their fields are set), in one language.
class RightToLeft : public ::testing::Test {
protected:
    void TearDown() override {
        engine_.reset();
        Lang::currentLang = "en";
    }
    // The old engine is released first because assigning the new one directly would construct it
    // while the old one still exists. The builder holds references to the test's locals and has to
    // run before Build returns, since the tests use the pointers it fills straight away.
    void Build(const std::string& lang, std::function<void(engine::Scene&)> build) {
        Lang::currentLang = lang;
        engine::Time::Reset();
        engine_.reset();  // one engine at a time
        engine_ = std::make_unique<engine::Engine>();
        engine_->RegisterScene("Test", std::move(build));
        engine_->LoadScene("Test");
    }
    static Label* Labelled(engine::Scene& scene, const std::string& name, Label::Alignment alignment) {
        GameObject* go = scene.CreateObject(name);
        // Width and height differ, so a flip of the wrong axis or a swap of the two shows up:
        // mirrored is (-2, 3, 1), untouched is (2, 3, 1).
        go->transform().SetLocalScale({2.0f, 3.0f, 1.0f});
        auto* label = go->AddComponent<Label>();
        label->alignment = alignment;
        go->AddComponent<ArabeRotation>();
        return label;
    }
    std::unique_ptr<engine::Engine> engine_;
};

// In Arabic "NextLevel" is turned half round, not mirrored, and its label keeps its alignment; other
// objects are mirrored, and their labels aligned right unless automatic.
TEST_F(RightToLeft, NextLevelTurnedOthersMirroredInArabicOnly) {
    for (const char* lang : {"ar", "fr"}) {
        Label *next = nullptr, *set = nullptr, *automatic = nullptr;
        Build(lang, [&](engine::Scene& scene) {
            next = Labelled(scene, "NextLevel", Label::Alignment::Left);
            set = Labelled(scene, "Title", Label::Alignment::Center);
            automatic = Labelled(scene, "Caption", Label::Alignment::Automatic);
        });
        const bool ar = std::string(lang) == "ar";
        const glm::vec3 turned = next->transform().LocalEulerAngles();
        // A half turn may be reported as 180 or -180 degrees, hence the absolute value.
        EXPECT_NEAR(std::abs(turned.y), ar ? 180.0f : 0.0f, 1e-3f) << lang;
        EXPECT_NEAR(turned.x, 0.0f, 1e-3f);
        EXPECT_NEAR(turned.z, 0.0f, 1e-3f);
        EXPECT_EQ(next->transform().LocalScale(), glm::vec3(2.0f, 3.0f, 1.0f)) << lang;
        EXPECT_EQ(next->alignment, Label::Alignment::Left);

        // Mirroring is a negative x scale: 2 becomes -2 in Arabic, and y and z stay.
        EXPECT_EQ(set->transform().LocalScale(), glm::vec3(ar ? -2.0f : 2.0f, 3.0f, 1.0f)) << lang;
        EXPECT_EQ(set->alignment, ar ? Label::Alignment::Right : Label::Alignment::Center);
        EXPECT_EQ(automatic->transform().LocalScale().x, ar ? -2.0f : 2.0f);
        EXPECT_EQ(automatic->alignment, Label::Alignment::Automatic);
        EXPECT_EQ(automatic->transform().LocalEulerAngles(), glm::vec3(0.0f));

        // Only the first enabling counts: switched off and on again, nothing flips back.
        set->gameObject()->SetActive(false);
        set->gameObject()->SetActive(true);
        // A second flip on enabling would bring -2 back to 2 in Arabic and undo the mirroring.
        EXPECT_EQ(set->transform().LocalScale().x, ar ? -2.0f : 2.0f);
    }
}

// The fixed text is shaped with the component's two options, in any language.
TEST_F(RightToLeft, FixedTextShapedWithItsOptions) {
    const std::string text = "\u0645\u064E\u0631\u062D\u0628\u0627 12";  // "marhaban" with a fatha, and 12
    Label *plain = nullptr, *kept = nullptr;
    Build("en", [&](engine::Scene& scene) {
        plain = scene.CreateObject("Plain")->AddComponent<Label>();
        auto* a = plain->gameObject()->AddComponent<FixGUITextCS>();
        a->text = text;
        a->tashkeel = false;
        a->hinduNumbers = false;
        kept = scene.CreateObject("Kept")->AddComponent<Label>();
        // Only the text is set here, so the component's defaults are in use; the result below
        // shows that both are true.
        kept->gameObject()->AddComponent<FixGUITextCS>()->text = text;
    });
    // The two values are keepDiacritics and arabicIndicDigits, in that order, matching tashkeel
    // and hinduNumbers. The language is "en" throughout, so the shaping cannot depend on it.
    EXPECT_EQ(plain->text, engine::ArabicShaper::Shape(text, {false, false}));
    EXPECT_NE(plain->text.find("12"), std::string::npos) << "Western digits kept";
    EXPECT_EQ(kept->text, engine::ArabicShaper::Shape(text, {true, true}));
    EXPECT_NE(kept->text.find("\u0661\u0662"), std::string::npos) << "Arabic-Indic digits";
    EXPECT_NE(kept->text, plain->text);
}

TEST_F(RightToLeft, SwitchTextOnlyTellsTheLanguage) {
    for (const char* lang : {"ar", "es"}) {
        Label* label = nullptr;
        ArabeSwitchText* sw = nullptr;
        Build(lang, [&](engine::Scene& scene) {
            label = scene.CreateObject("Label")->AddComponent<Label>();
            label->text = "Pause";
            sw = label->gameObject()->AddComponent<ArabeSwitchText>();
            // A font other than the label's own, so that the last check would notice if the
            // component applied it.
            sw->_font = "Title";
        });
        EXPECT_EQ(sw->InArabic(), std::string(lang) == "ar");
        // Text and font stay as they were, in Arabic too; the component only answers InArabic.
        EXPECT_EQ(label->text, "Pause");
        EXPECT_EQ(label->font, "Interface");
    }
}

}  // namespace
