/*
 * Places what the menu screens share in coordinates whose origin is the screen's centre: the
 * height is fixed, the width follows the window's aspect, and an edge is half a side away.
 */
#include "scenes/MenuScreen.h"

#include <utility>

#include "scenes/Palette.h"
#include "ui/level/RebuildOnShapeChange.h"

using engine::GameObject;
using namespace engine::ui;

namespace {

float ScreenWidth() {
    return UIRoot::kVirtualHeight * UIRoot::Aspect();
}
float ScreenTop() {
    return UIRoot::kVirtualHeight * 0.5f;
}

}  // namespace

void AddMenuBackdrop(const WidgetBuilder& b, GameObject* root, float dim) {
    root->AddComponent<RebuildOnShapeChange>()->Apply();
    b.SpriteAt("Background", root, "BG_map", {0, 0}, {ScreenWidth() + 8, UIRoot::kVirtualHeight + 8.0f}, -10);
    b.Cover("Dim", root, {0.10f, 0.12f, 0.35f, 1.0f}, dim, -9);
}

Label* AddMenuTitle(const WidgetBuilder& b, GameObject* root, const std::string& text, int size, int height) {
    // The home button is centred 80 units from the side and 110 wide, so it reaches 135 in. Taking
    // 320 off the width leaves the centred title 160 clear on either side.
    Label* title = WidgetBuilder::Fit(b.LabelAt("Title", root, text, {0, ScreenTop() - 70}, size, 5, "Title"),
                                      static_cast<int>(ScreenWidth() - 320), height);
    title->color = palette::kWhite;
    return title;
}

GameObject* AddHomeButton(const WidgetBuilder& b, GameObject* root, bool rtl, std::function<void()> onClick) {
    const float W = ScreenWidth();
    return b.PictureButton("Home", root, "button_home",
                           {rtl ? W * 0.5f - 80 : -W * 0.5f + 80, ScreenTop() - 80}, {110, 110}, 10,
                           std::move(onClick));
}
