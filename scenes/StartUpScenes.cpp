#include "scenes/StartUpScenes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/InputDevice.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/WidgetBuilder.h"
#include "frontend/ChangeLang.h"
#include "frontend/LogosApparition.h"
#include "i18n/Lang.h"
#include "scenes/InformationContainer.h"
#include "scenes/MenuHand.h"
#include "scenes/Palette.h"
#include "ui/level/MenuNavigation.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

using palette::kWhite;
constexpr glm::vec4 kCream{1.0f, 0.97f, 0.92f, 1.0f};

// Scaled to nothing until its moment comes.
GameObject* Hidden(GameObject* go) {
    go->transform().SetLocalScale(0.0f);
    return go;
}

// A full-screen picture drawn 1366 x 768, scaled to cover the screen whatever its shape, never stretched.
Sprite* Backdrop(const WidgetBuilder& b, GameObject* root, const std::string& name, const std::string& sprite,
                 int depth) {
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect() + 8.0f, H = UIRoot::kVirtualHeight + 8.0f;
    const float scale = std::max(W / 1366.0f, H / 768.0f);
    return b.SpriteAt(name, root, sprite, {0, 0}, {1366.0f * scale, 768.0f * scale}, depth);
}

}  // namespace

void BuildLogoScene(engine::Scene& scene) {
    // The game's long-lived state; a copy made by a reload of this scene removes itself.
    game::MakeInformationContainer(scene);
    WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    auto* logos = b.Object("Logos", root)->AddComponent<LogosApparition>();

    // The second screen, under the first until the first fades.
    Backdrop(b, root, "Sunburst", "logo_sunburst", 0);
    GameObject* partner = Hidden(b.Object("PartnerLogo", root, {0, 20}));
    partner->AddComponent<Panel>()->depth = 5;
    b.SpriteAt("Picture", partner, "logo_partner", {0, 40}, {360, 330}, 1);
    b.LabelAt("Name", partner, "Super Vantro", {0, -190}, 64, 2, "InterfaceOutline")->color = kWhite;
    logos->_rufusLogoDE1 = partner;

    GameObject* cupcake = Hidden(b.Object("Logo2", root, {0, 178}));
    b.SpriteAt("Cupcake", cupcake, "logo_cupcake", {0, 0}, {200, 228}, 3);
    GameObject* title = Hidden(b.Object("Logo1", root, {0, -10}));
    WidgetBuilder::Fit(b.LabelAt("Title", title, "Cupcake Skate", {0, 0}, 118, 4, "Title"),
                       static_cast<int>(std::min(W - 120.0f, 980.0f)), 150)
        ->color = kWhite;
    GameObject* board = Hidden(b.Object("Logo3", root, {0, -168}));
    board->transform().SetLocalEulerAngles({0.0f, 0.0f, 4.0f});
    b.SpriteAt("Board", board, "logo_board", {0, 0}, {460, 130}, 3);
    logos->_rufusLogo1 = title;
    logos->_rufusLogo2 = cupcake;
    logos->_rufusLogo3 = board;

    // The first screen: the makers, over everything until it fades. The cover goes first: the fade lasts
    // while it still shows.
    Sprite* cover = b.Cover("MakersBack", root, kCream, 1.0f, 20);
    Sprite* emblem = b.SpriteAt("MakersLogo", root, "logo_team", {0, 60}, {300, 300}, 21);
    Label* makers =
        b.LabelAt("MakersName", root, "The Cupcake Skate team", {0, -160}, 50, 22, "InterfaceOutline");
    makers->color = kWhite;
    WidgetBuilder::Fit(makers, static_cast<int>(std::min(W - 60.0f, 900.0f)), 70);
    logos->_logosAlphaScreen1 = {cover, emblem, makers};
    // The emblem bounces in as the game opens.
    auto* pop = emblem->gameObject()->AddComponent<TweenScale>();
    pop->from = glm::vec3(0.6f);
    pop->to = glm::vec3(1.0f);
    pop->duration = 0.5f;
    pop->ease = engine::Ease::OutBack;
}

void BuildLanguageScene(engine::Scene& scene) {
    WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    Backdrop(b, root, "Background", "BG_map", -10);
    b.SpriteAt("Bubbles", root, "speech_bubbles", {0, 300}, {176, 120}, 1);

    auto* chooser = b.Object("ChangeLang", root)->AddComponent<ChangeLang>();
    engine::Weak<ChangeLang> weak(chooser);
    struct Choice {
        const char* code;
        const char* sprite;
        void (ChangeLang::*choose)();
    };
    const std::vector<Choice> choices = {{"en", "button_blue", &ChangeLang::LangEN},
                                         {"fr", "button_pink", &ChangeLang::LangFR},
                                         {"de", "button_orange", &ChangeLang::LangDE},
                                         {"es", "button_green", &ChangeLang::LangES},
                                         {"ar", "button_blue", &ChangeLang::LangAR}};
    std::vector<UICoordinate> entries;
    int current = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const Choice& c = choices[i];
        const float y = 170.0f - 104.0f * static_cast<float>(i);
        GameObject* button = b.PictureButton(std::string("Lang_") + c.code, root, c.sprite, {0, y}, {440, 92},
                                             2, [weak, choose = c.choose] {
                                                 if (weak) (weak.Get()->*choose)();
                                             });
        Label* name =
            b.LabelAt("Name", button, ChangeLang::OwnName(c.code), {0, 4}, 46, 3, "InterfaceOutline");
        name->color = kWhite;
        entries.emplace_back(button->GetComponent<Button>(), 0, static_cast<int>(choices.size() - 1 - i));
        if (Lang::currentLang == c.code) current = static_cast<int>(i);
    }
    // Keys and gamepad: up and down along the languages, the hand starting on the one the game guessed.
    MenuNavigation* nav = BuildMenuHand(b, root, std::move(entries), 1, static_cast<int>(choices.size()), 6);
    nav->buttonSelected = current;
    // The hand points at the chosen button from its left end, clear of the labels above and below.
    if (GameObject* hand = nav->hand.Get()) {
        hand->transform().SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
        for (engine::Transform* child : hand->transform().Children()) {
            const glm::vec3 at = child->LocalPosition();
            child->SetLocalPosition({10.0f, at.y - 200.0f, 0.0f});
        }
    }
    const auto held = engine::InputDevice::LastUsedLayout();
    if (engine::InputDevice::LastUsed() &&
        (held == engine::InputDevice::Layout::Keyboard || held == engine::InputDevice::Layout::Gamepad))
        nav->ActivateSelectingHand();

    // Shown (alpha 1) once a language is chosen, while the first level loads.
    GameObject* loading = b.Object("LoadingScreen", root);
    auto* panel = loading->AddComponent<Panel>();
    panel->depth = 300;
    panel->alpha = 0.0f;
    b.Cover("Back", loading, {1.0f, 0.86f, 0.92f, 1.0f}, 1.0f, 0);
    b.SpriteAt("Cupcake", loading, "cupcake", {0, 30}, {170, 170}, 1);
}
