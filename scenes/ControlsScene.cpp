// Builds "Controls" from the top down: the title and home button, the table of rebindable actions with a
// key cell and a pad cell each, the controls that cannot change, the hint, the reset button, and the key
// and gamepad grid over every button.
#include "scenes/ControlsScene.h"

#include "engine/platform/ArabicShaper.h"
#include "engine/ui/WidgetBuilder.h"
#include "frontend/ControlsMenu.h"
#include "gameplay/InputManager.h"
#include "i18n/Lang.h"
#include "scenes/MenuHand.h"
#include "scenes/MenuScreen.h"
#include "scenes/Palette.h"
#include "ui/level/MenuNavigation.h"

namespace {

using engine::GameObject;
using Layout = engine::InputDevice::Layout;
using namespace engine::ui;

using palette::kGold;
using palette::kWhite;

constexpr glm::vec2 kCell{250, 74};
constexpr float kNameX = -330, kKeyX = 30, kPadX = 310;

// What the screen's regions share while they are built.
struct Parts {
    const WidgetBuilder& b;
    GameObject* root;
    const ControlsMenu::Texts& texts;
    bool rtl;
    float flip;  // Arabic reads from the right: the columns swap sides
    ControlsMenu* menu;
    std::vector<UICoordinate> entries;  // the key and gamepad grid, in the order the buttons are made

