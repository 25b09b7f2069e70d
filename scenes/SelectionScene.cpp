/*
 * Builds the shop as a 3D room seen by the interface's own camera, with the carousels, tabs,
 * cupcake counter and purchase popup laid over it. `UIChangeMenu` is the hub: each builder stores
 * its widgets there, and the tabs and popup buttons call back through it. The carousels share one
 * popup, one counter and one audio source, wired at the end once all of them exist. `side` is 1 or
 * -1 and mirrors horizontal positions for a right-to-left language, so new widgets on the row or
 * the bars should be multiplied by it too.
 */
#include "scenes/SelectionScene.h"

#include <array>
#include <string>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/WidgetBuilder.h"
#include "i18n/Lang.h"
#include "progress/PersonalisationInformation.h"
#include "scenes/MenuHand.h"
#include "services/AnalyticsData.h"
#include "shop/InstantiateCaroussel.h"
#include "shop/InstantiateCarousselTricks.h"
#include "shop/ShopLook.h"
#include "shop/UIChangeMenu.h"
#include "ui/level/MenuNavigation.h"
#include "ui/level/RebuildOnShapeChange.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Weak;
using namespace engine::ui;

// The pointing hand's panel takes this depth plus 5, so it stays above the popup as well as the
// screen.
constexpr int kPopupDepth = 40;
// Shared by the carousels' panels and the height of the 3D counter, so moving the row moves the
// counter with it.
constexpr float kRowY = 20.0f;

// A 3D block of the shop's furniture, drawn by the interface's camera behind every widget.
engine::MeshRenderer* Block(const WidgetBuilder& b, const std::string& name, GameObject* parent, glm::vec3 at,
                            glm::vec3 size, glm::vec4 color, float emission = 0.0f) {
    GameObject* go = b.scene.CreateObject(name, parent);
    // `at` is relative to the parent and `ShopLook::kDepth` is added to its z. Larger z is further
    // back: the wallpaper is at 900, the counter at 400.
    go->transform().SetLocalPosition(at + glm::vec3(0.0f, 0.0f, ShopLook::kDepth));
    go->layer = ShopLook::kInterfaceLayer;
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshBuilder::Box(size);
    r->material.color = color;
    r->material.emission = emission;
    return r;
}
// A flat striped picture facing the viewer (wallpaper, the awning), `stripes` pairs across.
void Stripes(const WidgetBuilder& b, const std::string& name, GameObject* parent, glm::vec3 at,
             glm::vec2 size, glm::vec4 color, float stripes, float emission) {
    GameObject* go = b.scene.CreateObject(name, parent);
    go->transform().SetLocalPosition(at + glm::vec3(0.0f, 0.0f, ShopLook::kDepth));
    go->layer = ShopLook::kInterfaceLayer;
    auto* r = go->AddComponent<engine::MeshRenderer>();
    auto mesh = std::make_shared<engine::Mesh>();
    engine::MeshBuilder::AddQuad(*mesh, glm::mat4(1.0f), size, glm::vec4(1.0f));
    r->mesh = mesh;
    r->material.color = color;
    r->material.mainTexture = engine::Texture::Named("stripes");
    // One repeat of the texture counts as four pairs, hence the division: the wallpaper asks for W
    // / 45 pairs, so a width of 1350 gives 30 pairs and a scale of 7.5.
    r->material.mainTextureScale = {stripes / 4.0f, 1.0f};
    r->material.emission = emission;
    r->material.doubleSided = true;
}

