#pragma once

#include <cstdint>

#include "engine/core/Component.h"

// A test panel for local notifications: five full-width buttons, each a fifth of the screen tall. The four
// that send are disabled until `sleepUntil` (game time) has passed; "STOP" always works.
class NotificationTest : public engine::Component {
public:
    float sleepUntil = 0.0f;

    void OnEnable() override;
    void OnDisable() override;

    // The buttons' actions, also for tests.
    void FiveSeconds();
    void FiveSecondsBigIcon();
    void EveryFiveSeconds();
    void TenSecondsExact();
    void Stop();
    bool SendingEnabled() const;

private:
    void DrawPanel();
    std::uint64_t subscription_ = 0;
};
