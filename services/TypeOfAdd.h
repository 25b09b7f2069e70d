#pragma once

#include "engine/core/Component.h"

// A scene button that asks the advertising gateway of "InformationContainer" for a simple advert.
class TypeOfAdd : public engine::Component {
public:
    void DoAdd();
};