// A carousel's object: a clipping panel the row scrolls in, and the parents of its places.
template <class T>
T* MakeCarousel(const WidgetBuilder& b, const std::string& containerName, float width, float direction,
                T* carousel, ShopCarousel*& out) {
    // The same object goes out twice: through `out` as the base type, so that the four can be
    // wired in one loop, and as the return value with its concrete type.
    out = carousel;
    carousel->rowDirection = direction;
    GameObject* panel = carousel->gameObject();
    panel->transform().SetLocalPosition({0.0f, kRowY, 0.0f});
    // The panel and scroll view are used without a null check, so the carousel must be on an
    // object that already has both, as `Panelled` makes it.
    auto* clip = panel->GetComponent<Panel>();
    clip->clipping = true;
    clip->SetDimensions(static_cast<int>(width), 560);
    auto* scroll = panel->GetComponent<ScrollView>();
    scroll->movement = ScrollView::Movement::Horizontal;
    scroll->momentumAmount = 45.0f;
    scroll->dampen = 3.0f;
    // Centre of the first place, half a spacing plus the margin in from the starting edge. For a
    // width of 1000 that edge is -500 with `direction` 1 and +500 with -1, and the inset is then
    // taken towards the middle.
    const float first = direction * (-width * 0.5f + ShopCarousel::kSpacing * 0.5f + ShopLook::kRowMargin);
    auto container = [&](const std::string& name) {
        GameObject* go = b.Object(name, panel);
        go->transform().SetLocalPosition({first, 0.0f, 0.0f});
        return go;
    };
    // A fully transparent sprite whose object the carousel receives as `_scrollSize`. It starts
    // from the same origin as the models, frames, padlocks and names, so all the layers of the row
    // line up.
    Sprite* size = b.SpriteAt("ScrollContainer", container("ScrollSizer"), "white", {0, 0}, {10, 500}, -1);
    size->alpha = 0.0f;
    carousel->_scrollSize = size->gameObject();
    carousel->_modelsContainer = container(containerName);
    carousel->_selectionUIContainer = container("SelectionContainer");
    carousel->_cadenasContainer = container("CadenasContainer");
    carousel->_namesUIContainer = container("NamesContainer");
    return carousel;
}

// Adds the panel and the scroll view first; the callers then add the carousel to the returned
// object, and `MakeCarousel` looks both up there.
GameObject* Panelled(const WidgetBuilder& b, const std::string& name, GameObject* root) {
    GameObject* go = b.Object(name, root);
    go->AddComponent<Panel>();
    go->AddComponent<ScrollView>();
    return go;
}

// A shop window: a warm wall, the counter the stands are on, a key light from above the window.
void BuildShopWindow(const WidgetBuilder& b, GameObject* root, float W, float top) {
    // The 3D camera is put on the object of the interface's own camera, so the furniture and the
    // widgets share one viewpoint.
    auto* camera = root->GetComponent<UIRoot>()->Camera()->gameObject()->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;
    // An orthographic view may have a negative near plane, which keeps things on both sides of the
    // camera's plane in view.
    camera->nearClipPlane = -50.0f;
    camera->farClipPlane = 50.0f;
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = ShopLook::kWall;
    engine::RenderSettings::Of(b.scene).ambientLight = {0.5f, 0.47f, 0.52f, 1.0f};
    GameObject* sun = b.scene.CreateObject("Shop Light");
    sun->transform().SetLocalEulerAngles({38.0f, -20.0f, 0.0f});
    auto* light = sun->AddComponent<engine::Light>();
    light->color = {1.0f, 0.95f, 0.86f};
    light->intensity = 0.85f;
    GameObject* room = b.Object("Room", root);
    const float counterTop = kRowY + ShopLook::kStandTop - 30.0f;
    // Fills the screen from `counterTop` down to the bottom edge. With `top` 400 and `counterTop`
    // -100, the height is 300 and the centre -250, so it spans -100 to -400. The 40 extra units of
    // width hide its ends beyond the screen's sides.
    Block(b, "Counter", room, {0.0f, (counterTop - top) * 0.5f, 400.0f},
          {W + 40.0f, counterTop + top, 300.0f}, {0.93f, 0.55f, 0.68f, 1.0f});
    // Centred 8 below the counter's top and 16 high, so the upper faces are level. In depth it
    // spans 230 to 250, just in front of the counter's face at 400 - 150 = 250.
    Block(b, "CounterEdge", room, {0.0f, counterTop - 8.0f, 240.0f}, {W + 40.0f, 16.0f, 20.0f},
          {1.0f, 0.93f, 0.62f, 1.0f}, 0.3f);
    Stripes(b, "Wallpaper", room, {0.0f, 0.0f, 900.0f}, {W + 40.0f, UIRoot::kVirtualHeight + 40.0f},
            {1.0f, 0.93f, 0.96f, 1.0f}, W / 45.0f, 0.85f);
    // Half of its 48 units lie above the centre, so it hangs exactly from the top edge. W / 90
    // makes its stripes twice as wide as the wallpaper's.
    Stripes(b, "Awning", room, {0.0f, top - 24.0f, 500.0f}, {W + 40.0f, 48.0f}, {0.62f, 0.82f, 1.0f, 1.0f},
            W / 90.0f, 0.6f);
}

