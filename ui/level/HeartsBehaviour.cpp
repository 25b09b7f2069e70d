#include "ui/level/HeartsBehaviour.h"

#include <cstdint>

#include "engine/core/DateTime.h"
#include "i18n/Lang.h"
#include "progress/SaveManager.h"

namespace {

constexpr double kRefillSeconds = HeartsBehaviour::kRefillMinutes * 60.0;

}  // namespace

std::string HeartsBehaviour::Countdown(const engine::DateTime& stamp, const engine::DateTime& now,
                                       int minutes, int& secondsOut, std::string& strSecondsOut) {
    // Whole seconds of the span, as its components read: seconds 0 to 59, minutes 0 to 59.
    const std::int64_t elapsed = (now.ticks - stamp.ticks) / engine::DateTime::kTicksPerSecond;
    const int secondsPart = static_cast<int>(elapsed % 60);
    const int minutesPart = static_cast<int>((elapsed / 60) % 60);
    secondsOut = 59 - secondsPart;
    strSecondsOut = (secondsOut < 10 ? "0" : "") + std::to_string(secondsOut);
    return std::to_string(minutes - minutesPart - 1) + ":" + strSecondsOut;
}

void HeartsBehaviour::Start() {
    SaveManager* save = SaveManager::singleton;
    if (!save || save->_launchedHeartsForFirstTime) return;
    save->_launchedHeartsForFirstTime = true;
    save->_heartsCount = kMaxHearts;
}

void HeartsBehaviour::Update() {
    SaveManager* save = SaveManager::singleton;
    if (!save) return;
    if (save->_heartsCount >= kMaxHearts) {
        _timeLeftUntilNewHeart.clear();
        return;
    }
    const engine::DateTime now = engine::DeviceClock::Now();
    if (now < save->_minutesPourAdHearts) {
        // The clock went back: the refill period starts again from now.
        save->_minutesPourAdHearts = now;
        save->SaveGame();
    }
    const std::string left = Countdown(save->_minutesPourAdHearts, now, kRefillMinutes, seconds, strSeconds);
    if (now < save->_minutesPourAdHearts.AddSeconds(kRefillSeconds)) {
        _timeLeftUntilNewHeart = left + " " + Lang::Get("untilNew").value_or("");
    } else {
        _timeLeftUntilNewHeart = "15:00";
        AddUpTo10Hearts();
    }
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
