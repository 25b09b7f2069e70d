#pragma once

#include "engine/core/Event.h"
#include "engine/core/Prefetch.h"

namespace engine::ui {

// The immediate-mode layer (Dear ImGui) for test panels and the developer overlay. It reads the mouse the
// game's input devices hold, so timelines click its buttons as a player would, headless too. Drawing needs
// the window's GL context; headless, the panels are built every frame and never drawn.
//
// Panels subscribe to `panels` (built into every frame) or `overlays` (left out of frames that the caller
// marks as going to a screenshot). Handlers call ImGui directly.
class ImmediateLayer {
public:
    explicit ImmediateLayer(bool draws);
    ~ImmediateLayer();
    ImmediateLayer(const ImmediateLayer&) = delete;
    ImmediateLayer& operator=(const ImmediateLayer&) = delete;

    static ImmediateLayer* Current();

    // Builds one frame from the current mouse; once per game frame, after the engine's frame.
    void Frame(int width, int height, float deltaSeconds, bool withOverlays);
    // Draws the last frame built, over everything else.
    void Draw();
    // The last frame had something to show.
    bool HasContent() const { return hasContent_; }

    Event<> panels;
    Event<> overlays;

private:
    bool draws_ = false;
    bool hasContent_ = false;
    bool rendererReady_ = false;
    Prefetch fontAtlas_;
};

}  // namespace engine::ui
