#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIRoot.h"

// A fresh engine with a 1280 x 720 screen per case; scenes are built by a builder so that components wake
// after their fields are set, as in the game.
class UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::ui::UIRoot::SetScreenSize(1280, 720);
        engine::ui::UIInput::Reset();
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine::ui::UIInput::Reset();
        engine_.reset();
    }

    void Build(std::function<void(engine::Scene&, engine::GameObject* root)> build) {
        engine_->RegisterScene(
            "Test", [build](engine::Scene& scene) { build(scene, engine::ui::UIRoot::Create(scene)); });
        engine_->LoadScene("Test");
    }

    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine_->Frame(dt);
    }

    engine::Engine& E() { return *engine_; }

    // A sprite button at a local position, counting its clicks.
    static engine::ui::Button* MakeButton(engine::Scene& scene, engine::GameObject* parent, const char* name,
                                          glm::vec2 at, glm::vec2 size, int depth, int* clicks) {
        engine::GameObject* go = scene.CreateObject(name, parent);
        go->transform().SetLocalPosition({at, 0.0f});
        auto* s = go->AddComponent<engine::ui::Sprite>();
        s->spriteName = "button_green";
        s->SetDimensions(static_cast<int>(size.x), static_cast<int>(size.y));
        s->depth = depth;
        auto* b = go->AddComponent<engine::ui::Button>();
        if (clicks) b->onClick.Add([clicks] { ++*clicks; });
        return b;
    }

    // The screen pixel of a virtual point of the root (origin at the centre, y up) at 1280 x 720.
    static glm::vec2 Pixel(glm::vec2 virtualPoint) {
        const float k = 720.0f / 768.0f;
        return {640.0f + virtualPoint.x * k, 360.0f - virtualPoint.y * k};
    }

    std::unique_ptr<engine::Engine> engine_;
};
