/*
 * Builds the pointing hand of the menus and, for screens that pass their entries at once, the
 * navigation component that moves it over a grid.
 */
#include "scenes/MenuHand.h"

#include <string>

#include "ui/level/HandAnimation.h"
#include "ui/level/MenuNavigation.h"

HandAnimation* AddHandPictures(const engine::ui::WidgetBuilder& b, engine::GameObject* hand, int depth) {
    auto* anim = hand->AddComponent<HandAnimation>();
    // The same picture four times, at heights -58, -63, -68 and -63: shown in turn they dip and
    // rise, and the last leads back to the first.
    const float drop[] = {0.0f, 5.0f, 10.0f, 5.0f};
    for (int i = 0; i < 4; ++i)
        anim->allHands.push_back(
            b.SpriteAt("Hand" + std::to_string(i), hand, "hand", {20.0f, -58.0f - drop[i]}, {68, 80}, depth));
    return anim;
}

MenuNavigation* BuildMenuHand(const engine::ui::WidgetBuilder& b, engine::GameObject* root,
                              std::vector<UICoordinate> entries, int columns, int rows, int depth) {
    engine::GameObject* hand = b.Object("Hand", root);
    AddHandPictures(b, hand, depth);
    auto* nav = b.Object("Navigation", root)->AddComponent<MenuNavigation>();
    nav->UiArray = std::move(entries);
    nav->xGridSize = columns;
    nav->yGridSize = rows;
    nav->hand = hand;
    return nav;
}
