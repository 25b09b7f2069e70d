/*
 * Checks that LevelLoader turns a level's JSON into level data and refuses bad input with a
 * message naming the file, the field and what was expected. Most tests start from ValidLevel, a
 * small level that has to load, break one thing in a copy and look for part of the message in the
 * error text. Doubled fields are tested on raw text instead. The last test loads the shipped
 * levels from disk, so an edit to those files can fail here as well.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "level/LevelLoader.h"

namespace {

using nlohmann::json;

// The bad cases reach into this level by index and id, such as rails[0], props[1] or "b1", so
// reordering or renaming entries here changes what they test. Several optional fields are left out
// on purpose of the defaults checked in ReadsEveryKind: ramp depth, rail posts, door reach, car
// heading and size, and the mode of the first prop.
json ValidLevel() {
    return json::parse(R"({
      "code": "T1", "world": "City",
      "player": { "x": 0, "y": 1.2 },
      "blocks": [ { "min": [-5, -1, -3], "max": [100, 0, 3] } ],
      "ramps": [ { "x": 20, "length": 6, "height": 2 } ],
      "rails": [ { "id": "r1", "lane": 2, "from": 40, "to": 50, "y": 1.5 } ],
      "cupcakes": [ [10, 1.5], [12, 1.5, 0.5] ],
      "items": [ { "id": "b1", "type": "Clefs", "at": [60, 2] } ],
      "gaps": [ { "id": "g1", "at": [70, 4], "size": [2, 6] } ],
      "doors": [ { "at": [30, 0, 3.5] } ],
      "lightSwitches": [ { "at": [35, 1], "size": [1, 2] } ],
      "carZones": [ { "id": "north", "at": [0, 0, -12] } ],
      "endCarZones": [ { "min": [-5, -1, 8], "max": [100, 3, 12] } ],
      "cars": [ { "at": [55, 0, -12], "speed": 6, "startZone": "north" } ],
      "crash": [ { "min": [80, -1, -3], "max": [81, 1, 3] } ],
      "props": [ { "model": "City/Tree", "at": [5, 0, 6] }, { "model": "City/Bench", "at": [8, 0, 5], "mode": "hard" } ],
      "finish": { "x": 90 },
      "objectives": [
        { "type": "objGrindSpecial", "specialDesc": "T1obj1", "rails": ["r1"] },
        { "type": "objGetXItem", "specialDesc": "T1obj2", "items": ["b1"], "_itemType": "Clefs" },
        { "type": "objFinishUnderXTime", "time": 25.5 }
      ]
    })");
}

TEST(LevelLoader, ReadsEveryKind) {
    std::string error;
    auto level = LevelLoader::Parse(ValidLevel().dump(), "t1.json", &error);
    // Stops here with the loader's message, since everything below dereferences the level.
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->code, "T1");
    EXPECT_FLOAT_EQ(level->playerY, 1.2f);
    // The size checks that use ASSERT guard the indexing after them: an empty list ends the test
    // instead of being read out of bounds.
    ASSERT_EQ(level->ramps.size(), 1u);
    EXPECT_FALSE(level->ramps[0].down);
    // ValidLevel gives the ramp no depth and no direction, so these are defaults: a ramp that goes
    // up, with its depth starting at z -3.
    EXPECT_FLOAT_EQ(level->ramps[0].depth[0], -3.0f);
    ASSERT_EQ(level->rails.size(), 1u);
    EXPECT_EQ(level->rails[0].lane, 2);
    EXPECT_TRUE(level->rails[0].posts);
    ASSERT_EQ(level->cupcakes.size(), 2u);
    EXPECT_FLOAT_EQ(level->cupcakes[0].z, 0.0f);  // [x, y] lies in the skating lane
    EXPECT_FLOAT_EQ(level->cupcakes[1].z, 0.5f);
    EXPECT_EQ(level->items[0].type, "Clefs");
    EXPECT_FLOAT_EQ(level->doors[0].at.z, 3.5f);
    // The door in ValidLevel has no reach, so 4 is the default.
    EXPECT_FLOAT_EQ(level->doors[0].reach, 4.0f);
    EXPECT_EQ(level->lightSwitches.size(), 1u);
    EXPECT_EQ(level->endCarZones.size(), 1u);
    ASSERT_EQ(level->cars.size(), 1u);
    EXPECT_EQ(level->cars[0].startZone, "north");
    EXPECT_FLOAT_EQ(level->cars[0].speed, 6.0f);
    // Heading and size are missing from the car in ValidLevel; heading 0 and the size of 1.8 by
    // 1.8 by 3.6 are the loader's defaults.
    EXPECT_FLOAT_EQ(level->cars[0].heading, 0.0f);
    EXPECT_EQ(level->cars[0].size, glm::vec3(1.8f, 1.8f, 3.6f));
    EXPECT_FLOAT_EQ(level->finishX, 90.0f);
    ASSERT_EQ(level->props.size(), 2u);
    EXPECT_EQ(level->props[0].mode, "");  // in both game modes
    EXPECT_EQ(level->props[1].mode, "hard");
    ASSERT_EQ(level->objectives.size(), 3u);
    // The fields of an objective stay JSON, since they differ from type to type; whoever reads
    // them converts the values, as the time check below does.
    EXPECT_EQ(level->objectives[0].fields["rails"], json::array({"r1"}));
    EXPECT_FLOAT_EQ(level->objectives[2].fields["time"].get<float>(), 25.5f);
    // The boxes in ValidLevel that reach below 0, the block, the crash box and the end car zone,
    // all start at y -1.
    EXPECT_FLOAT_EQ(level->LowestGround(), -1.0f);
}

// One way to spoil a level. The change edits a copy of ValidLevel in place, and the message is a
// part of the expected error, so it may leave out the file name or the end of the sentence.
struct BadCase {
    const char* what;
    std::function<void(json&)> change;
    const char* message;  // the error must contain this
};

TEST(LevelLoader, RefusesBadFilesNamingFileFieldAndExpectation) {
    // Each change leaves one fault for the loader to find. The inverted box gets a top of -2 under
    // its bottom of -1, and the backward rail ends at 30 though it starts at 40. A copied gap
    // lands at index 1, so the message blames the second use of the id, not the first. Without
    // _itemType the objective falls back to Piles, which no longer fits "b1" of type Clefs. A new
    // loader rule or a reworded message usually needs a matching row here.
    const BadCase cases[] = {
        {"unknown kind", [](json& j) { j["spikes"] = json::array(); },
         "t1.json: \"spikes\": unknown kind; known kinds: code"},
        {"missing finish", [](json& j) { j.erase("finish"); },
         "t1.json: finish: expected this kind (it is missing)"},
        {"misspelt field", [](json& j) { j["rails"][0]["lenght"] = 3; },
         "rails[0].lenght: expected no such field here"},
        {"rail lane", [](json& j) { j["rails"][0]["lane"] = 3; }, "rails[0].lane: expected 1 (front rail"},
        {"rail backwards", [](json& j) { j["rails"][0]["to"] = 30; }, "rails[0].to: expected an end beyond"},
        {"rail posts", [](json& j) { j["rails"][0]["posts"] = "no"; }, "rails[0].posts: expected true or false"},
        {"text for number", [](json& j) { j["player"]["x"] = "0"; },
         "player.x: expected a number from -100000 to 100000, not \"0\""},
        {"position size", [](json& j) { j["cupcakes"][1] = {1}; }, "cupcakes[1]: expected a position [x, y]"},
        {"box inverted", [](json& j) { j["blocks"][0]["max"][1] = -2; },
         "blocks[0].max: expected each coordinate"},
        {"no blocks", [](json& j) { j["blocks"] = json::array(); }, "blocks: expected at least one block"},
        {"ramp height", [](json& j) { j["ramps"][0]["height"] = 0; },
         "ramps[0].height: expected a height above 0"},
        {"item type", [](json& j) { j["items"][0]["type"] = "Coins"; },
         "items[0].type: expected Piles, Pieces"},
        {"duplicate id", [](json& j) { j["gaps"].push_back(j["gaps"][0]); },
         "gaps[1].id: expected an id not used"},
        {"two objectives", [](json& j) { j["objectives"].erase(2); },
         "objectives: expected exactly three objectives, not 2"},
        {"objective type", [](json& j) { j["objectives"][2]["type"] = "objFly"; },
         "objectives[2].type: expected one of objDoXGrind"},
        {"objective amount",
         [](json& j) {
             // Replaces the whole objective, so the old time field cannot cause a different error.
             // 2.5 lies in the range but is not a whole number.
             j["objectives"][2] = {{"type", "objGetXCupcake"}, {"cupcakeAmount", 2.5}};
         },
         "objectives[2].cupcakeAmount: expected a whole number from 0"},
        {"objective field of another type", [](json& j) { j["objectives"][2]["nbGrind"] = 2; },
         "objectives[2].nbGrind: expected no such field here; known fields: type, time"},
        {"unknown rail id", [](json& j) { j["objectives"][0]["rails"] = {"r9"}; },
         "objectives[0].rails[0]: expected the id of one of the level's rails, not \"r9\""},
        {"gap id where items are expected", [](json& j) { j["objectives"][1]["items"] = {"g1"}; },
         "objectives[1].items[0]: expected the id of one of the level's items"},
        {"item of another type than the objective's",
         [](json& j) { j["objectives"][1]["_itemType"] = "Piles"; },
         "objectives[1].items[0]: expected an item of the objective's _itemType Piles, not \"b1\" of type "
         "Clefs"},
        {"item type left to its default", [](json& j) { j["objectives"][1].erase("_itemType"); },
         "objectives[1].items[0]: expected an item of the objective's _itemType Piles"},
        {"car without its zone", [](json& j) { j["cars"][0]["startZone"] = "south"; },
         "cars[0].startZone: expected the id of one of the level's carZones, not \"south\""},
        {"car zone twice", [](json& j) { j["carZones"].push_back(j["carZones"][0]); },
         "carZones[1].id: expected an id not used"},
        {"car size",
         [](json& j) {
             // The order is width, height, length; the height of 0 is what gets this refused, as
             // each has to be above 0.
             j["cars"][0]["size"] = {2, 0, 4};
         },
         "cars[0].size: expected a width, height and length above 0"},
        {"car backwards", [](json& j) { j["cars"][0]["speed"] = -1; },
         "cars[0].speed: expected a number from 0 to 100, not -1"},
        {"door reach", [](json& j) { j["doors"][0]["reach"] = -1; },
         "doors[0].reach: expected a distance from 0"},
        {"light switch field", [](json& j) { j["lightSwitches"][0]["colour"] = "grey"; },
         "lightSwitches[0].colour: expected no such field here; known fields: at, size"},
        {"end zone inverted", [](json& j) { j["endCarZones"][0]["max"][2] = 7; },
         "endCarZones[0].max: expected each coordinate"},
        {"prop mode", [](json& j) { j["props"][1]["mode"] = "normal"; },
         "props[1].mode: expected hard or easy, not \"normal\""},
        {"world", [](json& j) { j["world"] = "Moon"; },
         "world: expected City, Park, School or Adventureland"},
        {"code", [](json& j) { j["code"] = "M1 N1"; }, "code: expected letters, digits"},
    };
    for (const BadCase& c : cases) {
        // A fresh copy for each case, so that one change cannot hide or cause the error of the
        // next.
        json level = ValidLevel();
        c.change(level);
        std::string error;
        EXPECT_FALSE(LevelLoader::Parse(level.dump(), "t1.json", &error)) << c.what;
        // The message is checked as well as the refusal, because a level refused for another
        // reason would otherwise pass.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// Numbers that would break the game (a builder placing pieces without end, a skater flung to infinity, a
// ramp too high to be solid, a float that reads as infinity) are refused with the range allowed.
TEST(LevelLoader, RefusesNumbersOutOfRangeAndTooManyEntries) {
    // 1e30 still fits into a float, so only a range check can stop it, while 1e39 is beyond the
    // largest float, about 3.4e38, and would turn into infinity. The start speed has its own,
    // narrower range of 0 to 23, tried once far outside and once just past the end with 23.5.
    const BadCase cases[] = {
        {"finish far away", [](json& j) { j["finish"]["x"] = 1e30; },
         "t1.json: finish.x: expected a number from -100000 to 100000, not 1e+30"},
        {"block far away", [](json& j) { j["blocks"][0]["max"][0] = 1e30; },
         "blocks[0].max[0]: expected a number from -100000 to 100000"},
        {"ramp far away", [](json& j) { j["ramps"][0]["x"] = -1e30; },
         "ramps[0].x: expected a number from -100000 to 100000"},
        {"ramp too high", [](json& j) { j["ramps"][0]["height"] = 1e30; },
         "ramps[0].height: expected a number from -100000 to 100000"},
        {"player far away", [](json& j) { j["player"]["x"] = 1e30; },
         "player.x: expected a number from -100000 to 100000"},
        {"a float's infinity", [](json& j) { j["cupcakes"][0][1] = 1e39; },
         "cupcakes[0][1]: expected a number from -100000 to 100000, not 1e+39"},
        {"start faster than the skater's cap", [](json& j) { j["player"]["speedHorizontal"] = 1e30; },
         "player.speedHorizontal: expected a number from 0 to 23, not 1e+30"},
        {"start just past the cap", [](json& j) { j["player"]["speedHorizontal"] = 23.5; },
         "player.speedHorizontal: expected a number from 0 to 23"},
        {"gap too big", [](json& j) { j["gaps"][0]["size"][0] = 2e5; },
         "gaps[0].size[0]: expected a number from -100000 to 100000"},
        {"too many cupcakes",
         [](json& j) {
             // ValidLevel already has two cupcakes, so 5001 more make the 5003 in the message. The
             // steps of 0.01 keep x at 50 or less, so no position is out of range and only the
             // count is wrong.
             for (int i = 0; i < 5001; ++i) j["cupcakes"].push_back({i * 0.01, 1.5});
         },
         "cupcakes: expected at most 5000 entries, not 5003"},
        {"too many blocks",
         [](json& j) {
             // One block plus 1000 copies gives 1001, just one over the limit. Blocks carry no id
             // here, so the copies do not run into the check for ids used twice.
             for (int i = 0; i < 1000; ++i) j["blocks"].push_back(j["blocks"][0]);
         },
         "blocks: expected at most 1000 entries, not 1001"},
    };
    for (const BadCase& c : cases) {
        json level = ValidLevel();
        c.change(level);
        std::string error;
        EXPECT_FALSE(LevelLoader::Parse(level.dump(), "t1.json", &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // At the bounds: read.
    json level = ValidLevel();
    // The upper limits belong to the range: 23 is read where 23.5 was refused above. All three
    // values go into one level, so this also shows that they load together.
    level["player"]["speedHorizontal"] = 23;
    level["finish"]["x"] = 100000;
    level["blocks"][0]["max"][0] = 100000;
    std::string error;
    EXPECT_TRUE(LevelLoader::Parse(level.dump(), "t1.json", &error)) << error;
}

// The parser would keep the last of two values given to one field: the file is refused instead.
TEST(LevelLoader, RefusesAFieldGivenTwice) {
    // These cases replace raw text, because a JSON object in memory holds one value per key and
    // could not carry the doubled field to the loader. Each "from" has to match the text of the
    // base level character by character, spaces included.
    const struct {
        std::string from, to, message;
    } cases[] = {
        {R"("finish": { "x": 90 })", R"("finish": { "x": 90, "x": 1e30 })",
         "t1.json: finish.x: expected one value"},
        {R"("lane": 2)", R"("lane": 2, "lane": 1)", "t1.json: rails[0].lane: expected one value"},
        {R"("code": "T1")", R"("code": "T1", "code": "T2")", "t1.json: code: expected one value"},
        {R"("at": [70, 4])", R"("at": [70, 4], "at": [1, 1])", "t1.json: gaps[0].at: expected one value"},
    };
    // A shorter level than ValidLevel that still has to load, which shows that ramps, cupcakes,
    // items, doors, cars and props may be left out. Its objJumpGap objective lists the id of a gap
    // under "items".
    const std::string base = R"({ "code": "T1", "world": "City", "player": { "x": 0, "y": 1.2 },
      "blocks": [ { "min": [-5, -1, -3], "max": [100, 0, 3] } ],
      "rails": [ { "id": "r1", "lane": 2, "from": 40, "to": 50, "y": 1.5 } ],
      "gaps": [ { "id": "g1", "at": [70, 4], "size": [2, 6] } ],
      "finish": { "x": 90 },
      "objectives": [ { "type": "objGrindSpecial", "specialDesc": "T1obj1", "rails": ["r1"] },
        { "type": "objJumpGap", "specialDesc": "T1obj2", "items": ["g1"] },
        { "type": "objFinishUnderXTime", "time": 25.5 } ] })";
    std::string error;
    // The unchanged text has to load first; otherwise a refusal below could come from the base
    // level and not from the doubled field.
    ASSERT_TRUE(LevelLoader::Parse(base, "t1.json", &error)) << error;
    for (const auto& c : cases) {
        std::string text = base;
        const std::size_t at = text.find(c.from);
        // Guards the replace below, which throws when given npos as its position, and names the
        // pattern that no longer matches the base level.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        EXPECT_FALSE(LevelLoader::Parse(text, "t1.json", &error)) << c.to;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.to << ": " << error;
    }
}

TEST(LevelLoader, RefusesFilesThatAreNotLevels) {
    std::string error;
    // Text cut off in the middle must come back as a plain refusal with a message, not as an
    // exception from the JSON parser.
    EXPECT_FALSE(LevelLoader::Parse("{ \"code\": ", "broken.json", &error));
    EXPECT_EQ(error, "broken.json: not valid JSON");
    EXPECT_FALSE(LevelLoader::Load(std::string(CUPCAKE_TEST_DATA) + "/missing.json", &error));
    // Looks for the end of the message only, since the folder in front of the file name depends on
    // where the test data lies.
    EXPECT_NE(error.find("missing.json: cannot open the level file"), std::string::npos);
}

// The shipped levels are read by the same loader the game uses.
TEST(LevelLoader, ReadsTheShippedLevels) {
    // A newly shipped level is covered only once its code is added to this list. The code is also
    // the file name, and the check below requires the file's own "code" field to agree with it.
    for (const char* code : {"M1N1", "M1N2", "M1N3"}) {
        std::string error;
        auto level =
            LevelLoader::Load(std::string(CUPCAKE_CONTENT_DIR) + "/levels/" + code + ".json", &error);
        // Ends the whole test at the first level that fails to load, so the levels after it are
        // not tried in that run.
        ASSERT_TRUE(level) << error;
        EXPECT_EQ(level->code, code);
        EXPECT_EQ(level->objectives.size(), 3u);
    }
}

}  // namespace
