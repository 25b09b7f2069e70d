/*
 * Ties a button to its column and row in the grid.
 */
#include "ui/level/UICoordinate.h"

#include "engine/ui/Button.h"

UICoordinate::UICoordinate(engine::ui::Button* b, int column, int row) : button(b), x(column), y(row) {}
