#include "scenes/ControlsScene.h"

#include "engine/platform/ArabicShaper.h"
#include "engine/ui/WidgetBuilder.h"
#include "frontend/ControlsMenu.h"
#include "i18n/Lang.h"
#include "scenes/MenuHand.h"
#include "gameplay/InputManager.h"
#include "ui/level/MenuNavigation.h"

namespace {

using engine::GameObject;
using Layout = engine::InputDevice::Layout;
using namespace engine::ui;

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kGold{1.0f, 0.93f, 0.6f, 1.0f};
constexpr glm::vec2 kCell{250, 74};
constexpr float kNameX = -330, kKeyX = 30, kPadX = 310;

}  // namespace

void BuildControlsScene(engine::Scene& scene) {
    WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float top = UIRoot::kVirtualHeight * 0.5f;
    const std::string lang = Lang::currentLang;
    const bool rtl = lang == "ar";
    // Arabic reads from the right: the columns swap sides.
    const float flip = rtl ? -1.0f : 1.0f;
    ControlsMenu::Texts texts = ControlsMenu::Texts::Read(lang);
    auto shaped = [rtl](const std::string& s) { return rtl ? engine::ArabicShaper::Shape(s) : s; };

    b.SpriteAt("Background", root, "BG_map", {0, 0}, {W + 8, UIRoot::kVirtualHeight + 8.0f}, -10);
    b.Cover("Dim", root, {0.10f, 0.12f, 0.35f, 1.0f}, 0.45f, -9);
    WidgetBuilder::Fit(b.LabelAt("Title", root, shaped(texts.title), {0, top - 70}, 56, 5, "Title"),
                       static_cast<int>(W - 320), 80)->color = kWhite;

    auto* menu = root->AddComponent<ControlsMenu>();
    menu->texts = texts;
    menu->lang = lang;
    engine::Weak<ControlsMenu> weak(menu);
    GameObject* home = b.PictureButton("Home", root, "button_home", {rtl ? W * 0.5f - 80 : -W * 0.5f + 80, top - 80},
                                       {110, 110}, 10, [weak] { if (weak) weak->GoToMenuLevels(); });

    GameObject* table = b.Object("Table", root, {0, 0});
    b.SpriteAt("Back", table, "panel_dark", {0, -8}, {1000, 476}, 0)->alpha = 0.55f;
    auto heading = [&](const char* name, const std::string& text, float x) {
        WidgetBuilder::Fit(b.LabelAt(name, table, shaped(text), {x * flip, 195}, 28, 3, "InterfaceOutline"),
                           static_cast<int>(kCell.x), 36)->color = kGold;
    };
    heading("KeyboardHeading", texts.keyboard, kKeyX);
    heading("GamepadHeading", texts.gamepad, kPadX);

    std::vector<UICoordinate> entries;
    const std::pair<const char*, std::string> named[] = {
        {"MainButton", texts.jump}, {"SecondaryButton", texts.push}, {"Pause Button", texts.pause}};
    InputManager* hub = InputManager::instance;
    float y = 130;
    int rowIndex = 0;
    for (const auto& [actionName, word] : named) {
        engine::InputAction* action =
            hub && hub->controls && hub->controls->m_Player ? hub->controls->m_Player->FindAction(actionName) : nullptr;
        if (!action) continue;
        GameObject* row = b.Object(actionName, table, {0, y});
        WidgetBuilder::Fit(b.LabelAt("Name", row, shaped(word), {kNameX * flip, 0}, 34, 3, "InterfaceOutline"), 300, 60)
            ->color = kWhite;
        ControlsMenu::Row r{action, word, {}, {}};
        const int index = rowIndex;
        for (const Layout layout : {Layout::Keyboard, Layout::Gamepad}) {
            const bool keys = layout == Layout::Keyboard;
            GameObject* cell = b.PictureButton(keys ? "Key" : "Pad", row, keys ? "button_blue" : "button_green",
                                               {(keys ? kKeyX : kPadX) * flip, 0}, kCell, 3, [weak, index, layout] {
                                                   if (weak) weak->Listen(index, layout);
                                               });
            Label* text = WidgetBuilder::Fit(b.LabelAt("Text", cell, "", {0, 4}, 34, 5, "InterfaceOutline"),
                                             static_cast<int>(kCell.x - 40), 50);
            text->color = kWhite;
            (keys ? r.key : r.pad) = text;
            // Columns run with the reading direction, rows downwards from the top.
            const int column = (keys ? 0 : 1) ^ (rtl ? 1 : 0);
            entries.emplace_back(cell->GetComponent<Button>(), column, 4 - index);
        }
        menu->rows.push_back(r);
        y -= 78;
        ++rowIndex;
    }

    // What cannot be changed here, for a complete picture.
    struct Fixed {
        const char* name;
        std::string word, keys, pad;
    };
    const Fixed fixed[] = {{"Steer", texts.steer, "-", texts.sticks},
                           {"Menus", texts.menus, texts.menuKeys, texts.sticks},
                           {"Touch", texts.touch, texts.touchText, ""}};
    y -= 4;
    for (const Fixed& f : fixed) {
        GameObject* row = b.Object(f.name, table, {0, y});
        WidgetBuilder::Fit(b.LabelAt("Name", row, shaped(f.word), {kNameX * flip, 0}, 30, 3, "InterfaceOutline"), 300,
                           50)->color = kWhite;
        if (f.pad.empty()) {
            // The touch row's text spans both columns.
            WidgetBuilder::Fit(b.LabelAt("Keys", row, shaped(f.keys), {(kKeyX + kPadX) * 0.5f * flip, 0}, 28, 3),
                               static_cast<int>(kPadX - kKeyX + kCell.x), 46)->color = kWhite;
        } else {
            WidgetBuilder::Fit(b.LabelAt("Keys", row, shaped(f.keys), {kKeyX * flip, 0}, 28, 3), static_cast<int>(kCell.x),
                               46)->color = kWhite;
            WidgetBuilder::Fit(b.LabelAt("Pad", row, shaped(f.pad), {kPadX * flip, 0}, 28, 3), static_cast<int>(kCell.x),
                               46)->color = kWhite;
        }
        y -= 50;
    }

    Label* message = WidgetBuilder::Fit(
        b.LabelAt("Message", root, shaped(texts.hint), {0, -276}, 30, 6, "InterfaceOutline"), 960, 44);
    message->color = kWhite;
    menu->message = message;

    GameObject* reset = b.PictureButton("Reset", root, "button_orange", {0, -338}, {380, 70}, 3, [weak] {
        if (weak) weak->ResetToDefaults();
    });
    WidgetBuilder::Fit(b.LabelAt("Text", reset, shaped(texts.reset), {0, 4}, 32, 5, "InterfaceOutline"), 330, 50)
        ->color = kWhite;

    entries.emplace_back(reset->GetComponent<Button>(), 0, 0);
    entries.emplace_back(home->GetComponent<Button>(), 0, 5);
    menu->navigation = BuildMenuHand(b, root, std::move(entries), 2, 6, 12);
}
