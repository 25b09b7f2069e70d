#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
}

// The language chooser. In "Language" (a new player's first screen after the logos) each button sets its
// language and opens "M1N1"; in the map's options it cycles through the five languages, showing each one's
// own name, and closing the options reloads the map in the chosen one.
class ChangeLang : public engine::Component {
public:
    static constexpr const char* kFirstLevel = "M1N1";
    static constexpr const char* kLevelMap = "LevelSelection";

    std::vector<std::string> _langues;
    int _compteur = 0;
    std::string _actualLang;
    engine::Weak<engine::ui::Label> _lang;

    // A language's name as its speakers write it (Arabic shaped for display); empty for an unknown code.
    static std::string OwnName(const std::string& code);

    void OnEnable() override;

    void RightLang();
    void LeftLang();
    void ResetScene();

    void LangEN() { Choose("en"); }
    void LangFR() { Choose("fr"); }
    void LangDE() { Choose("de"); }
    void LangES() { Choose("es"); }
    void LangAR() { Choose("ar"); }

private:
    void Show();
    void Choose(const std::string& code);
    bool enabledOnce_ = false;
    bool leaving_ = false;
};