// The four carousels, one shown at a time. The character, hat and board carousels are returned (the tricks'
// is not one of them).
std::array<InstantiateCaroussel*, 3> BuildCarousels(const WidgetBuilder& b, GameObject* root, float W,
                                                    float side, UIChangeMenu* menu,
                                                    ShopCarousel* (&carousels)[4]) {
    // All four are placed at the same spot, one over another, and the menu receives each of them
    // so that it can choose which is shown.
    auto* chars = MakeCarousel(b, "CharactersContainer", W, side,
                               Panelled(b, "PanelChars", root)
                                   ->AddComponent<InstantiateCaroussel>(InstantiateCaroussel::kCharacters),
                               carousels[0]);
    auto* hats = MakeCarousel(
        b, "HatsContainer", W, side,
        Panelled(b, "PanelHats", root)->AddComponent<InstantiateCaroussel>(InstantiateCaroussel::kHats),
        carousels[1]);
    auto* skates = MakeCarousel(
        b, "SkatesContainer", W, side,
        Panelled(b, "PanelSkates", root)->AddComponent<InstantiateCaroussel>(InstantiateCaroussel::kBoards),
        carousels[2]);
    auto* tricks = MakeCarousel(b, "TricksContainer", W, side,
                                Panelled(b, "PanelTricks", root)->AddComponent<InstantiateCarousselTricks>(),
                                carousels[3]);
    menu->_panelChars = chars;
    menu->_panelHats = hats;
    menu->_panelSkates = skates;
    menu->_panelTricks = tricks;
    menu->rowDirection = side;
    return {chars, hats, skates};
}

// The counter of cupcakes and the home button; returns the counter.
GameObject* BuildCounterAndHome(const WidgetBuilder& b, GameObject* root, float W, float top, float side,
                                UIChangeMenu* menu, Button*& home) {
    // The panel is 270 wide and its centre 165 from the screen's side, which leaves a gap of 30.
    // The home button uses `-side` and so takes the opposite corner.
    GameObject* counter = b.Object("Cupackes", root, {side * (W * 0.5f - 165.0f), top - 62.0f});
    b.SpriteAt("Back", counter, "panel", {0, 0}, {270, 88}, 10);
    b.SpriteAt("Cupcake", counter, "cupcake", {-88, 2}, {66, 66}, 11);
    Label* balance = b.LabelAt("Label", counter, "0", {-44, 2}, 44, 12, "InterfaceOutline", ShopLook::kWhite);
    // Anchored on the left, just past the cupcake's right edge at -88 + 33 = -55, so a longer
    // number grows away from the picture.
    balance->pivot = Pivot::Left;
    menu->_labelCupcakes = balance;
    home = b.ButtonAt("Home", root, "button_home", {-side * (W * 0.5f - 80.0f), top - 70.0f}, {112, 112}, 10);
    home->onClick.Add([] { engine::SceneManager::LoadScene("LevelSelection"); });
    menu->_buttonHomeGB = home->gameObject();
    return counter;
}

// The tabs, the home button and the carousel's place on the grid that keys and gamepad walk.
std::vector<UICoordinate> BuildTabs(const WidgetBuilder& b, GameObject* root, float W, float top, float side,
                                    UIChangeMenu* menu, Button* home) {
    std::vector<UICoordinate> screenGrid;
    GameObject* tabs = b.Object("PannelButtons", root, {0.0f, -top + 76.0f});
    menu->_panelButtonsGB = tabs;
    // Alternative places for the tabs and the home button, a few units nearer the screen's edges
    // than where they are built; here they are only stored in the menu.
    menu->narrowButtonsAt = {0.0f, -top + 70.0f, 0.0f};
    menu->narrowHomeAt = {-side * (W * 0.5f - 72.0f), top - 66.0f, 0.0f};
    const struct {
        const char* name;
        const char* sprite;
        void (UIChangeMenu::*choose)();
    } tabList[] = {{"Characters", "button_character", &UIChangeMenu::ChooseChars},
                   {"Hats", "button_hat", &UIChangeMenu::ChooseHats},
                   {"Skates", "button_skate", &UIChangeMenu::ChooseSkates},
                   {"Tricks", "button_figure", &UIChangeMenu::ChooseTricks}};
    for (int i = 0; i < 4; ++i) {
        // Centres the four tabs around zero: -225, -75, 75 and 225. With `side` -1 the order is
        // reversed and Characters comes first from the right.
        const float x = (i - 1.5f) * 150.0f * side;
        Button* tab = b.ButtonAt(tabList[i].name, tabs, tabList[i].sprite, {x, 0}, {124, 124}, 10);
        tab->onClick.Add(engine::WeakCall(menu, tabList[i].choose));
        screenGrid.emplace_back(tab, i, 0);
    }
    // The order of insertion matters, since entries are also chosen by index: tabs 0 to 3, home 4,
    // carousel 5. The rows count upwards on the screen: tabs 0, carousel 1, home 2.
    screenGrid.emplace_back(home, 0, 2);
    // Entry 5 stands for the carousel: it follows the place chosen with the keys or the gamepad.
    GameObject* focus = b.Object("CarouselFocus", root);
    // This button has no picture of its own; it exists so that the grid has something to select
    // and press where the carousel is, and its click goes to `ValidationClicked`.
    auto* focusButton = focus->AddComponent<Button>();
    focusButton->onClick.Add(engine::WeakCall(menu, &UIChangeMenu::ValidationClicked));
    screenGrid.emplace_back(focusButton, 0, 1);
    return screenGrid;
}

