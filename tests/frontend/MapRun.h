#pragma once

#include <memory>
#include <string>

#include "engine/input/Touchscreen.h"
#include "engine/platform/PlayerPrefs.h"
#include "frontend/ButtonIdentifier.h"
#include "frontend/MenuPrincipalManager.h"
#include "frontend/MoveObjectByTouch.h"
#include "tests/ui/level/EndScreenRun.h"

// The level map opened as the program opens it, with a touch screen at hand, and the paths of its parts.
class MapRun : public EndScreenRun {
public:
    explicit MapRun(Options o) : EndScreenRun(WithMap(std::move(o))) {}

    static Options WithMap(Options o) {
        if (o.scene.empty() && o.file.empty()) o.scene = "LevelSelection";
        // The remembered focus belongs to the save's folder: a fresh save forgets it too.
        if (!o.keepSave) {
            engine::DataFolder::Set(Folder());
            std::filesystem::remove(engine::PlayerPrefs::FilePath());
        }
        return o;
    }

    MenuPrincipalManager& map() const { return *MenuPrincipalManager::_singleton; }
    static std::string Level(int n) {
        char name[24];
        std::snprintf(name, sizeof name, "Level%02d", n);
        return std::string("MapHolder/levelMap/Boutons_Levels/Slot") + (name + 5) + "/" + name;
    }
    // The tappable face of level n's button.
    static std::string Face(int n) {
        const std::string level = Level(n);
        return level + level.substr(level.rfind('/'));
    }
    engine::GameObject* LevelObject(int n) const { return Find("UI Root/" + Level(n)); }
    ButtonIdentifier* Id(int n) const { return LevelObject(n)->GetComponent<ButtonIdentifier>(); }
    float MapX() const { return Find("UI Root/MapHolder/levelMap")->transform().LocalPosition().x; }
    bool PanelOpen() const { return ScaleX("UI Root/ExtraScreen/Score") > 0.99f; }

    void Select(int n) {
        InFrame([this, n] { map().LevelSelected(LevelObject(n)); });
    }
    bool Tap(const std::string& path) {
        std::string error;
        const bool ok = engine::ui::UIInput::TapWidget(path, &error);
        EXPECT_TRUE(ok) << error;
        Frame();
        return ok;
    }

    engine::Touchscreen touch;
};
