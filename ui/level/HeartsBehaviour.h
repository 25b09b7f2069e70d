#pragma once

#include <string>

namespace engine {
struct DateTime;
}

// The rules of the hearts (lives): a crash costs one, and missing hearts come back one every 15 minutes,
// counted from the moment the first heart was lost from a full set. The count and the time stamp are the
// save manager's; this class only holds the text shown as time left. Static only: no scene object. Only
// Refill, Start, AddUpTo10Hearts and RemoveOneHeart change the hearts (and save); TimeLeft and Countdown
// only read.
//
// The device clock can be turned back. A refill stamp found in the future is moved to the present: the
// change gives no heart, and the next one is due at most 15 minutes later instead of whenever the clock
// catches up.
class HeartsBehaviour {
public:
    static constexpr int kMaxHearts = 10;
    static constexpr int kRefillMinutes = 15;

    // What Update last found: TimeLeft before the refill.
    inline static std::string _timeLeftUntilNewHeart;

    // The level map's first visit fills the hearts to 10, once per save (saved with the next save).
    static void Start();
    // Every frame in a level and on the map: the time text, then the refill.
    static void Update();
    // "14:59 until new heart" while refilling, "15:00" once a heart is due, empty when full.
    static std::string TimeLeft();
    // Gives the heart that is due, if one is, and moves a refill stamp found in the future to now.
    static void Refill();
    // One heart more, or the tenth.
    static void AddUpTo10Hearts();
    // Spends one heart; with none left nothing happens.
    static void RemoveOneHeart();

    // "m:ss" of a countdown of `minutes` that started at `stamp`: minutes and seconds left, as the hearts and
    // the end screen's offers show them.
    static std::string Countdown(const engine::DateTime& stamp, const engine::DateTime& now, int minutes);
};