// The purchase popup, over everything: its parts are shared by every carousel.
struct PurchasePopup {
    Sprite* dark;
    Sprite* panel;
    Label* text;
    Button* close;
    Button* buy;
};
PurchasePopup BuildPurchasePopup(const WidgetBuilder& b, GameObject* root, float W, UIChangeMenu* menu) {
    // The click handlers keep the menu through a weak reference and test it, so a click after the
    // menu is gone does nothing.
    Weak<UIChangeMenu> weakMenu(menu);
    GameObject* popup = b.Object("PopUpVente", root);
    popup->AddComponent<Panel>()->depth = kPopupDepth;
    Sprite* dark =
        b.SpriteAt("BackgroundDark", popup, "white", {0, 0}, {W + 8, UIRoot::kVirtualHeight + 8.0f}, 0);
    dark->color = {0.12f, 0.06f, 0.2f, 1.0f};
    dark->alpha = 0.0f;
    // The layer covers the whole screen, so its hit box starts disabled along with the zero alpha;
    // an enabled one would catch presses meant for the shop while the popup is closed.
    dark->gameObject()->AddComponent<HitBox>()->SetEnabled(false);
    Sprite* panel = b.SpriteAt("Panel", popup, "panel", {0, 10}, {760, 430}, 1);
    Label* text = b.LabelAt("Label", popup, "", {0, 70}, 42, 3);
    text->overflowMethod = Label::Overflow::ShrinkContent;
    text->SetDimensions(660, 230);
    text->alpha = 0.0f;
    Button* close = b.ButtonAt("Close", popup, "button_close", {350, 200}, {100, 100}, 4);
    Button* buy = b.ButtonAt("Buy", popup, "button_green", {0, -118}, {280, 104}, 4);
    b.SpriteAt("Cupcake", buy->gameObject(), "cupcake", {-60, 4}, {64, 64}, 5);
    b.SpriteAt("Tick", buy->gameObject(), "tick", {44, 4}, {70, 70}, 5);
    // The closed popup stays active, with these parts scaled to nothing. The dark layer is left
    // out because it is hidden by its alpha instead.
    for (GameObject* go : {panel->gameObject(), text->gameObject(), close->gameObject(), buy->gameObject()})
        go->transform().SetLocalScale(0.0f);
    // The carousel is looked up at the moment of the click, not when the popup is built, because
    // the one popup serves whichever carousel is shown then.
    close->onClick.Add([weakMenu] {
        if (ShopCarousel* c = weakMenu ? weakMenu->Shown() : nullptr) c->ClosePopUpVente();
    });
    buy->onClick.Add([weakMenu] {
        if (ShopCarousel* c = weakMenu ? weakMenu->Shown() : nullptr) c->ValidateAchatVente();
    });
    menu->UiArrayCanBuy = {UICoordinate(buy, 0, 0), UICoordinate(close, 1, 0)};
    // Both entries are the close button at the same cell, so the list still has two entries as in
    // `UiArrayCanBuy`, but neither leads to buying.
    menu->UiArrayCannotBuy = {UICoordinate(close, 0, 0), UICoordinate(close, 0, 0)};
    return {dark, panel, text, close, buy};
}

