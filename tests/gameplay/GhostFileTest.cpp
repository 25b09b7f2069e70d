/*
 * Checks the text form of a recorded run: what the writer produces reads back equal, its pose
 * lines match the JSON library's own dump, and damaged text is refused with a message naming the
 * fault. The tests start from one small sample built in memory, so no file is opened. The refusal
 * cases are edits of that sample's text, which ties them to its exact numbers.
 */
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gameplay/GhostFile.h"

namespace {

GhostFile Sample() {
    GhostFile g;
    g.level = "M1N1";
    g.score = 192;
    g.time = 25.928649f;
    g.x = 559.73773f;
    g.inputs.size = glm::ivec2(1280, 720);
    g.inputs.dts = {0.033, 0.026941653673167282};
    g.inputs.Add(1, engine::Key::W, true);
    for (int i = 0; i < 3; ++i) {
        GhostFile::Pose p;
        // Times rise 0, 0.02, 0.04. The last is written as 0.03999999910593033, the float widened
        // to double, and the refusal test searches for those digits.
        p.t = 0.02f * static_cast<float>(i);
        p.position = {1.5f * i, 1.02f, 0.0f};
        // For i = 0 this normalizes to the identity, written x, y, z, w as [0.0,0.0,0.0,1.0],
        // which the refusal test also searches for.
        p.rotation = glm::normalize(glm::quat(0.9f, 0.0f, 0.1f * i, 0.0f));
        p.body = "push";
        p.bodyTime = 0.25f * i;
        p.board = "skate";
        g.poses.push_back(p);
    }
    return g;
}

TEST(GhostFile, ReadsBackWhatItWrites) {
    const GhostFile g = Sample();
    std::string error;
    auto again = GhostFile::Parse(g.ToJson(), "ghost.json", "M1N1", &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->score, g.score);
    EXPECT_EQ(again->time, g.time);
    EXPECT_EQ(again->x, g.x);
    EXPECT_EQ(again->inputs.dts, g.inputs.dts);
    EXPECT_EQ(again->inputs.ToJson(), g.inputs.ToJson());
    ASSERT_EQ(again->poses.size(), 3u);
    EXPECT_EQ(again->poses[2].position, g.poses[2].position);
    EXPECT_EQ(again->poses[2].body, "push");
    EXPECT_EQ(again->poses[2].bodyTime, 0.5f);
    // Comparing the whole text also covers what is not checked above, such as the rotations and
    // the first two poses.
    EXPECT_EQ(again->ToJson(), g.ToJson());
}

// Poses are written without building their objects; each line is still what its object dumps, for numbers
// of every size and sign and for names that need escaping.
TEST(GhostFile, EachPoseLineIsWhatItsObjectDumps) {
    GhostFile g = Sample();
    // The indices below rotate through these values, so pose 0 gets position (-0, 1e-7, -3.4e12)
    // and the next pose starts one further on. Times out of order and unnormalized rotations do no
    // harm here, since this text is never parsed.
    const float odd[] = {-0.0f, 1e-7f, -3.4e12f, 123456.79f, 0.1f, -1.0f / 3.0f};
    for (int i = 0; i < 6; ++i) {
        GhostFile::Pose p;
        p.t = odd[i];
        p.position = {odd[i], odd[(i + 1) % 6], odd[(i + 2) % 6]};
        p.rotation = glm::quat(odd[(i + 3) % 6], odd[(i + 4) % 6], odd[(i + 5) % 6], 1.0f);
        p.body = i % 2 ? "air \"high\"" : "gr\u00fcn\\";
        p.bodyTime = odd[(i + 2) % 6];
        p.board = "";
        p.boardTime = odd[(i + 4) % 6];
        g.poses.push_back(p);
    }
    std::istringstream text(g.ToJson());
    std::string line;
    // Stops after consuming the line that opens the array, so the next read is the first pose.
    while (std::getline(text, line) && line.find("\"poses\"") == std::string::npos) {
    }
    for (const GhostFile::Pose& p : g.poses) {
        ASSERT_TRUE(std::getline(text, line));
        const nlohmann::json object = {{"t", p.t},
                                       {"p", {p.position.x, p.position.y, p.position.z}},
                                       {"q", {p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w}},
                                       {"body", {p.body, p.bodyTime}},
                                       {"board", {p.board, p.boardTime}}};
        // Compares addresses, so the loop must iterate by reference.
        const bool last = &p == &g.poses.back();
        EXPECT_EQ(line, "  " + object.dump() + (last ? "" : ","));
    }
    ASSERT_TRUE(std::getline(text, line));
    EXPECT_EQ(line, "] }");
}

TEST(GhostFile, RefusesWhatIsNotTheLevelsGhost) {
    const std::string good = Sample().ToJson();
    // A pattern that is absent makes replace throw, so a case cannot silently test the unedited
    // text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const struct {
        std::string text, why;
    } cases[] = {
        {"[]", "not a ghost"},
        {replaced("\"M1N1\"", "\"M1N2\""), "\"level\""},
        {replaced("\"score\": 192", "\"score\": \"192\""), "\"score\""},
        {replaced("\"t\":0.03999999910593033", "\"t\":0.01"), "never going back"},
        {replaced("\"q\":[0.0,0.0,0.0,1.0]", "\"q\":[0,0,0,0]"), "\"q\""},
        {replaced("\"body\":[\"push\",0.0]", "\"body\":[\"push\"]"), "\"body\""},
        {replaced("\"dt\": [", "\"dt\": [-1, "), "\"dt\""},
        {replaced("\"poses\": [", "\"poses\": [] , \"x2\": ["), "\"poses\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(GhostFile::Parse(c.text, "ghost.json", "M1N1", &error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

}  // namespace
