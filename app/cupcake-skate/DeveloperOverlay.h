#pragma once

#include <array>
#include <cstdint>

// The developer overlay on the immediate-mode layer: frame times, physics steps per frame, the skater's
// state as the trace writes it, the scene tree and the save's main fields. F3 toggles it in debug builds;
// `--debug-overlay` shows it from the start (and then screenshots include it).
class DeveloperOverlay {
public:
    explicit DeveloperOverlay(bool shown);
    ~DeveloperOverlay();

    // Once per frame, before the layer builds its frame.
    void Record(float frameSeconds, int physicsSteps);
    bool Shown() const { return shown_; }
    // Shown and asked for on the command line: it belongs in screenshots.
    bool Asked() const { return asked_; }

private:
    void Draw();
    bool shown_ = false;
    bool asked_ = false;
    std::uint64_t subscription_ = 0;
    static constexpr int kHistory = 240;
    std::array<float, kHistory> frameMs_{};
    std::array<float, kHistory> steps_{};
    int next_ = 0;
};
