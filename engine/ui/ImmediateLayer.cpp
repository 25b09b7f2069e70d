#include "engine/ui/ImmediateLayer.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cassert>

#include "engine/input/Mouse.h"

namespace engine::ui {
namespace {

ImmediateLayer* current = nullptr;

}  // namespace

ImmediateLayer::ImmediateLayer(bool draws) : draws_(draws) {
    assert(current == nullptr && "one immediate layer at a time");
    current = this;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // panels place themselves; nothing is written beside the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (draws_) rendererReady_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!rendererReady_) {
        // Nothing draws (headless, or no GL back end): the font atlas still has to exist for layout. It is
        // built beside the loading of the first scene, which makes no ImGui call; the first frame waits.
        ImFontAtlas* fonts = io.Fonts;
        fontAtlas_.Start([fonts] {
            unsigned char* pixels = nullptr;
            int w = 0, h = 0;
            fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        });
    }
}

ImmediateLayer::~ImmediateLayer() {
    fontAtlas_.Wait();
    if (rendererReady_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    current = nullptr;
}

ImmediateLayer* ImmediateLayer::Current() { return current; }

void ImmediateLayer::Frame(int width, int height, float deltaSeconds, bool withOverlays) {
    fontAtlas_.Wait();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.0f / 60.0f;
    if (Mouse* mouse = Mouse::Current()) {
        io.MousePos = ImVec2(mouse->Position().x, mouse->Position().y);
        io.MouseDown[0] = mouse->IsPressed(Mouse::kLeftButton);
        io.MouseDown[1] = mouse->IsPressed(Mouse::kRightButton);
        io.MouseDown[2] = mouse->IsPressed(Mouse::kMiddleButton);
    }
    if (rendererReady_) ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    panels.Invoke();
    if (withOverlays) overlays.Invoke();
    ImGui::Render();
    hasContent_ = ImGui::GetDrawData() && ImGui::GetDrawData()->TotalVtxCount > 0;
}

void ImmediateLayer::Draw() {
    if (!rendererReady_ || !hasContent_) return;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine::ui
