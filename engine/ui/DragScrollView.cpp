/*
 * Picks the scroll view to drag: the named one while it exists, else the first found walking up
 * from this object itself, else null.
 */
#include "engine/ui/DragScrollView.h"

#include "engine/ui/ScrollView.h"

namespace engine::ui {

ScrollView* DragScrollView::Target() const {
    if (ScrollView* s = scrollView.Get()) return s;
    for (Transform* t = &transform(); t; t = t->Parent())
        if (auto* s = t->gameObject()->GetComponent<ScrollView>()) return s;
    return nullptr;
}

}  // namespace engine::ui
