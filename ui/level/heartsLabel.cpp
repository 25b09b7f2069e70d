/*
 * Links the hearts' clock to four labels. The first enable finds the labels and starts the clock;
 * each frame then advances it and copies the time and count into whichever labels still exist.
 */
#include "ui/level/heartsLabel.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Label.h"
#include "progress/SaveManager.h"
#include "ui/level/HeartsBehaviour.h"

namespace {

engine::ui::Label* LabelAt(const char* path) {
    // With no engine running there is no scene to search, so the label counts as missing.
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return nullptr;
    engine::GameObject* go = engine->ActiveScene().Find(path, true);
    return go ? go->GetComponent<engine::ui::Label>() : nullptr;
}

}  // namespace

void heartsLabel::OnEnable() {
    if (_doneOnce) return;
    _doneOnce = true;
    _timeHeartsLabel = LabelAt("UI Root/MenuButtons/Cupackes/LabelHeartsTime");
    _countHeartsLabel = LabelAt("UI Root/MenuButtons/Cupackes/LabelHeartsCount");
    _timeHeartsLabelExtraScreen = LabelAt("UI Root/ExtraScreen/Score/Hearts/LabelTime");
    _countHeartsLabelExtraScreen = LabelAt("UI Root/ExtraScreen/Score/Hearts/LabelLife");
    HeartsBehaviour::Start();
}

void heartsLabel::Update() {
    // Runs before the labels are written, so they show this frame's time and count.
    HeartsBehaviour::Update();
    const SaveManager* save = SaveManager::singleton;
    // Without a save the count is blank rather than a misleading 0.
    const std::string count = save ? std::to_string(save->_heartsCount) : std::string();
    for (engine::ui::Label* time : {_timeHeartsLabel.Get(), _timeHeartsLabelExtraScreen.Get()})
        if (time) time->text = HeartsBehaviour::_timeLeftUntilNewHeart;
    for (engine::ui::Label* label : {_countHeartsLabel.Get(), _countHeartsLabelExtraScreen.Get()})
        if (label) label->text = count;
}
