#pragma once

#include "level/Objective.h"

// Pick up a number of cupcakes in the run.
class ObjGetXCupcake : public Objective {
public:
    int cupcakeAmount = 0;

    void Init() override;
    void Check() override;
};
