// Builds "LeaderBoard": the title and home button, then a column for each world with the player's best
// score and time of every played level (and the landing helper's bests, marked), in reading order.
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
#include "scenes/MenuScreen.h"
#include "scenes/Palette.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

using palette::kGold;
using palette::kWhite;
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

// What the columns share while they are built.
struct Parts {
    const WidgetBuilder& b;
    GameObject* root;
    const Texts& texts;
    bool rtl;
    float columnWidth;
};

// One best as a line of the column: level, score and time from the reading side, and under it, when the
// landing helper gave a better run, that run marked. Returns the height of the next line.
float BuildBestLine(const Parts& p, GameObject* column, const LeaderBoard::Row& row, float y) {
    GameObject* line = p.b.Object(row.code, column, {0, y});
    const float step = p.columnWidth * (p.rtl ? -0.3f : 0.3f);
    const int cell = static_cast<int>(p.columnWidth * 0.28f);
    auto put = [&](const char* name, const std::string& text, float x) {
        WidgetBuilder::Fit(p.b.LabelAt(name, line, text, {x, 0}, 24, 3, "InterfaceOutline"), cell, 30)
            ->color = kWhite;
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
        const std::string text =
            p.rtl ? time + "  " + score + "  " + mark : mark + "  " + score + "  " + time;
        WidgetBuilder::Fit(p.b.LabelAt("Assisted", line, text, {0, -kAssistedHeight}, 20, 3),
                           static_cast<int>(p.columnWidth - 30), 26)
            ->color = kGold;
    }
    return y - kRowHeight;
}

// A world's column in its slot (slots read in the player's direction): its badge, name, headings and bests.
void BuildWorldColumn(const Parts& p, const LeaderBoard::World& world, float slot) {
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float top = UIRoot::kVirtualHeight * 0.5f;
    const float w = p.columnWidth;
    GameObject* column = p.b.Object(world.name, p.root, {-W * 0.5f + 20 + w * (slot + 0.5f), top - 170});
    p.b.SpriteAt("Back", column, "panel_dark", {0, -250}, {w - 16, 560}, 0)->alpha = 0.55f;
    p.b.SpriteAt("Badge", column, WorldSprite(world.name), {-w * 0.5f + 40, 0}, {56, 56}, 2);
    WidgetBuilder::Fit(p.b.LabelAt("Name", column, world.name, {20, 0}, 34, 3, "InterfaceOutline"),
                       static_cast<int>(w - 110), 44)
        ->color = kWhite;
    Label* head = p.b.LabelAt("Heading", column, p.texts.score + "  /  " + p.texts.time, {0, -44}, 22, 3);
    WidgetBuilder::Fit(head, static_cast<int>(w - 30), 30)->color = kGold;
    if (world.rows.empty())
        p.b.LabelAt("Empty", column, "-", {0, -84}, 30, 3, "InterfaceOutline")->color = kWhite;
    float y = -84.0f;
    for (const LeaderBoard::Row& row : world.rows) y = BuildBestLine(p, column, row, y);
}

}  // namespace

void BuildLeaderBoardScene(engine::Scene& scene) {
    WidgetBuilder b{scene};
    scene.CreateObject("Main Camera");
    GameObject* root = UIRoot::Create(scene);
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const Texts texts = ReadTexts(Lang::currentLang);
    const bool rtl = Lang::currentLang == "ar";

    AddMenuBackdrop(b, root, 0.45f);
    AddMenuTitle(b, root, texts.title, 56, 80);
    auto* board = root->AddComponent<LeaderBoard>();
    GameObject* home = AddHomeButton(b, root, rtl, engine::WeakCall(board, &LeaderBoard::GoToMenuLevels));

    const AssistedBests assisted = AssistedBests::Read();
    const std::vector<LeaderBoard::World> worlds = SaveManager::singleton
                                                       ? LeaderBoard::Bests(*SaveManager::singleton, &assisted)
                                                       : LeaderBoard::Bests(SaveManager{}, &assisted);
    const Parts p{b, root, texts, rtl, (W - 40) / 4.0f};
    bool any = false;
    for (std::size_t c = 0; c < worlds.size(); ++c) {
        // Right to left in Arabic.
        BuildWorldColumn(p, worlds[c],
                         rtl ? static_cast<float>(worlds.size() - 1 - c) : static_cast<float>(c));
        any = any || !worlds[c].rows.empty();
    }
    if (!any)
        WidgetBuilder::Fit(b.LabelAt("Nothing", root, texts.none, {0, -340}, 30, 6, "InterfaceOutline"),
                           static_cast<int>(W - 200), 60)
            ->color = kWhite;

    BuildMenuHand(b, root, {UICoordinate(home->GetComponent<Button>(), 0, 0)}, 1, 1, 12);
}