    std::string Shaped(const std::string& s) const { return rtl ? engine::ArabicShaper::Shape(s) : s; }
};

// White, and shrunk to fit its box.
Label* White(Label* l, int width, int height) {
    WidgetBuilder::Fit(l, width, height)->color = kWhite;
    return l;
}

// The table's dark back and its two column headings.
GameObject* BuildTableHead(const Parts& p) {
    GameObject* table = p.b.Object("Table", p.root, {0, 0});
    p.b.SpriteAt("Back", table, "panel_dark", {0, -8}, {1000, 476}, 0)->alpha = 0.55f;
    auto heading = [&](const char* name, const std::string& text, float x) {
        WidgetBuilder::Fit(
            p.b.LabelAt(name, table, p.Shaped(text), {x * p.flip, 195}, 28, 3, "InterfaceOutline"),
            static_cast<int>(kCell.x), 36)
            ->color = kGold;
    };
    heading("KeyboardHeading", p.texts.keyboard, kKeyX);
    heading("GamepadHeading", p.texts.gamepad, kPadX);
    return table;
}

// An action's key cell and pad cell: each a button that waits for the next press.
void BuildBindingCells(Parts& p, GameObject* row, int index, ControlsMenu::Row& r) {
    engine::Weak<ControlsMenu> weak(p.menu);
    for (const Layout layout : {Layout::Keyboard, Layout::Gamepad}) {
        const bool keys = layout == Layout::Keyboard;
        GameObject* cell =
            p.b.PictureButton(keys ? "Key" : "Pad", row, keys ? "button_blue" : "button_green",
                              {(keys ? kKeyX : kPadX) * p.flip, 0}, kCell, 3, [weak, index, layout] {
                                  if (weak) weak->Listen(index, layout);
                              });
        (keys ? r.key : r.pad) = White(p.b.LabelAt("Text", cell, "", {0, 4}, 34, 5, "InterfaceOutline"),
                                       static_cast<int>(kCell.x - 40), 50);
        // Columns run with the reading direction, rows downwards from the top.
        const int column = (keys ? 0 : 1) ^ (p.rtl ? 1 : 0);
        p.entries.emplace_back(cell->GetComponent<Button>(), column, 4 - index);
    }
}

// A row for each action the input hub knows, from the top; returns the height under the last one.
float BuildActionRows(Parts& p, GameObject* table) {
    const std::pair<const char*, std::string> named[] = {
        {"MainButton", p.texts.jump}, {"SecondaryButton", p.texts.push}, {"Pause Button", p.texts.pause}};
    InputManager* hub = InputManager::instance;
    float y = 130;
    int rowIndex = 0;
    for (const auto& [actionName, word] : named) {
        engine::InputAction* action =
            hub && hub->controls && hub->controls->m_Player ? hub->controls->m_Player->FindAction(actionName) : nullptr;
        if (!action) continue;
        GameObject* row = p.b.Object(actionName, table, {0, y});
        White(p.b.LabelAt("Name", row, p.Shaped(word), {kNameX * p.flip, 0}, 34, 3, "InterfaceOutline"), 300,
              60);
        ControlsMenu::Row r{action, word, {}, {}};
        BuildBindingCells(p, row, rowIndex, r);
        p.menu->rows.push_back(r);
        y -= 78;
        ++rowIndex;
    }
    return y;
}

// What cannot be changed here, for a complete picture, from height `y` down.
void BuildFixedRows(const Parts& p, GameObject* table, float y) {
    struct Fixed {
        const char* name;
        std::string word, keys, pad;
    };
    const ControlsMenu::Texts& t = p.texts;
    const Fixed fixed[] = {{"Steer", t.steer, "-", t.sticks},
                           {"Menus", t.menus, t.menuKeys, t.sticks},
                           {"Touch", t.touch, t.touchText, ""}};
    const int cell = static_cast<int>(kCell.x);
    for (const Fixed& f : fixed) {
        GameObject* row = p.b.Object(f.name, table, {0, y});
        White(p.b.LabelAt("Name", row, p.Shaped(f.word), {kNameX * p.flip, 0}, 30, 3, "InterfaceOutline"),
              300, 50);
        if (f.pad.empty()) {
            // The touch row's text spans both columns.
            White(p.b.LabelAt("Keys", row, p.Shaped(f.keys), {(kKeyX + kPadX) * 0.5f * p.flip, 0}, 28, 3),
                  static_cast<int>(kPadX - kKeyX + kCell.x), 46);
        } else {
            White(p.b.LabelAt("Keys", row, p.Shaped(f.keys), {kKeyX * p.flip, 0}, 28, 3), cell, 46);
            White(p.b.LabelAt("Pad", row, p.Shaped(f.pad), {kPadX * p.flip, 0}, 28, 3), cell, 46);
        }
        y -= 50;
    }
}

// The hint line the menu rewrites while it listens, and the reset button under it.
GameObject* BuildFooter(const Parts& p) {
    p.menu->message =
        White(p.b.LabelAt("Message", p.root, p.Shaped(p.texts.hint), {0, -276}, 30, 6, "InterfaceOutline"),
              960, 44);
    GameObject* reset = p.b.PictureButton("Reset", p.root, "button_orange", {0, -338}, {380, 70}, 3,
                                          engine::WeakCall(p.menu, &ControlsMenu::ResetToDefaults));
    White(p.b.LabelAt("Text", reset, p.Shaped(p.texts.reset), {0, 4}, 32, 5, "InterfaceOutline"), 330, 50);
    return reset;
}

}  // namespace

void BuildControlsScene(engine::Scene& scene) {
    WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    const std::string lang = Lang::currentLang;
    const ControlsMenu::Texts texts = ControlsMenu::Texts::Read(lang);
    Parts p{b, root, texts, lang == "ar", lang == "ar" ? -1.0f : 1.0f, nullptr, {}};

    AddMenuBackdrop(b, root, 0.45f);
    AddMenuTitle(b, root, p.Shaped(texts.title), 56, 80);
    p.menu = root->AddComponent<ControlsMenu>();
    p.menu->texts = texts;
    p.menu->lang = lang;
    GameObject* home = AddHomeButton(b, root, p.rtl, engine::WeakCall(p.menu, &ControlsMenu::GoToMenuLevels));

    GameObject* table = BuildTableHead(p);
    BuildFixedRows(p, table, BuildActionRows(p, table) - 4);
    GameObject* reset = BuildFooter(p);

    p.entries.emplace_back(reset->GetComponent<Button>(), 0, 0);
    p.entries.emplace_back(home->GetComponent<Button>(), 0, 5);
    p.menu->navigation = BuildMenuHand(b, root, std::move(p.entries), 2, 6, 12);
}
