#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/UIRoot.h"
#include "engine/ui/Widget.h"
#include "i18n/Lang.h"
#include "tests/gameplay/LevelRun.h"

namespace {

using engine::ui::UIRoot;

struct Language {
    explicit Language(const std::string& code) { Lang::currentLang = code; }
    ~Language() { Lang::currentLang = "en"; }
};

// Where each part of the first tutorial stands, how big and how visible it is.
std::vector<std::string> TutorialParts() {
    std::vector<std::string> parts;
    for (const char* name : {"Background1", "Background2", "Label1", "Label2", "LabelAction1", "LabelAction2",
                             "ButtonAction1", "ButtonAction2", "ButtonPlay"}) {
        engine::GameObject* go =
            engine::Engine::Current().ActiveScene().Find(std::string("UI Root/Tuto/") + name, true);
        if (!go) {
            parts.push_back(std::string(name) + " missing");
            continue;
        }
        const glm::vec3 p = go->transform().LocalPosition(), s = go->transform().LocalScale();
        char line[200];
        std::snprintf(line, sizeof line, "%s at %.2f,%.2f scale %.3f,%.3f alpha %.2f", name, p.x, p.y, s.x,
                      s.y, go->GetComponent<engine::ui::Widget>()->alpha);
        parts.push_back(line);
    }
    return parts;
}

constexpr int kShown = 375;  // 7.5 s: every step of both layouts has played

// A window turned from wide to narrow (or back) while the first tutorial plays, early, midway or once it has
// grown, ends with the tutorial as it is when the level is started at the new shape, closable as soon.
TEST(TutorialLayout, FollowsTheWindowWhenItTurnsNarrowOrWide) {
    const struct { int w, h; } shapes[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {720, 1280}};
    for (const char* lang : {"en", "ar"}) {
        Language language(lang);
        for (const auto& from : shapes) {
            for (const auto& to : shapes) {
                if (&from == &to) continue;
                UIRoot::SetScreenSize(to.w, to.h);
                std::vector<std::string> fresh;
                {
                    LevelRun run("../../../content/levels/M1N1.json", true);
                    ASSERT_EQ(run.problem, "");
                    run.Frames(kShown);
                    ASSERT_TRUE(run.hud().TutorialClosable());
                    fresh = TutorialParts();
                }
                for (int resizeAt : {50, 150, 290}) {
                    const std::string what = std::to_string(from.w) + "x" + std::to_string(from.h) + " to " +
                                             std::to_string(to.w) + "x" + std::to_string(to.h) +
                                             " at frame " + std::to_string(resizeAt) + " " + lang;
                    UIRoot::SetScreenSize(from.w, from.h);
                    LevelRun run("../../../content/levels/M1N1.json", true);
                    run.Frames(resizeAt);
                    UIRoot::SetScreenSize(to.w, to.h);
                    run.Frames(kShown - resizeAt);
                    EXPECT_TRUE(run.hud().TutorialClosable()) << what;
                    EXPECT_EQ(TutorialParts(), fresh) << what;
                }
            }
        }
    }
    UIRoot::SetScreenSize(1280, 720);
}

}  // namespace
