#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/level/UICoordinate.h"

namespace engine::ui {
class Label;
}
class InstantiateCaroussel;
class InstantiateCarousselTricks;
class MenuNavigation;
class ShopCarousel;

// The selection screen's tabs, on "UI Root" (the parent of the four carousels): one carousel shown at a
// time, the cupcake balance, the narrow layout of the button row, and the keys-and-gamepad use of the shown
// carousel: entry 5 of the screen's grid stands for the carousel, left and right move along its places
// there, a validation confirms the place; the purchase popup has a grid of its own.
class UIChangeMenu : public engine::Component {
public:
    static constexpr int kCarouselEntry = 5;

    engine::Weak<InstantiateCaroussel> _panelChars, _panelHats, _panelSkates;
    engine::Weak<InstantiateCarousselTricks> _panelTricks;
    engine::Weak<engine::GameObject> _panelButtonsGB;  // "PannelButtons", the tab row
    engine::Weak<engine::GameObject> _buttonHomeGB;    // "Home"
    engine::Weak<engine::ui::Label> _labelCupcakes;
    engine::Weak<MenuNavigation> gamepadNavigationScript;
    engine::Weak<MenuNavigation> popupNavigationScript;
    // The place chosen with the keys or a gamepad, counted from the carousel's last place (the row's left).
    int buttonSelected = 0;
    std::array<UICoordinate, 2> UiArrayCanBuy;
    std::array<UICoordinate, 2> UiArrayCannotBuy;
    // Where the narrow layout puts the tab row and the home button.
    glm::vec3 narrowButtonsAt{0.0f, -318.0f, 0.0f};
    glm::vec3 narrowHomeAt{0.0f};
    float rowDirection = 1.0f;  // -1 when the rows start on the right (Arabic)

    void ChooseChars();
    void ChooseHats();
    void ChooseSkates();
    void ChooseTricks();
    // The carousel shown now, or null before the first Choose.
    ShopCarousel* Shown() const;

    // Moves the gamepad place by -1, 0 or +1 and slides the row to it.
    void ChangeSelection(int value);
    // A step towards the screen's right (+1) or left (-1), whichever way the row reads.
    void Steer(int screenDirection) { ChangeSelection(screenDirection * static_cast<int>(rowDirection)); }
    void ValidationClicked();
    void EnterBuyPopup(bool canBuy);
    void ExitBuyPopup();
    // The shown carousel's place that buttonSelected stands for.
    int SelectedPlace() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Show(ShopCarousel* carousel, const char* type);
    engine::Weak<ShopCarousel> _shown;
    float _slideFrom = 0.0f;
};
