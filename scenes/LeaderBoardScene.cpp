#include "scenes/LeaderBoardScene.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/ArabicShaper.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/WidgetBuilder.h"
#include "frontend/ComfortPanel.h"
#include "frontend/LeaderBoard.h"
#include "i18n/Lang.h"
#include "level/U.h"
#include "progress/ComfortSettings.h"
#include "progress/SaveManager.h"
#include "scenes/MenuHand.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kGold{1.0f, 0.93f, 0.6f, 1.0f};
constexpr int kRowHeight = 34;
constexpr float kAssistedHeight = 26.0f;

struct Texts {
    std::string title = "My best runs", score = "Score", time = "Time",
                none = "Play a level and your best runs will show here!";
};

Texts ReadTexts(const std::string& lang) {
    Texts t;
    std::ifstream in(engine::ContentPath() / "i18n" / "leaderboard.json");
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    const std::string use = j.is_object() && j.contains(lang) ? lang : "en";
    if (j.is_object() && j.contains(use) && j[use].is_object()) {
        const auto& e = j[use];
        t.title = e.value("title", t.title);
        t.score = e.value("score", t.score);
        t.time = e.value("time", t.time);
        t.none = e.value("none", t.none);
    }
    if (lang == "ar")
        for (std::string* s : {&t.title, &t.score, &t.time, &t.none}) *s = engine::ArabicShaper::Shape(*s);
    return t;
}

const char* WorldSprite(const std::string& world) {
    if (world == "City") return "button_map_city";
    if (world == "Park") return "button_map_park";
    if (world == "School") return "button_map_school";
    return "button_map_adventureland";
}

}  // namespace

void BuildLeaderBoardScene(engine::Scene& scene) {
    WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float top = UIRoot::kVirtualHeight * 0.5f;
    const Texts texts = ReadTexts(Lang::currentLang);
    const bool rtl = Lang::currentLang == "ar";

    b.SpriteAt("Background", root, "BG_map", {0, 0}, {W + 8, UIRoot::kVirtualHeight + 8.0f}, -10);
    b.Cover("Dim", root, {0.10f, 0.12f, 0.35f, 1.0f}, 0.45f, -9);
    WidgetBuilder::Fit(b.LabelAt("Title", root, texts.title, {0, top - 70}, 56, 5, "Title"),
                       static_cast<int>(W - 320), 80)->color = kWhite;

    auto* board = root->AddComponent<LeaderBoard>();
    engine::Weak<LeaderBoard> weak(board);
    GameObject* home = b.PictureButton("Home", root, "button_home", {rtl ? W * 0.5f - 80 : -W * 0.5f + 80, top - 80},
                                       {110, 110}, 10, [weak] { if (weak) weak->GoToMenuLevels(); });

    const AssistedBests assisted = AssistedBests::Read();
    const std::vector<LeaderBoard::World> worlds = SaveManager::singleton
                                                       ? LeaderBoard::Bests(*SaveManager::singleton, &assisted)
                                                       : LeaderBoard::Bests(SaveManager{}, &assisted);
    bool any = false;
    const float columnWidth = (W - 40) / 4.0f;
    for (std::size_t c = 0; c < worlds.size(); ++c) {
        const LeaderBoard::World& world = worlds[c];
        // Worlds read in the player's direction: right to left in Arabic.
        const float slot = rtl ? static_cast<float>(worlds.size() - 1 - c) : static_cast<float>(c);
        const float x = -W * 0.5f + 20 + columnWidth * (slot + 0.5f);
        GameObject* column = b.Object(world.name, root, {x, top - 170});
        b.SpriteAt("Back", column, "panel_dark", {0, -250}, {columnWidth - 16, 560}, 0)->alpha = 0.55f;
        b.SpriteAt("Badge", column, WorldSprite(world.name), {-columnWidth * 0.5f + 40, 0}, {56, 56}, 2);
        WidgetBuilder::Fit(b.LabelAt("Name", column, world.name, {20, 0}, 34, 3, "InterfaceOutline"),
                           static_cast<int>(columnWidth - 110), 44)->color = kWhite;
        Label* head = b.LabelAt("Heading", column, texts.score + "  /  " + texts.time, {0, -44}, 22, 3);
        WidgetBuilder::Fit(head, static_cast<int>(columnWidth - 30), 30)->color = kGold;
        if (world.rows.empty()) b.LabelAt("Empty", column, "-", {0, -84}, 30, 3, "InterfaceOutline")->color = kWhite;
        float y = -84.0f;
        for (std::size_t r = 0; r < world.rows.size(); ++r, y -= kRowHeight) {
            const LeaderBoard::Row& row = world.rows[r];
            any = true;
            GameObject* line = b.Object(row.code, column, {0, y});
            // Level, score, time, from the reading side.
            const float step = columnWidth * (rtl ? -0.3f : 0.3f);
            const int cell = static_cast<int>(columnWidth * 0.28f);
            auto put = [&](const char* name, const std::string& text, float x) {
                WidgetBuilder::Fit(b.LabelAt(name, line, text, {x, 0}, 24, 3, "InterfaceOutline"), cell, 30)->color =
                    kWhite;
            };
            put("Level", std::to_string(row.number), -step);
            put("Score", std::to_string(row.score), 0);
            put("Time", U::FormatSeconds(static_cast<float>(row.seconds)), step);
            // A helped best gets a marked line of its own under the level's, never in its place.
            if (row.assistedScore > 0) {
                y -= kAssistedHeight;
                const std::string mark = "(" + ComfortPanel::Text("assisted") + ")";
                const std::string score = std::to_string(row.assistedScore);
                const std::string time = U::FormatSeconds(static_cast<float>(row.assistedSeconds));
                // In the row's reading order.
                const std::string text = rtl ? time + "  " + score + "  " + mark : mark + "  " + score + "  " + time;
                WidgetBuilder::Fit(b.LabelAt("Assisted", line, text, {0, -kAssistedHeight}, 20, 3), static_cast<int>(columnWidth - 30),
                                   26)->color = kGold;
            }
        }
    }
    if (!any)
        WidgetBuilder::Fit(b.LabelAt("Nothing", root, texts.none, {0, -340}, 30, 6, "InterfaceOutline"),
                           static_cast<int>(W - 200), 60)->color = kWhite;

    BuildMenuHand(b, root, {UICoordinate(home->GetComponent<Button>(), 0, 0)}, 1, 1, 12);
}
