#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The credits screen's buttons: back to the map, and the store page of the maker's other game (behind the
// grown-ups' check). The pause key or button (Escape, start) also goes back.
class CreditsManager : public engine::Component {
public:
    static constexpr float kNarrowLoadingScale = 1.3f;

    engine::Weak<engine::GameObject> _LoadingScreen;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void GoToMenuLevels();
    void GoToPlayStoreForKestrel();

private:
    void Back();
    bool leaving_ = false;
};