// Keys and gamepad: the screen's grid and the popup's, with the pointing hand.
void BuildNavigation(const WidgetBuilder& b, GameObject* root, UIChangeMenu* menu,
                     std::vector<UICoordinate> screenGrid) {
    GameObject* hand = b.Object("Hand", root);
    AddHandPictures(b, hand, 60);
    hand->AddComponent<Panel>()->depth = kPopupDepth + 5;
    auto* nav = b.Object("Navigation", root)->AddComponent<MenuNavigation>();
    nav->UiArray = std::move(screenGrid);
    nav->hand = hand;
    // The selection starts on the carousel rather than on a tab, so this constant must match the
    // position of the focus button in the grid built by `BuildTabs`.
    nav->buttonSelected = UIChangeMenu::kCarouselEntry;
    nav->selectionScript = menu;
    menu->gamepadNavigationScript = nav;
    auto* popupNav = b.Object("PopupNavigation", root)->AddComponent<MenuNavigation>();
    // Copies the list that `BuildPurchasePopup` stored in the menu, so the popup has to be built
    // before the navigation. Both grids move the same hand.
    popupNav->UiArray = {menu->UiArrayCanBuy.begin(), menu->UiArrayCanBuy.end()};
    popupNav->hand = hand;
    menu->popupNavigationScript = popupNav;
}

}  // namespace

void BuildSelectionScene(engine::Scene& scene) {
    const WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float top = UIRoot::kVirtualHeight * 0.5f;
    const bool rtl = Lang::currentLang == "ar";
    const float side = rtl ? -1.0f : 1.0f;  // Arabic reads from the right: the rows and the bar mirrored

    BuildShopWindow(b, root, W, top);
    // Created before the other widgets, since the builders below write their results into it.
    auto* menu = root->AddComponent<UIChangeMenu>();
    // Every purchase is saved as it is made: the shop is built again for a new window shape, on the tab
    // shown.
    auto* rebuild = root->AddComponent<RebuildOnShapeChange>();
    // Captures nothing and finds the container by name when it runs, so it relies on no widget of
    // the screen being replaced. If the container or its component is missing, the tab is simply
    // not kept.
    rebuild->keep = [] {
        if (GameObject* container = GameObject::Find("InformationContainer"))
            if (auto* info = container->GetComponent<PersonalisationInformation>())
                info->ReopenSelectionOn(AnalyticsData::_typeOfInventory);
    };
    rebuild->Apply();

    // `BuildCarousels` must fill every slot: the wiring loop below uses the four pointers without
    // checking them.
    ShopCarousel* carousels[4] = {};
    const std::array<InstantiateCaroussel*, 3> located = BuildCarousels(b, root, W, side, menu, carousels);
    // Set through a reference by `BuildCounterAndHome`, which therefore has to run before
    // `BuildTabs` puts the button on the grid.
    Button* home = nullptr;
    GameObject* counter = BuildCounterAndHome(b, root, W, top, side, menu, home);
    std::vector<UICoordinate> screenGrid = BuildTabs(b, root, W, top, side, menu, home);
    const PurchasePopup popup = BuildPurchasePopup(b, root, W, menu);

    // What every carousel shares: the popup, the counter, the sounds.
    auto* source = b.Object("Sound", root)->AddComponent<engine::AudioSource>();
    const engine::AudioClip* select = engine::AudioClips::Load("Sons/Menu/select");
    const engine::AudioClip* unlock = engine::AudioClips::Load("Sons/Menu/unlock_item");
    const engine::AudioClip* refuse = engine::AudioClips::Load("Sons/Menu/locked");
    for (ShopCarousel* c : carousels) {
        c->_backgroundDarkVente = popup.dark->gameObject();
        c->_backgroundVente = popup.panel->gameObject();
        c->_labelVente = popup.text->gameObject();
        c->_closeVente = popup.close->gameObject();
        c->_buyVente = popup.buy->gameObject();
        c->_cupcakesTotalLabel = counter;
        c->_source = source;
        c->_sonSelection = select;
        c->_sonExplosionUnlock = unlock;
    }
    // Wired apart from the loop above because it goes through the concrete type: the tricks'
    // carousel is not an `InstantiateCaroussel` and gets no refusal sound here.
    for (InstantiateCaroussel* c : located) c->_sonLocked = refuse;

    BuildNavigation(b, root, menu, std::move(screenGrid));
}

}  // namespace game
