/*
 * Builds the credits screen on a canvas of fixed virtual height whose width follows the screen's
 * aspect. The credit lines are read from JSON for the current language and stacked downwards on
 * one object, which CreditsUp scrolls as a whole inside a clipping panel. The same CreditsUp is
 * then handed the three logos, so the text is built before them. The two corner buttons call
 * CreditsManager, and the loading panel and the parental gate are added last.
 */
#include "scenes/CreditsScene.h"

#include "engine/platform/DataFolder.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Panel.h"
#include "engine/ui/WidgetBuilder.h"
#include "frontend/CreditsList.h"
#include "frontend/CreditsManager.h"
#include "frontend/CreditsSettings.h"
#include "frontend/CreditsUp.h"
#include "i18n/Lang.h"
#include "scenes/MenuHand.h"
#include "scenes/MenuScreen.h"
#include "scenes/Palette.h"
#include "scenes/ParentalGateBuilder.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

using palette::kGold;
using palette::kWhite;

// The credits start just under the window and scroll up through it.
constexpr float kWindowTop = 150.0f;
// In root coordinates, like kWindowTop: the window is 150 + 384 = 534 units high and its centre
// lies at -117.
constexpr float kWindowBottom = -384.0f;
constexpr float kStartY = kWindowBottom - 40.0f;

// The scrolling text, clipped to its window so that it never runs under the logos and buttons.
CreditsUp* BuildScrollingCredits(const WidgetBuilder& b, GameObject* root, float W) {
    GameObject* window = b.Object("CreditsWindow", root, {0, (kWindowTop + kWindowBottom) * 0.5f});
    auto* clip = window->AddComponent<Panel>();
    clip->clipping = true;
    clip->SetDimensions(static_cast<int>(W), static_cast<int>(kWindowTop - kWindowBottom));
    clip->depth = 2;
    // kStartY is in root coordinates but this object is a child of the window, so the window's
    // centre is taken off: -424 + 117 = -307, which is 40 under the window's lower edge at -267.
    GameObject* credits = b.Object("Credits", window, {0, kStartY - (kWindowTop + kWindowBottom) * 0.5f});
    auto* up = credits->AddComponent<CreditsUp>();
    up->_speed = CreditsSettings::kScrollSpeed;

    const CreditsList list = CreditsList::Read(engine::ContentPath() / "credits" / "credits.json", Lang::currentLang);
    // A line is placed at y, then y drops by the room its kind needs, so each step is the space
    // below that line. The title stands at 0 and the first line at -110; if that is a heading, the
    // next line is at -174.
    float y = 0;
    b.LabelAt("Game", credits, "Cupcake Skate", {0, y}, 72, 3, "Title")->color = kWhite;
    y -= 110;
    int n = 0;
    for (const CreditsList::Line& line : list.lines) {
        // The counter runs over gaps too, so object names can skip a number: heading, gap, name
        // gives Line0 and Line2.
        const std::string name = "Line" + std::to_string(n++);
        switch (line.kind) {
            case CreditsList::Line::Kind::Gap:
                y -= 40;
                break;
            case CreditsList::Line::Kind::Heading:
                b.LabelAt(name, credits, line.text, {0, y}, 46, 3, "InterfaceOutline")->color = kWhite;
                y -= 64;
                break;
            case CreditsList::Line::Kind::Name:
                // A long name shrinks to W - 80, which keeps 40 units clear at either side of the
                // window.
                WidgetBuilder::Fit(b.LabelAt(name, credits, line.text, {0, y}, 34, 3, "InterfaceOutline"),
                                   static_cast<int>(W - 80), 44)
                    ->color = kWhite;
                y -= 40;
                break;
            case CreditsList::Line::Kind::Licence:
                WidgetBuilder::Fit(b.LabelAt(name, credits, line.text, {0, y}, 24, 3),
                                   static_cast<int>(W - 80), 32)
                    ->color = kGold;
                y -= 46;
                break;
        }
    }
    return up;
}

}  // namespace

void BuildCreditsScene(engine::Scene& scene) {
    WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float top = UIRoot::kVirtualHeight * 0.5f;

    AddMenuBackdrop(b, root, 0.55f);

    CreditsUp* up = BuildScrollingCredits(b, root, W);

    // The end logos, at scale 0 until the credits have gone far enough.
    GameObject* logos = b.Object("Logos", root, {0, 265});
    // The start-up's logos: the makers, the partner, the game.
    const char* sprites[] = {"logo_team", "logo_partner", "logo_cupcake"};
    const char* names[] = {"QuillonLogo", "SuperVantroLogo", "CakeLogo"};
    const glm::vec2 sizes[] = {{150, 150}, {160, 147}, {132, 150}};
    GameObject* made[3];
    for (int i = 0; i < 3; ++i) {
        // (i - 1) * 190 centres the row on its parent: x is -190, 0 and 190.
        made[i] = b.SpriteAt(names[i], logos, sprites[i], {(i - 1) * 190.0f, 0}, sizes[i], 5)->gameObject();
        made[i]->transform().SetLocalScale(glm::vec3(0.0f));
    }
    up->_quillonLogo = made[0];
    up->_superVantroLogo = made[1];
    up->_cakeLogo = made[2];

    // Made before the buttons, because their callbacks take a weak reference to it.
    auto* manager = b.Object("CreditsManager", root)->AddComponent<CreditsManager>();
    GameObject* back = b.PictureButton("Back", root, "button_home", {-W * 0.5f + 80, top - 80}, {110, 110}, 10,
                                       engine::WeakCall(manager, &CreditsManager::GoToMenuLevels));
    GameObject* store = b.PictureButton("Kestrel", root, "button_play", {W * 0.5f - 80, top - 80}, {110, 110}, 10,
                                        engine::WeakCall(manager, &CreditsManager::GoToPlayStoreForKestrel));
    b.LabelAt("Name", store, "Kestrel", {0, -74}, 26, 11, "InterfaceOutline")->color = kWhite;

    // Keys and gamepad: left and right between the two buttons, a hand on the chosen one.
    BuildMenuHand(b, root, {UICoordinate(back->GetComponent<Button>(), 0, 0), UICoordinate(store->GetComponent<Button>(), 1, 0)}, 2, 1, 12);

    // Depth 300 is far above the 10 and 11 of the corner buttons and their label, so the panel
    // covers them when it shows.
    GameObject* loading = b.AddPanel("LoadingScreen", root, 300)->gameObject();
    b.Cover("Back", loading, {1.0f, 0.86f, 0.92f, 1.0f}, 1.0f, 0)->gameObject()->AddComponent<HitBox>();
    b.SpriteAt("Cupcake", loading, "cupcake", {0, 30}, {170, 170}, 1);

    BuildParentalGate(scene, root);
}
