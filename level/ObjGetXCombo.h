#pragma once

#include "level/Objective.h"

// Reach a combo: met while the chain is still in the air, before the landing resets the count.
class ObjGetXCombo : public Objective {
public:
    int comboAmount = 0;

    void Init() override;
    void Check() override;
};
