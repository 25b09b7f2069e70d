/*
 * Builds a hidden banner, then watches the save manager each frame until it reports a failure. The
 * banner is then shown for a fixed time and hidden for good, since the shown flag is never
 * cleared.
 */
#include "ui/notice/SaveProblemNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "i18n/Lang.h"
#include "progress/SaveManager.h"

using engine::ui::Label;
using engine::ui::Sprite;
using engine::ui::UIRoot;

engine::GameObject* SaveProblemNotice::Create(engine::Scene& scene) {
    engine::GameObject* root = UIRoot::Create(scene, "SaveProblemNotice");
    // Above every screen's own interface.
    root->GetComponent<UIRoot>()->depth = 1000;
    engine::GameObject* banner = scene.CreateObject("Banner", root);
    banner->transform().SetLocalPosition({0.0f, -290.0f, 0.0f});
    auto* back = banner->AddComponent<Sprite>();
    back->spriteName = "banner";
    back->width = 760;
    back->height = 90;
    back->depth = 0;
    auto* label = scene.CreateObject("Message", banner)->AddComponent<Label>();
    label->fontSize = 36;
    label->width = 620;
    label->overflowMethod = Label::Overflow::ShrinkContent;
    label->depth = 1;
    banner->SetActive(false);
    // Sits on the root, so hiding the banner does not switch off the component that must show it.
    auto* notice = root->AddComponent<SaveProblemNotice>();
    notice->_banner = banner;
    notice->_label = label;
    return root;
}

void SaveProblemNotice::Update() {
    engine::GameObject* banner = _banner.Get();
    if (!banner) return;
    // Once shown, only the hiding is left to do; later failures are not looked at.
    if (_shown) {
        if (banner->ActiveSelf() && engine::Time::unscaledTime >= _hideAt) banner->SetActive(false);
        return;
    }
    const SaveManager* save = SaveManager::singleton;
    if (!save || !save->SaveFailed()) return;
    _shown = true;
    // Unscaled time lets the banner expire even while game time is stopped: shown at 12 seconds,
    // it hides at 18.
    _hideAt = engine::Time::unscaledTime + kShownSeconds;
    // The English text is used when the language table has no entry.
    if (Label* label = _label.Get()) label->text = Lang::Get("ProgressNotSaved").value_or("Progress cannot be saved");
    banner->SetActive(true);
}
