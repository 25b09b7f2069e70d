/*
 * Keeps a list of touches that Feed updates as events arrive and BeginFrame ages once a frame, so
 * code that polls sees one phase per finger per frame while fed listeners hear events at once. A
 * touch that began this frame keeps Began until the next BeginFrame, even if it moves or lifts
 * meanwhile. The three controls follow the finger whose id is in primary_, where -1 means none.
 */
#include "engine/input/Touchscreen.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine {
namespace {
Touchscreen* current = nullptr;
}

Touchscreen::Touchscreen() : InputDevice(Layout::Touchscreen, "Touchscreen") {
    assert(current == nullptr && "only one Touchscreen at a time");
    current = this;
}

Touchscreen::~Touchscreen() {
    if (current == this) current = nullptr;
}

Touchscreen* Touchscreen::Current() {
    return current;
}

Touchscreen::Touch* Touchscreen::Find(int id) {
    for (Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

// The order matters: old ends are dropped, the rest turn Stationary, and only then are held ends
// applied, so they are neither erased unseen nor overwritten. A finger that taps within frame 1
// reads Began in frame 1, Ended in frame 2 and is gone in frame 3.
void Touchscreen::BeginFrame() {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
    for (const Held& h : std::exchange(heldOver_, {}))
        if (Touch* t = Find(h.id)) End(*t, h.phase);
}

void Touchscreen::End(Touch& touch, TouchPhase phase) {
    touch.phase = phase;
    if (touch.id == primary_) {
        // Cleared before the raise so a handler reads kPress as 0. Fingers still down do not take
        // over; the next Began does.
        primary_ = -1;
        RaiseChanged(kPress);
    }
}

void Touchscreen::Feed(int id, TouchPhase phase, glm::vec2 pixel) {
    Touch* t = Find(id);
    // An ended touch stays listed until BeginFrame, so being found is not enough to count as down.
    const bool live = t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
    switch (phase) {
        case TouchPhase::Began:
            if (live) return;  // a finger already down does not begin again
            // The id came back in the frame it ended: the old entry goes, keeping one entry per
            // id.
            if (t) touches_.erase(touches_.begin() + (t - touches_.data()));
            touches_.push_back({id, pixel, pixel, TouchPhase::Began});
            fed.Invoke(id, phase, pixel);
            // Ids must be zero or more, since a negative primary_ reads as no finger.
            if (primary_ < 0) {
                primary_ = id;
                primaryPosition_ = primaryStart_ = pixel;
                RaiseChanged(kStartPosition);
                RaiseChanged(kPosition);
                RaiseChanged(kPress);
            }
            return;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!live || t->position == pixel) return;
            t->position = pixel;
            // The position is updated but Began stays, or polling code would miss the start.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            fed.Invoke(id, TouchPhase::Moved, pixel);
            if (id == primary_) {
                primaryPosition_ = pixel;
                RaiseChanged(kPosition);
            }
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!live) return;
            t->position = pixel;
            fed.Invoke(id, phase, pixel);
            if (t->phase == TouchPhase::Began) {
                // Listeners have already heard the end; the phase and kPress change when
                // BeginFrame passes this entry to End.
                heldOver_.push_back({id, phase});
                return;
            }
            End(*t, phase);
            return;
    }
}

void Touchscreen::CancelAll() {
    // Walks a copy because a fed handler may change touches_ during the loop. Touches already
    // ended are ignored by Feed.
    for (const Touch& t : std::vector<Touch>(touches_)) Feed(t.id, TouchPhase::Canceled, t.position);
}

glm::vec2 Touchscreen::Value(int control) const {
    switch (control) {
        case kPress:
            return glm::vec2(primary_ >= 0 ? 1.0f : 0.0f, 0.0f);
        case kPosition:
            // Position and start keep their last values after the finger lifts, until another
            // becomes primary.
            return primaryPosition_;
        case kStartPosition:
            return primaryStart_;
        default:
            return glm::vec2(0.0f);
    }
}

std::vector<int> Touchscreen::ControlsFor(std::string_view path) {
    if (path == "press" || path == "primaryTouch/press") return {kPress};
    if (path == "position" || path == "primaryTouch/position") return {kPosition};
    if (path == "primaryTouch/startPosition") return {kStartPosition};
    return {};
}

std::optional<TouchPhase> Touchscreen::PhaseFromName(std::string_view name) {
    // Searches through PhaseName so the spellings live in one place; a new phase must be added to
    // this list too.
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                         TouchPhase::Canceled})
        if (PhaseName(p) == name) return p;
    return std::nullopt;
}

std::string_view Touchscreen::PhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    return "";
}

}  // namespace engine
