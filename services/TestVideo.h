#pragma once

#include <string>

#include "engine/core/Component.h"

// A video placeholder: it reports the end of a ten-second video that is never shown.
class TestVideo : public engine::Component {
public:
    std::string moviePath = "Video.mp4";

    void OnEnable() override;

private:
    engine::Routine WaitForTheEnd();
    bool started_ = false;
};
