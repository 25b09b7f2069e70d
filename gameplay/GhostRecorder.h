#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/InputTimeline.h"
#include "gameplay/GhostFile.h"

namespace engine {
class Animator;
class GameObject;
class Interpolated;
}  // namespace engine

// Records every run of a level (on the level's "Ghost" object): the inputs from the level's first frame
// with each frame's time, and the skater's drawn pose at each frame of play. When the end screen settles a
// win that is the level's best score, the run is kept as the level's ghost file (a run too long to keep is
// dropped). It reads the run and never changes it.
class GhostRecorder : public engine::Component {
public:
    GhostRecorder();
    ~GhostRecorder() override;

    // Frames recorded so far (the level's own frame count, which the timeline's frames follow).
    int Frames() const { return frame_; }
    // The level's name as a file name; empty when the level's name cannot be one (no ghost is kept).
    static std::string LevelName();
    // What the skater shows now, for the recorder and the ghost alike.
    static engine::Animator* MachineOf(engine::GameObject* root, const char* name);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Keep(bool beaten);
    void RecordPose();

    int frame_ = 0;
    engine::InputTimeline timeline_;
    std::unique_ptr<engine::InputTimeline::Recorder> recorder_;
    std::vector<GhostFile::Pose> poses_;
    engine::Weak<engine::Animator> body_, board_;
    engine::Weak<engine::Interpolated> smooth_;  // the skater's, found once
    bool tooLong_ = false;
    bool kept_ = false;  // or the run is over: nothing more is recorded
    std::uint64_t bestHook_ = 0;
};
