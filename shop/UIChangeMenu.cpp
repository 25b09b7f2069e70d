/*
 * Switches the selection screen between its four carousels and lets the keys or a gamepad walk
 * along the places of the one shown. The Choose methods all go through Show, which leaves one
 * carousel active, keeps it in _shown and resets buttonSelected; stepping, validating and
 * following the stand then work on that carousel. buttonSelected counts from the last place while
 * _stands is indexed from the first, so SelectedPlace translates between them. EnterBuyPopup and
 * ExitBuyPopup hand the navigation from the screen's grid to the popup's and back.
 */
#include "shop/UIChangeMenu.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Keyboard.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRoot.h"
#include "i18n/Lang.h"
#include "progress/SaveManager.h"
#include "services/AnalyticsData.h"
#include "services/CustomTracking.h"
#include "shop/InstantiateCaroussel.h"
#include "shop/InstantiateCarousselTricks.h"
#include "shop/ShopCarousel.h"
#include "ui/level/MenuNavigation.h"

using engine::GameObject;

namespace {

// One id for every slide, so that ChangeSelection can kill the slide still running before it
// starts another.
constexpr const char* kSlideId = "ScrollSelectionMove";
constexpr float kSlideSeconds = 0.5f;

}  // namespace

void UIChangeMenu::Awake() {
    if (Lang::en.empty()) Lang::Init();
    engine::Log::Info("Aspect ratio: " + std::to_string(engine::ui::UIRoot::Aspect()));
    if (engine::ui::UIRoot::IsNarrow()) {
        if (GameObject* row = _panelButtonsGB.Get()) row->transform().SetLocalPosition(narrowButtonsAt);
        if (GameObject* home = _buttonHomeGB.Get()) home->transform().SetLocalPosition(narrowHomeAt);
    }
    if (engine::ui::Label* label = _labelCupcakes.Get(); label && SaveManager::singleton)
        label->text = std::to_string(SaveManager::singleton->_totalCupcakes);
    ExitBuyPopup();
}

void UIChangeMenu::Start() {
    // Every carousel was built with the scene; until a tab is chosen only the characters show.
    if (_shown) return;
    ShopCarousel* chars = _panelChars.Get();
    for (ShopCarousel* c :
         {chars, static_cast<ShopCarousel*>(_panelHats.Get()), static_cast<ShopCarousel*>(_panelSkates.Get()),
          static_cast<ShopCarousel*>(_panelTricks.Get())})
        if (c) c->gameObject()->SetActive(c == chars);
}

void UIChangeMenu::ChooseChars() {
    Show(_panelChars.Get(), "Characters");
}
void UIChangeMenu::ChooseHats() {
    Show(_panelHats.Get(), "Hats");
}
void UIChangeMenu::ChooseSkates() {
    Show(_panelSkates.Get(), "Skates");
}
void UIChangeMenu::ChooseTricks() {
    Show(_panelTricks.Get(), "Tricks");
}

ShopCarousel* UIChangeMenu::Shown() const {
    return _shown.Get();
}

// The type has two uses: it is the inventory name for the analytics, and it must equal the name of
// the tab's object, because the tabs are enlarged or shrunk by comparing the two.
void UIChangeMenu::Show(ShopCarousel* carousel, const char* type) {
    AnalyticsData::_typeOfInventory = type;
    if (GameObject* container = engine::Engine::Current().Find("InformationContainer"))
        if (auto* tracking = container->GetComponent<CustomTracking>()) tracking->EcranDeSelection();
    ShopCarousel* all[] = {_panelChars.Get(), _panelHats.Get(), _panelSkates.Get(), _panelTricks.Get()};
    // The others go off first, so that the chosen carousel does not come on beside another.
    for (ShopCarousel* c : all)
        if (c && c != carousel) c->gameObject()->SetActive(false);
    if (carousel) carousel->gameObject()->SetActive(true);
    _shown = carousel;
    // The tab of the shown carousel stands out.
    if (GameObject* row = _panelButtonsGB.Get())
        for (engine::Transform* tab : row->transform().Children())
            tab->SetLocalScale(tab->gameObject()->name == type ? 1.12f : 0.88f);
    // Back to the row's start, where the keys' place begins.
    buttonSelected = 0;
    // A step of 0 still kills the former carousel's slide and brings the new row to its first
    // place.
    ChangeSelection(0);
}

// With 6 places, buttonSelected 0 gives place 5 and buttonSelected 5 gives place 0. An empty
// carousel gives -1, as no carousel does, so ValidationClicked and LateUpdate test for a negative
// place.
int UIChangeMenu::SelectedPlace() const {
    ShopCarousel* c = Shown();
    return c ? c->Count() - 1 - buttonSelected : -1;
}

