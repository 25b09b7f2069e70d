/*
 * Draws a full-screen panel whose buttons send or cancel a local notification. The draw callback
 * joins the interface layer on enable and leaves it on disable. Each sending action moves
 * sleepUntil ahead, and the panel reads it back through SendingEnabled to grey the sending rows.
 */
#include "services/NotificationTest.h"

#include <imgui.h>

#include "engine/core/Time.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/ui/ImmediateLayer.h"

namespace {

// Shared by every notification built here, which lets Stop cancel without knowing which button
// sent it.
constexpr int kId = 1;

engine::Notification Make(const char* message, const char* bigIcon = "", bool exact = false) {
    engine::Notification n;
    n.id = kId;
    n.title = "Title";
    n.message = message;
    const unsigned char red[4] = {255, 68, 68, 255};
    std::copy(red, red + 4, n.color);
    n.sound = n.vibrate = n.lights = true;
    n.bigIcon = bigIcon;
    n.exact = exact;
    return n;
}

}  // namespace

void NotificationTest::OnEnable() {
    if (auto* layer = engine::ui::ImmediateLayer::Current())
        subscription_ = layer->panels.Add([this] { DrawPanel(); });
}

void NotificationTest::OnDisable() {
    // The layer is looked up again because it may be gone by now. A zero handle means nothing is
    // subscribed, so a second disable removes nothing.
    if (auto* layer = engine::ui::ImmediateLayer::Current(); layer && subscription_) layer->panels.Remove(subscription_);
    subscription_ = 0;
}

bool NotificationTest::SendingEnabled() const { return sleepUntil <= engine::Time::time; }

void NotificationTest::FiveSeconds() {
    engine::LocalNotifications::Send(Make("Long message text"), 5);
    sleepUntil = engine::Time::time + 5;
}

void NotificationTest::FiveSecondsBigIcon() {
    engine::LocalNotifications::Send(Make("Long message text with big icon", "app_icon"), 5);
    sleepUntil = engine::Time::time + 5;
}

void NotificationTest::EveryFiveSeconds() {
    engine::LocalNotifications::SendRepeating(Make("Long message text"), 5, 5);
    // A repeat has no last firing to wait for, so the lock lasts nearly 28 hours and Stop is the
    // practical way to lift it.
    sleepUntil = engine::Time::time + 99999;
}

void NotificationTest::TenSecondsExact() {
    engine::LocalNotifications::Send(Make("Long exact message text", "", true), 10);
    sleepUntil = engine::Time::time + 10;
}

void NotificationTest::Stop() {
    engine::LocalNotifications::Cancel(kId);
    // Zero is never ahead of game time, so the sending buttons work again from the next draw.
    sleepUntil = 0;
}

void NotificationTest::DrawPanel() {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ImGui::Begin("NotificationTest", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Text grows with the display: a height of 720 gives a factor of 3, and below 240 it stays at
    // 1.
    ImGui::SetWindowFontScale(std::max(1.0f, io.DisplaySize.y / 240.0f));
    const ImVec2 size(io.DisplaySize.x, io.DisplaySize.y * 0.2f);
    struct Row {
        const char* label;
        void (NotificationTest::*action)();
        bool alwaysEnabled;
    };
    static constexpr Row rows[] = {
        {"5 SECONDS", &NotificationTest::FiveSeconds, false},
        {"5 SECONDS BIG ICON", &NotificationTest::FiveSecondsBigIcon, false},
        {"EVERY 5 SECONDS", &NotificationTest::EveryFiveSeconds, false},
        {"10 SECONDS EXACT", &NotificationTest::TenSecondsExact, false},
        {"STOP", &NotificationTest::Stop, true},
    };
    // Read once before the loop, because a click changes sleepUntil midway and the rows of one
    // frame should agree.
    const bool sending = SendingEnabled();
    for (const Row& row : rows) {
        const bool disabled = !row.alwaysEnabled && !sending;
        ImGui::BeginDisabled(disabled);
        if (ImGui::Button(row.label, size)) (this->*row.action)();
        ImGui::EndDisabled();
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}
