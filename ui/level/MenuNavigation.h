#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/level/UICoordinate.h"

class MenuPrincipalManager;
class UIChangeMenu;

// Key and gamepad use of a screen: its buttons sit on a small grid, direction events move the selection
// along the grid, a pointing hand follows the selected button and a validation clicks it. Listens to the
// input hub's menu events while enabled; only one grid of a screen is enabled at a time.
class MenuNavigation : public engine::Component {
public:
    // Validations closer together than this (unscaled seconds) click once.
    static constexpr float kValidationCooldown = 0.25f;
    // How long the hand keeps following the selected button after a change (panels still moving).
    static constexpr float kFollowSeconds = 0.5f;
    // The axis searches stop at these bounds, whatever the grid's size.
    static constexpr int kSearchColumns = 8;
    static constexpr int kSearchRows = 6;

    std::vector<UICoordinate> UiArray = std::vector<UICoordinate>(9);
    int xGridSize = 8;
    int yGridSize = 6;
    engine::Weak<engine::GameObject> hand;
    int buttonSelected = 0;
    float timer = 0.0f;
    // Set on the level map's main grid: left and right at entry 7 move the map's level focus instead.
    engine::Weak<MenuPrincipalManager> menuScript;
    static constexpr int kMapLevelEntry = 7;
    // On the selection screen: with entry 5 (the carousel) selected, left and right move along the
    // carousel instead of leaving it.
    engine::Weak<UIChangeMenu> selectionScript;

    // The entry reached from `current` by a move of (dx, dy): the entry at the target cell (wrapping), else
    // the first one along the move's axis, else the nearest one beyond `current` in the move's direction,
    // else `current` itself.
    int ChangeMenuSelect(int dx, int dy, const std::vector<UICoordinate>& entries, int current) const;

    void SelectMenu();
    void GoToUp();
    void GoToDown();
    void GoToRight();
    void GoToLeft();

    void SetHandToSelectedPosition();
    void ActivateSelectingHand();
    void DeactivateSelectingHand();
    // Back to the first entry, the hand on it.
    void Initialisation();
    // The hand follows the selected button again for a moment (its panel is about to move).
    void FollowSelection() { _followLeft = kFollowSeconds; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Move(int dx, int dy);
    void Sideways(int d);
    bool SteerCarousel(int d);
    float _followLeft = 0.0f;
    bool _subscribed = false;
    bool _handWanted = false;
};
