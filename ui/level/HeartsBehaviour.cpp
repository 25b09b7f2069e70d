#include "ui/level/HeartsBehaviour.h"

#include <cstdint>
#include <string>

#include "engine/core/DateTime.h"
#include "i18n/Lang.h"
#include "progress/SaveManager.h"

namespace {

constexpr double kRefillSeconds = HeartsBehaviour::kRefillMinutes * 60.0;

}  // namespace

std::string HeartsBehaviour::Countdown(const engine::DateTime& stamp, const engine::DateTime& now,
                                       int minutes) {
    // Whole seconds of the span, as its components read: seconds 0 to 59, minutes 0 to 59.
    const std::int64_t elapsed = (now.ticks - stamp.ticks) / engine::DateTime::kTicksPerSecond;
    const int secondsPart = static_cast<int>(elapsed % 60);
    const int minutesPart = static_cast<int>((elapsed / 60) % 60);
    const int secondsLeft = 59 - secondsPart;
    return std::to_string(minutes - minutesPart - 1) + ":" + (secondsLeft < 10 ? "0" : "") +
           std::to_string(secondsLeft);
}

void HeartsBehaviour::Start() {
    SaveManager* save = SaveManager::singleton;
    if (!save || save->_launchedHeartsForFirstTime) return;
    save->_launchedHeartsForFirstTime = true;
    save->_heartsCount = kMaxHearts;
}

void HeartsBehaviour::Update() {
    _timeLeftUntilNewHeart = TimeLeft();
    Refill();
}

std::string HeartsBehaviour::TimeLeft() {
    const SaveManager* save = SaveManager::singleton;
    if (!save || save->_heartsCount >= kMaxHearts) return {};
    const engine::DateTime now = engine::DeviceClock::Now();
    // A stamp in the future (the clock went back) counts from now, as Refill will have it.
    const engine::DateTime stamp = now < save->_minutesPourAdHearts ? now : save->_minutesPourAdHearts;
    if (now < stamp.AddSeconds(kRefillSeconds)) {
        // Asked for every frame, the countdown changes once a second.
        static std::int64_t shownSeconds = -1;
        static std::string shown;
        const std::int64_t elapsed = (now.ticks - stamp.ticks) / engine::DateTime::kTicksPerSecond;
        if (elapsed != shownSeconds) {
            shown = Countdown(stamp, now, kRefillMinutes);
            shownSeconds = elapsed;
        }
        static const std::string kUntilNew = "untilNew";
        return shown + " " + Lang::Get(kUntilNew).value_or("");
    }
    return "15:00";
}

void HeartsBehaviour::Refill() {
    SaveManager* save = SaveManager::singleton;
    if (!save || save->_heartsCount >= kMaxHearts) return;
    const engine::DateTime now = engine::DeviceClock::Now();
    if (now < save->_minutesPourAdHearts) {
        // The clock went back: the refill period starts again from now.
        save->_minutesPourAdHearts = now;
        save->SaveGame();
    }
    if (now >= save->_minutesPourAdHearts.AddSeconds(kRefillSeconds)) AddUpTo10Hearts();
}

void HeartsBehaviour::AddUpTo10Hearts() {
    SaveManager* save = SaveManager::singleton;
    if (!save || save->_heartsCount >= kMaxHearts) return;
    if (save->_heartsCount < kMaxHearts - 1) {
        ++save->_heartsCount;
        // The next period starts where this one ended, so a long absence gives one heart per frame.
        save->_minutesPourAdHearts = save->_minutesPourAdHearts.AddSeconds(kRefillSeconds);
    } else {
        save->_heartsCount = kMaxHearts;
        save->_minutesPourAdHearts = engine::DeviceClock::Now();
    }
    save->SaveGame();
}

void HeartsBehaviour::RemoveOneHeart() {
    SaveManager* save = SaveManager::singleton;
    if (!save || save->_heartsCount <= 0) return;
    // Losing the first heart of a full set starts the refill period.
    if (save->_heartsCount >= kMaxHearts) save->_minutesPourAdHearts = engine::DeviceClock::Now();
    --save->_heartsCount;
    save->SaveGame();
}
