/*
 * Keeps a short history of frame times and physics steps and draws it in an ImGui window, with the
 * live state of the skater, the save and the scenes. Record fills the history each frame, shown or
 * not, so the graphs are already full when the window opens. The immediate-mode layer calls Draw
 * through the subscription made in the constructor. The skater and the save are looked up afresh
 * at each draw, and a line of text stands in when one is absent.
 */
#include "DeveloperOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/ImmediateLayer.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PlayerTrace.h"
#include "level/R.h"
#include "progress/SaveManager.h"

namespace {

void Tree(engine::Transform& t) {
    engine::GameObject* go = t.gameObject();
    const bool leaf = t.Children().empty();
    ImGuiTreeNodeFlags flags = leaf ? ImGuiTreeNodeFlags_Leaf : 0;
    // The colour is popped before the children are drawn, so only objects inactive themselves turn
    // grey. Push and pop test the same flag and must stay paired.
    if (!go->ActiveSelf()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1));
    // The object's address is the node's identity, so siblings of the same name open and close
    // separately.
    const bool open = ImGui::TreeNodeEx(static_cast<void*>(go), flags, "%s", go->name.c_str());
    if (!go->ActiveSelf()) ImGui::PopStyleColor();
    // Only an open node may be popped. Leaves count as open, so they reach TreePop too.
    if (!open) return;
    for (engine::Transform* child : t.Children()) Tree(*child);
    ImGui::TreePop();
}

void SceneTree(const char* title, engine::Scene& scene) {
    if (!ImGui::TreeNode(title)) return;
    for (engine::GameObject* root : scene.RootObjects()) Tree(root->transform());
    ImGui::TreePop();
}

}  // namespace

DeveloperOverlay::DeveloperOverlay(bool shown) : shown_(shown), asked_(shown) {
    if (auto* layer = engine::ui::ImmediateLayer::Current())
        subscription_ = layer->overlays.Add([this] { Draw(); });
}

DeveloperOverlay::~DeveloperOverlay() {
    // The layer is looked up again, as it may be gone by now; a subscription of 0 means none was
    // made.
    if (auto* layer = engine::ui::ImmediateLayer::Current(); layer && subscription_)
        layer->overlays.Remove(subscription_);
}

void DeveloperOverlay::Record(float frameSeconds, int physicsSteps) {
#ifndef NDEBUG
    if (auto* keys = engine::Keyboard::Current(); keys && keys->WasPressed(engine::Key::F3)) {
        shown_ = !shown_;
        // Once toggled by hand, the overlay no longer counts as asked for and stays out of
        // screenshots.
        asked_ = false;
    }
#endif
    frameMs_[next_] = frameSeconds * 1000.0f;
    steps_[next_] = static_cast<float>(physicsSteps);
    // After the step, next_ is the oldest sample and the next to be overwritten.
    next_ = (next_ + 1) % kHistory;
}

void DeveloperOverlay::Draw() {
    if (!shown_) return;
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 520), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGui::Begin("Developer");
    // Adding kHistory keeps the index from going negative: with next_ at 0 the newest sample is (0
    // + 239) % 240 = 239.
    const float last = frameMs_[(next_ + kHistory - 1) % kHistory];
    const float worst = *std::max_element(frameMs_.begin(), frameMs_.end());
    ImGui::Text("frame %.2f ms (worst of %d: %.2f ms)", last, kHistory, worst);
    // Starting at next_ plots oldest to newest. The scale reaches at least 33.4 ms, so quick
    // frames stay low, and a 50 ms one raises it to 50.
    ImGui::PlotLines("##frames", frameMs_.data(), kHistory, next_, nullptr, 0.0f, std::max(33.4f, worst),
                     ImVec2(-1, 60));
    ImGui::PlotHistogram("steps", steps_.data(), kHistory, next_, nullptr, 0.0f, 8.0f, ImVec2(-1, 30));

    if (ImGui::CollapsingHeader("Skater", ImGuiTreeNodeFlags_DefaultOpen)) {
        nlohmann::ordered_json fields;
        if (Player* player = R::get ? R::get->player.Get() : nullptr) {
            fields = PlayerTrace::StepFields(*player);
        } else if (engine::GameObject* skater = engine::GameObject::Find("Player")) {
            // The older controller of "skate1", which the level's registry does not know.
            if (const PlayerMovement* movement = skater->GetComponent<PlayerMovement>())
                fields = PlayerTrace::StepFields(*movement);
        }
        if (!fields.empty()) {
            for (const auto& [key, value] : fields.items())
                ImGui::Text("%s: %s", key.c_str(), value.dump().c_str());
        } else {
            ImGui::TextDisabled("no skater in this scene");
        }
    }
    if (ImGui::CollapsingHeader("Save", ImGuiTreeNodeFlags_DefaultOpen)) {
        if (const SaveManager* save = SaveManager::singleton) {
            ImGui::Text("cupcakes %d  hearts %d", save->_totalCupcakes, save->_heartsCount);
            ImGui::Text("level unlocked %d  mode %s  auto-push %s", save->_maxLevelUnlocked,
                        save->_gameMode.c_str(), save->_modeAutoPush ? "on" : "off");
        } else {
            ImGui::TextDisabled("no save manager");
        }
    }
    if (ImGui::CollapsingHeader("Scene")) {
        engine::Engine& e = engine::Engine::Current();
        SceneTree(e.ActiveScene().Name().c_str(), e.ActiveScene());
        SceneTree("(kept across loads)", e.PersistentScene());
    }
    // ImGui needs End for every Begin, even when the window is collapsed.
    ImGui::End();
}