void UIChangeMenu::ChangeSelection(int value) {
    buttonSelected += value;
    // Killed before the early returns below, so that an old slide stops even when no new one
    // follows.
    engine::Tweens::Kill(kSlideId);
    // The lower bound needs no carousel; the upper one waits until the carousel is known to have
    // places.
    if (buttonSelected < 0) buttonSelected = 0;
    ShopCarousel* c = Shown();
    if (!c || c->Count() == 0) return;
    if (buttonSelected > c->Count() - 1) buttonSelected = c->Count() - 1;
    auto* scroll = c->GetComponent<engine::ui::ScrollView>();
    GameObject* stand = c->_stands[SelectedPlace()].Get();
    if (!scroll || !stand) return;
    // The row slides to bring the place to the middle, as far as its ends allow.
    const float half = engine::ui::UIRoot::kVirtualHeight * engine::ui::UIRoot::Aspect() * 0.5f;
    const glm::vec4 content = scroll->ContentBounds();
    const float placeX =
        stand->transform().Parent()->LocalPosition().x + stand->transform().LocalPosition().x;
    // Moving the row by the opposite of the place's x puts that place at 0, the middle of the
    // screen.
    float target = -placeX;
    // With half = 600 and content from -200 to 2000, the target stays between -1400 and -400,
    // where an end of the row meets the screen's edge. A row narrower than the screen skips this:
    // the low bound would exceed the high one, which std::clamp does not allow.
    if (content.z - content.x > 2.0f * half) target = std::clamp(target, half - content.z, -half - content.x);
    const float from = c->transform().LocalPosition().x;
    // The slide may outlast the row, so it holds the scroll view weakly and moves nothing once
    // that is gone.
    engine::Weak<engine::ui::ScrollView> weak(scroll);
    engine::Tweens::Value(
        from, target, kSlideSeconds,
        [weak](float x) {
            // The tween gives a position but MoveRelative takes an offset, hence the subtraction
            // of the row's present x.
            if (weak) weak->MoveRelative({x - weak->transform().LocalPosition().x, 0, 0});
        },
        scroll)
        .SetEase(engine::Ease::OutSine)
        .SetId(kSlideId);
}

void UIChangeMenu::ValidationClicked() {
    engine::Log::Info("ValidationClicked");
    ShopCarousel* c = Shown();
    const int place = SelectedPlace();
    if (!c || place < 0 || place >= c->Count()) return;
    if (c->IsLocked(place))
        c->OpenPopUpVente(place);
    else
        c->Choose(c->NameAt(place));
}

void UIChangeMenu::EnterBuyPopup(bool canBuy) {
    MenuNavigation* popup = popupNavigationScript.Get();
    if (MenuNavigation* screen = gamepadNavigationScript.Get()) screen->gameObject()->SetActive(false);
    if (!popup) return;
    popup->gameObject()->SetActive(true);
    const auto& entries = canBuy ? UiArrayCanBuy : UiArrayCannotBuy;
    // Replaces the entries of the last opening; the selection restarts at 0 because an old index
    // belonged to the old entries.
    popup->UiArray.assign(entries.begin(), entries.end());
    popup->buttonSelected = 0;
    // The press that opened the popup must not also buy (the popup's grid may see it in the same frame).
    popup->timer = MenuNavigation::kValidationCooldown;
    // The hand shows for the keys and the gamepad; a finger or the mouse needs no pointer.
    if (GameObject* hand = popup->hand.Get(); hand && hand->ActiveSelf()) popup->ActivateSelectingHand();
    popup->SetHandToSelectedPosition();
    popup->FollowSelection();
}

void UIChangeMenu::ExitBuyPopup() {
    if (MenuNavigation* popup = popupNavigationScript.Get()) popup->gameObject()->SetActive(false);
    if (MenuNavigation* screen = gamepadNavigationScript.Get()) {
        screen->gameObject()->SetActive(true);
        // Nor may the press that closed it open it again.
        screen->timer = MenuNavigation::kValidationCooldown;
        screen->FollowSelection();
    }
}

void UIChangeMenu::Update() {
    // Escape closes the purchase popup, as its close button does.
    const engine::Keyboard* keys = engine::Keyboard::Current();
    MenuNavigation* popup = popupNavigationScript.Get();
    if (!keys || !keys->WasPressed(engine::Key::Escape) || !popup || !popup->gameObject()->ActiveSelf())
        return;
    // Escape is ignored while a purchase runs, so the popup is not closed from here in the middle
    // of one.
    if (ShopCarousel* c = Shown(); c && !c->PurchaseRunning()) c->ClosePopUpVente();
}

void UIChangeMenu::LateUpdate() {
    // Entry 5 follows the place it stands for, so that the hand points at it as the row slides.
    MenuNavigation* nav = gamepadNavigationScript.Get();
    ShopCarousel* c = Shown();
    if (!nav || !c || kCarouselEntry >= static_cast<int>(nav->UiArray.size())) return;
    engine::ui::Button* entry = nav->UiArray[kCarouselEntry].button.Get();
    const int place = SelectedPlace();
    if (!entry || place < 0 || place >= c->Count()) return;
    if (GameObject* stand = c->_stands[place].Get()) {
        const glm::vec3 at = stand->transform().Position();
        // Only x and y are taken from the stand. The entry keeps its own z, since the 3D pieces
        // stand far behind the widgets.
        entry->transform().SetPosition({at.x, at.y, entry->transform().Position().z});
    }
}
