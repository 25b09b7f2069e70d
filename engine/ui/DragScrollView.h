#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {

class ScrollView;

// Lets drags that start on this object (a model with a hit box in a carousel) scroll a scroll view.
// Without a scroll view named, the nearest one above the object is used.
class DragScrollView : public Component {
public:
    Weak<ScrollView> scrollView;

    ScrollView* Target() const;
};

}  // namespace engine::ui
