#pragma once

#include <functional>
#include <string>

#include "engine/ui/WidgetBuilder.h"

// The frame the menu screens reached from the map's options share: the map's picture dimmed behind them,
// a title across the top and the home button in the top corner on the reading side.

// The map's picture over the whole screen under a blue layer of opacity `dim`. The screen is built again
// when the window changes shape.
void AddMenuBackdrop(const engine::ui::WidgetBuilder& b, engine::GameObject* root, float dim);

// The white title at the top, shrunk to fit between the corner buttons.
engine::ui::Label* AddMenuTitle(const engine::ui::WidgetBuilder& b, engine::GameObject* root,
                                const std::string& text, int size, int height);

// "Home" in the top left corner, or the top right one for a right-to-left language.
engine::GameObject* AddHomeButton(const engine::ui::WidgetBuilder& b, engine::GameObject* root, bool rtl,
                                  std::function<void()> onClick);
