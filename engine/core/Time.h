#pragma once

namespace engine {

// The game clock. Frame time is scaled by timeScale; unscaled values follow the real (or, headless, the
// simulated) frame time. Inside FixedUpdate, deltaTime is fixedDeltaTime.
// timeScale 0 stops physics steps, game-time routines and game-time tweens; real-time ones go on.
struct Time {
    inline static float deltaTime = 0.0f;
    inline static float unscaledDeltaTime = 0.0f;
    inline static float fixedDeltaTime = 0.02f;
    inline static float timeScale = 1.0f;
    inline static float time = 0.0f;            // scaled seconds since start
    inline static float unscaledTime = 0.0f;
    inline static float fixedTime = 0.0f;       // scaled time of the current physics step
    inline static float realtimeSinceStartup = 0.0f;
    inline static float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are cut to this
    inline static int frameCount = 0;
    inline static bool inFixedStep = false;

    // Double-precision copies that routines and the step accumulator use, so long sessions do not drift.
    inline static double timeAsDouble = 0.0;
    inline static double unscaledTimeAsDouble = 0.0;
    // This frame's unscaled time as the program gave it (after the cut), so a recording replays it exactly.
    inline static double unscaledDeltaTimeAsDouble = 0.0;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        timeScale = 1.0f;
        time = unscaledTime = fixedTime = realtimeSinceStartup = 0.0f;
        maximumDeltaTime = 1.0f / 3.0f;
        frameCount = 0;
        inFixedStep = false;
        timeAsDouble = unscaledTimeAsDouble = unscaledDeltaTimeAsDouble = 0.0;
    }
};

}  // namespace engine
