/*
 * Exercises the saving and loading of SaveData, first as bytes in memory and then as files in a
 * temporary folder. Most tests start from Sample(), pass it through SaveFile::Encode and
 * SaveFile::Decode, and compare the result with the record they began with. Tests of odd input
 * decode the stream into a generic NrbfDocument, edit its objects, write it out again and give
 * that to SaveFile, so each edit reaches the layout checks in a well-formed stream. The disk tests
 * share a fixture that gives each test its own folder and save path. They cover replacing a save,
 * links, pipes, and putting unreadable files aside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/NrbfReader.h"
#include "engine/platform/NrbfWriter.h"
#include "progress/AllUnlockableElements.h"
#include "progress/SaveFile.h"

using engine::DateTime;
using Kind = engine::DateTime::Kind;
namespace fs = std::filesystem;

namespace {

// A text that does not parse is recorded as a failure naming it, and the default DateTime is
// returned, so the caller goes on without touching an empty optional.
DateTime At(const char* iso) {
    const auto time = DateTime::Parse(iso);
    EXPECT_TRUE(time) << iso;
    return time.value_or(DateTime{});
}

// A fixed instant keeps derived values predictable: the fresh game's times 30 and 15 minutes
// earlier, and the 20250131-101500 in the name of a file set aside.
const DateTime kNow = At("2025-01-31T10:15:00");

// A record in which every member differs from a fresh one, with texts both empty and unset.
SaveData Sample() {
    // NewGame supplies the 35 levels and the tables of 36 entries, which the assignments by index
    // below rely on.
    SaveData s = SaveData::NewGame(kNow, "de");
    // Unset here, while gameMode below is an empty text: the format has to keep the two apart.
    s.playerName.reset();
    s.cupcakes = 123456;
    s.scriptActualInfoPlayerSelPath = "Nessa";
    s.scriptActualInfoHatSelPath = "Cap_hat";
    s.scriptActualInfoSkateSelPath = "hoverboard";
    s.levelObjectifs[0].second = {true, true, false};
    // Index 34 is the last of the 35 levels, so both ends of the table carry flags that differ
    // from a fresh game.
    s.levelObjectifs[34].second = {false, true, true};
    s.maxLevelUnlocked = 16;
    s.lastLevelUnlockedStars = 15;
    s.tutoGetNessa = 2;
    s.lastDay = -1;
    s.lastHour = -1;
    s.videoStartLevel = 40;
    s.videoEndLevel = 30;
    s.videoEndLevelInter30 = 29;
    s.videoStartLevelInter30 = 41;
    s._unlockedCharacters = {"Rufus", "Nessa", "Grandma"};
    s._unlockedSkates = {"skate", "hoverboard"};
    s._unlockedHats = {"No_hat", "Cap_hat", "christmas_hat"};
    s._unlockedTricks = {"Kickflip", "PopShoveIt", "Angel", "Swim"};
    s.personalHighScoreOftheLevel[1] = 4500;
    // Index 35 is the last entry of the table, and the negative value shows that the sign
    // survives.
    s.personalHighScoreOftheLevel[35] = -7;
    s.personalTimeOftheLevel[1] = 61;
    // Order and every field of a trick survive, even ones the catalogue would not give.
    s.listOfTricksSelected = {{"9", "5", "Angel", true, 500, 0.25f, 4},
                              {"12", "1", "Kickflip", false, 150, 0.5f, 1},
                              {"15", "5", "Swim", false, 0, 1e-7f, 18},
                              {"12", "2", "PopShoveIt", false, 150, 0.5f, 2}};
    // The order of this list matters to other tests: the repair cases below change or remove
    // entries 0 (Angel) and 1 (Kickflip) by index.
    s.listOfTricksSelected[2]._trickUnlocked = true;
    s.neverHavePlayedGame = true;
    s.enableMusic = false;
    s.enableFX = true;
    s._achCupcakesCount = 1;
    s._achPerfectsCount = 2;
    s._achGrindsCount = 3;
    s._achJumpCount = 4;
    s._achLotteryCount = 5;
    s.askedToDownloadM2M3Once = true;
    s.askedToDownloadM2M3Once2 = true;
    s.gameMode = "";
    s.giftParLevelCollected[3] = true;
    // This value and the next differ by a single tick and are far above 2^53, so a detour through
    // a double or a coarser unit of time would show. The dates in this record also use all three
    // kinds.
    s.minutesPourAd = DateTime{638739189001234567, Kind::Local};
    s.minutesPourAdItemChars = DateTime{638739189001234568, Kind::Utc};
    s.minutesPourAdItemSkates = DateTime{1, Kind::Unspecified};
    // The largest tick count, with the default DateTime on the next line as its counterpart.
    s.minutesPourAdItemHats = DateTime{DateTime::kMaxTicks, Kind::Local};
    s.minutesPourAdTricks = DateTime{};
    s._donex2AdOnce = true;
    s._doneRecupAdOnce = true;
    s.modeAutoPush = false;
    s.askedForRating = true;
    s._launchedHeartsForFirstTime = true;
    s._heartsCount = 10;
    s._minutesPourAdHearts = DateTime{638739189009999999, Kind::Local};
    s._savedVersion = "622";
    s._likedFacebookPage = true;
    return s;
}

// A file that cannot be opened gives an empty vector, not an error, so callers that loop over the
// bytes have to check the size first.
std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates the file or replaces its content. The stream is flushed and closed when the function
// returns, so the next line of a test can read the file back.
void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// CUPCAKE_TEST_DATA has to be defined by the build as the path of the test data folder.
const fs::path kFixtures = fs::path(CUPCAKE_TEST_DATA) / "fixtures";

// A stream of the game's layout, changed by hand through the generic document, then decoded.
SaveFile::ReadResult DecodeChanged(const std::function<void(engine::NrbfDocument&)>& change) {
    // The change works on a decoded copy of Sample(), so each call starts from the same intact
    // record. Should writing the changed document fail, the failure is recorded and Decode gets an
    // empty buffer.
    auto read = engine::NrbfReader::Read(SaveFile::Encode(Sample()));
    EXPECT_TRUE(read.document) << read.error;
    change(*read.document);
    auto written = engine::NrbfWriter::Write(*read.document);
    EXPECT_TRUE(written.bytes) << written.error;
    return SaveFile::Decode(written.bytes.value_or(std::vector<std::uint8_t>{}));
}

// Follows a reference to the object it names. A value that holds no reference, such as a null,
// makes std::get throw. The result refers into the document, so edits through it change the
// document itself.
engine::NrbfObject& Object(engine::NrbfDocument& doc, const engine::NrbfValue& value) {
    return doc.objects.at(std::get<engine::NrbfRef>(value).id);
}

// Looks the position up in the object's class and returns the value stored at the same position. A
// negative index would turn into a huge one in the cast, which at() rejects with an exception.
engine::NrbfValue& Member(engine::NrbfObject& object, const std::string& name) {
    return object.values.at(static_cast<std::size_t>(object.type->MemberIndex(name)));
}

// A copy of an object's class that the change may edit.
engine::NrbfClass& OwnClass(engine::NrbfObject& object) {
    // The class is held through a shared pointer, so editing it in place could change other
    // objects of the same class. After a change to the copy's members, the object's values have to
    // be adjusted to match.
    auto copy = std::make_shared<engine::NrbfClass>(*object.type);
    object.type = copy;
    return *copy;
}

// Goes from the root to the levelObjectifs dictionary and on to its array of pairs. Each element
// of that array refers to an object with a "key" member.
engine::NrbfObject& LevelPairs(engine::NrbfDocument& doc) {
    return Object(doc,
                  Member(Object(doc, Member(doc.objects.at(doc.rootId), "levelObjectifs")), "KeyValuePairs"));
}

// Gives each test an empty folder of its own and the path of a save in it. The save itself does
// not exist until a test creates it.
class SaveFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id both go into the folder name, so tests running at the
        // same time in separate processes do not share files.
        folder_ =
            fs::temp_directory_path() /
            ("cupcake-save-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        // Process ids are reused, so a run that was killed may have left a folder of this name
        // behind.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / SaveFile::kFileName;
    }
    // Runs after a failed ASSERT too. A symbolic link in the folder is removed as a link, without
    // following it.
    void TearDown() override { fs::remove_all(folder_); }

    // Lists the names directly in the folder, without going into subfolders. They are sorted
    // because a directory iterator gives no fixed order.
    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder_)) files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path folder_;
    fs::path file_;
};

}  // namespace

TEST(SaveFile, RecordReadsBackEqualInEveryMember) {
    const SaveData sample = Sample();
    // The library name is written into the stream but must not decide whether it can be read:
    // Decode gets no options and has to accept both names.
    for (const std::string& library :
         {std::string("CupcakeSkate, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),
          std::string("Elsewhere")}) {
        SaveFile::Options options;
        options.libraryName = library;
        const auto read = SaveFile::Decode(SaveFile::Encode(sample, options));
        ASSERT_TRUE(read) << read.error;
        const SaveData& back = *read.data;
        EXPECT_EQ(back, sample);
        // The members most easily lost, spelled out.
        EXPECT_EQ(back.listOfTricksSelected, sample.listOfTricksSelected);
        EXPECT_EQ(back.minutesPourAd.ticks, 638739189001234567);
        // DateTime's == weighs ticks only: the kinds are compared here.
        for (const SaveData::Member& member : SaveData::Members()) {
            if (const auto* field = std::get_if<DateTime SaveData::*>(&member.field)) {
                // The first star follows the pointer from get_if to the pointer to member, and the
                // second, with the dot, applies that to the record.
                EXPECT_EQ((back.**field).kind, (sample.**field).kind) << member.name;
            }
        }
        EXPECT_FALSE(back.playerName.has_value());
        EXPECT_EQ(back.gameMode, std::optional<std::string>(""));
    }
    // An unset game mode stays unset, an empty record stays empty.
    SaveData unset = sample;
    unset.gameMode.reset();
    // Comparing the optional with a record also fails when decoding gave no data, so no separate
    // check is needed.
    EXPECT_EQ(SaveFile::Decode(SaveFile::Encode(unset)).data, unset);
    EXPECT_EQ(SaveFile::Decode(SaveFile::Encode(SaveData{})).data, SaveData{});
}

TEST(SaveFile, FreshGameHoldsEveryLevelAndTheDefaults) {
    const SaveData fresh = SaveData::NewGame(kNow, "fr");
    // An empty text means that no rule is broken; otherwise the text says what is wrong.
    EXPECT_EQ(fresh.CheckInvariants(), "");
    const auto read = SaveFile::Decode(SaveFile::Encode(fresh));
    ASSERT_TRUE(read) << read.error;
    const SaveData& s = *read.data;
    ASSERT_EQ(s.levelObjectifs.size(), 35u);
    EXPECT_EQ(s.levelObjectifs.front().first, "M1N1");
    EXPECT_EQ(s.levelObjectifs[14].first, "M1N15");
    // The codes are not padded alike: M1N1 has no leading zero, M2N01 has one. They serve as keys
    // in the save, so the exact spelling matters.
    EXPECT_EQ(s.levelObjectifs[15].first, "M2N01");
    EXPECT_EQ(s.levelObjectifs[29].first, "M3N10");
    EXPECT_EQ(s.levelObjectifs.back().first, "M4N05");
    for (const auto& [code, flags] : s.levelObjectifs) EXPECT_EQ(flags, std::vector<bool>(3, false)) << code;
    // These tables have 36 entries, one more than there are levels, so 35 is their last valid
    // index.
    EXPECT_EQ(s.personalHighScoreOftheLevel, std::vector<std::int32_t>(36, 0));
    EXPECT_EQ(s.personalTimeOftheLevel, std::vector<std::int32_t>(36, 0));
    EXPECT_EQ(s.giftParLevelCollected, std::vector<bool>(36, false));
    EXPECT_EQ(s._unlockedCharacters, std::vector<std::string>{"Rufus"});
    EXPECT_EQ(s._unlockedSkates, std::vector<std::string>{"skate"});
    EXPECT_EQ(s._unlockedHats, std::vector<std::string>{"No_hat"});
    EXPECT_EQ(s._unlockedTricks, (std::vector<std::string>{"Kickflip", "PopShoveIt"}));
    ASSERT_EQ(s.listOfTricksSelected.size(), 2u);
    EXPECT_EQ(s.listOfTricksSelected[0]._trickName, "Kickflip");
    EXPECT_EQ(s.listOfTricksSelected[1]._skateTrick, "2");
    EXPECT_EQ(s.maxLevelUnlocked, 1);
    EXPECT_EQ(s.lastLevelUnlockedStars, 1);
    EXPECT_EQ(s.gameMode, std::optional<std::string>("hard"));
    EXPECT_TRUE(s.modeAutoPush);
    EXPECT_TRUE(s.enableMusic && s.enableFX);
    EXPECT_EQ(s.langSelected, std::optional<std::string>("fr"));
    EXPECT_EQ(s.playerName, std::optional<std::string>("Wemble"));
    EXPECT_EQ(s.playerScore, 99245);
    EXPECT_EQ(s._heartsCount, 0);
    EXPECT_EQ(s._savedVersion, std::optional<std::string>(""));
    EXPECT_EQ(s.minutesPourAd, kNow);
    // Thirty minutes before kNow; the hearts time below is fifteen minutes before it.
    EXPECT_EQ(s.minutesPourAdTricks, At("2025-01-31T09:45:00"));
    EXPECT_EQ(s._minutesPourAdHearts, At("2025-01-31T10:00:00"));
}

TEST(SaveFile, ReadsAStreamOfAnotherWriter) {
    // mono_save.dat is made by fixtures/make_mono_save.py, record by record, with 2.0 base-library names.
    const auto read = SaveFile::Read(kFixtures / "mono_save.dat");
    ASSERT_TRUE(read) << read.error;
    const SaveData& s = *read.data;
    EXPECT_EQ(s.cupcakes, 1234);
    EXPECT_EQ(s.scriptActualInfoPlayerSelPath, std::optional<std::string>("Nessa"));
    EXPECT_EQ(s.scriptActualInfoSkateSelPath, std::optional<std::string>("skate"));
    ASSERT_EQ(s.levelObjectifs.size(), 35u);
    EXPECT_EQ(s.levelObjectifs[0], (std::pair<std::string, std::vector<bool>>{"M1N1", {true, true, false}}));
    EXPECT_EQ(s.levelObjectifs[17].first, "M2N03");
    EXPECT_EQ(s.levelObjectifs[17].second, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(s.lastDay, -1);
    EXPECT_EQ(s.videoStartLevelInter30, 13);
    EXPECT_EQ(s._unlockedSkates, std::vector<std::string>{"skate"});
    EXPECT_EQ(s._unlockedHats, (std::vector<std::string>{"No_hat", "Cap_hat", "christmas_hat"}));
    EXPECT_EQ(s.personalHighScoreOftheLevel.size(), 36u);
    EXPECT_EQ(s.personalHighScoreOftheLevel[2], 3100);
    EXPECT_EQ(s.personalTimeOftheLevel[1], 31);
    ASSERT_EQ(s.listOfTricksSelected.size(), 3u);
    SaveData::Trick popShoveIt{"12", "2", "PopShoveIt", false, 150, 0.5f, 2};
    popShoveIt._trickUnlocked = true;
    // Compares the whole trick, so a field that is lost or read into its neighbour shows up here.
    EXPECT_EQ(s.listOfTricksSelected[0], popShoveIt);
    EXPECT_EQ(s.listOfTricksSelected[1]._trickName, "Superman");
    EXPECT_TRUE(s.listOfTricksSelected[1]._loops);
    EXPECT_TRUE(s.listOfTricksSelected[1]._trickUnlocked);
    EXPECT_EQ(s.listOfTricksSelected[1]._position, 13);
    EXPECT_EQ(s.listOfTricksSelected[2]._trickName, "Kickflip");
    EXPECT_EQ(s.langSelected, std::optional<std::string>("fr"));
    EXPECT_EQ(s.gameMode, std::optional<std::string>(""));
    EXPECT_TRUE(s.giftParLevelCollected[2]);
    // The seven decimals are 1234567 ticks of 100 nanoseconds, the finest step a DateTime holds.
    // As == looks at ticks only, the kind is checked on its own line.
    EXPECT_EQ(s.minutesPourAd, At("2024-05-01T10:00:00.1234567"));
    EXPECT_EQ(s.minutesPourAd.kind, Kind::Unspecified);
    EXPECT_EQ(s.minutesPourAdItemHats, DateTime{});
    EXPECT_EQ(s._heartsCount, 7);
    // Unset, while gameMode in the same stream is an empty text, so the distinction is also tested
    // on bytes that Encode did not produce.
    EXPECT_FALSE(s._savedVersion.has_value());
    EXPECT_TRUE(s._likedFacebookPage);
    EXPECT_EQ(s.CheckInvariants(), "");
}

TEST(SaveFile, DamagedFilesGiveAnErrorNeverACrash) {
    for (const auto& bytes : {SaveFile::Encode(Sample()), ReadBytes(kFixtures / "mono_save.dat")}) {
        // A fixture that could not be opened arrives as an empty vector, and the loops below would
        // then pass without testing anything.
        ASSERT_GT(bytes.size(), 1000u);
        // Tries every length from 0 up to one byte short of the whole save, so there is no point
        // at which a cut-off stream passes for complete.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const auto read = SaveFile::Decode({bytes.data(), n});
            ASSERT_FALSE(read) << "a save cut at " << n << " bytes was taken";
            ASSERT_FALSE(read.error.empty());
        }
        // A flipped byte may still leave a valid save (a count, a flag); what reads must write and read
        // again.
        std::size_t refused = 0;
        // The masks flip all bits, the lowest bit or the highest bit, in turn: byte 0 gets 0xFF,
        // byte 1 gets 0x01, byte 2 gets 0x80, byte 3 gets 0xFF again. Each round damages one byte
        // of a new copy.
        static constexpr std::uint8_t kMasks[] = {0xFF, 0x01, 0x80};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::vector<std::uint8_t> damaged = bytes;
            damaged[i] ^= kMasks[i % 3];
            const auto read = SaveFile::Decode(damaged);
            if (!read) {
                ++refused;
                ASSERT_FALSE(read.error.empty());
                continue;
            }
            const auto again = SaveFile::Decode(SaveFile::Encode(*read.data));
            ASSERT_TRUE(again) << again.error;
        }
        // Counted separately for each stream. A reader that accepted nearly anything would pass
        // the checks in the loop but not this one.
        EXPECT_GT(refused, bytes.size() / 2);
    }
}

TEST(SaveFile, ReaderKeepsToTheSaveLayout) {
    // One edit of the document and a part of the error it must cause. The text ties the refusal to
    // the intended check, so a failure for another reason does not count.
    struct Case {
        const char* name;
        std::function<void(engine::NrbfDocument&)> change;
        const char* error;
    } cases[] = {
        {"extra member",
         [](auto& doc) {
             auto& root = doc.objects.at(doc.rootId);
             auto& cls = OwnClass(root);
             // A class keeps names and types in parallel lists, and the object keeps its values in
             // the same order. All three grow together, or the object would no longer fit its
             // class.
             cls.memberNames.push_back("cheat");
             cls.memberTypes.push_back(engine::NrbfMemberType::Primitive(engine::NrbfPrimitiveType::Int32));
             root.values.push_back(1);
         },
         "unknown member cheat"},
        {"missing member",
         [](auto& doc) {
             auto& root = doc.objects.at(doc.rootId);
             auto& cls = OwnClass(root);
             // The index has to be taken before the erasing starts, because the name can no longer
             // be found afterwards.
             const int i = cls.MemberIndex("cupcakes");
             cls.memberNames.erase(cls.memberNames.begin() + i);
             cls.memberTypes.erase(cls.memberTypes.begin() + i);
             root.values.erase(root.values.begin() + i);
         },
         "has no member cupcakes"},
        {"text for a number",
         [](auto& doc) {
             auto& root = doc.objects.at(doc.rootId);
             auto& cls = OwnClass(root);
             const int i = cls.MemberIndex("cupcakes");
             // The declared type changes along with the value, so the stream is consistent in
             // itself and the refusal comes from what a save expects of this member.
             cls.memberTypes[i] = engine::NrbfMemberType::String();
             root.values[i] = doc.Add(engine::NrbfObject::String("lots"));
         },
         "cupcakes: the value is not an Int32"},
        {"a foreign class",
         [](auto& doc) { OwnClass(doc.objects.at(doc.rootId)).name = "System.IO.FileInfo"; },
         "is not expected here"},
        {"buckets without pairs",
         [](auto& doc) {
             auto& table = Object(doc, Member(doc.objects.at(doc.rootId), "levelObjectifs"));
             auto& cls = OwnClass(table);
             // Relies on KeyValuePairs being the last member of the dictionary's class.
             cls.memberNames.pop_back();
             cls.memberTypes.pop_back();
             table.values.pop_back();
         },
         "buckets but no KeyValuePairs"},
        {"a key twice",
         [](auto& doc) {
             auto& pairs = LevelPairs(doc);
             // The second pair takes over the first one's key, M1N1, while the number of pairs
             // stays the same.
             Member(Object(doc, pairs.values[1]), "key") = Member(Object(doc, pairs.values[0]), "key");
         },
         "key \"M1N1\" twice"},
        {"a null key",
         [](auto& doc) { Member(Object(doc, LevelPairs(doc).values[3]), "key") = engine::NrbfNull{}; },
         "a key of the table is null"},
        {"a list longer than its array",
         [](auto& doc) {
             auto& list = Object(doc, Member(doc.objects.at(doc.rootId), "_unlockedHats"));
             // Sample() has three hats in an array of three, so a size of 4 reaches one past the
             // end.
             Member(list, "_size") = 4;
         },
         "_unlockedHats: the list's _size 4 is outside its array of 3"},
        {"root of another class",
         [](auto& doc) {
             // The save's objects all stay in the document; only the id of the root now points to
             // the list of hats.
             doc.rootId = std::get<engine::NrbfRef>(Member(doc.objects.at(doc.rootId), "_unlockedHats")).id;
         },
         "root object is not a SaveData"},
    };
    for (const Case& c : cases) {
        const auto read = DecodeChanged(c.change);
        EXPECT_FALSE(read) << c.name;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
    }

    // As .NET rebuilds a dictionary: no buckets, no entries, whatever pairs follow.
    // The flag of a local time in a repeated hour reads as a local time.
    const auto ambiguous = DecodeChanged([](auto& doc) {
        auto& time = std::get<engine::NrbfDateTime>(Member(doc.objects.at(doc.rootId), "minutesPourAd"));
        time.kind = engine::NrbfDateTimeKind::LocalAmbiguousDst;
    });
    ASSERT_TRUE(ambiguous) << ambiguous.error;
    EXPECT_EQ(ambiguous.data->minutesPourAd.kind, Kind::Local);
    EXPECT_EQ(ambiguous.data->minutesPourAd, Sample().minutesPourAd);

    const auto noBuckets = DecodeChanged([](auto& doc) {
        // The pairs stay in the stream, but a size of 0 makes the dictionary read as empty.
        Member(Object(doc, Member(doc.objects.at(doc.rootId), "levelObjectifs")), "HashSize") = 0;
    });
    ASSERT_TRUE(noBuckets) << noBuckets.error;
    EXPECT_TRUE(noBuckets.data->levelObjectifs.empty());
    // A successful read does not promise a playable record: with no levels left, CheckInvariants
    // reports a problem, though Decode raised no error.
    EXPECT_NE(noBuckets.data->CheckInvariants(), "");
}

// Where the intent of an odd value is clear it is read, and said, instead of costing the whole save.
TEST(SaveFile, ValuesWithAClearIntentAreRepairedNotRefused) {
    // Returns the array behind the list of selected tricks. The return type is spelled out because
    // a plain lambda would return a copy, and the edits would then be lost.
    auto tricks = [](engine::NrbfDocument& doc) -> engine::NrbfObject& {
        auto& list = Object(doc, Member(doc.objects.at(doc.rootId), "listOfTricksSelected"));
        return Object(doc, Member(list, "_items"));
    };
    const auto catalogue = AllUnlockableElements::CatalogueTricks();
    // The result is used without a check against end(), so the catalogue has to contain a trick
    // named Kickflip.
    const auto kickflip = *std::find_if(catalogue.begin(), catalogue.end(),
                                        [](const auto& t) { return t._trickName == "Kickflip"; });
    struct Case {
        const char* name;
        std::function<void(engine::NrbfDocument&)> change;
        std::function<void(SaveData&)> expected;  // what Sample() reads as
        const char* repair;
    } cases[] = {
        {"a null unlocked name",
         [](auto& doc) {
             auto& list = Object(doc, Member(doc.objects.at(doc.rootId), "_unlockedHats"));
             // Entry 1 is Cap_hat, so No_hat and christmas_hat remain, in their old order.
             Object(doc, Member(list, "_items")).values[1] = engine::NrbfNull{};
         },
         [](SaveData& s) { s._unlockedHats = {"No_hat", "christmas_hat"}; },
         "_unlockedHats: a null entry is left out"},
        {"a null trick", [&](auto& doc) { tricks(doc).values[1] = engine::NrbfNull{}; },
         [](SaveData& s) { s.listOfTricksSelected.erase(s.listOfTricksSelected.begin() + 1); },
         "a null trick is left out"},
        {"a null text in a trick",
         [&](auto& doc) { Member(Object(doc, tricks(doc).values[1]), "_characterTrick") = engine::NrbfNull{}; },
         [&](SaveData& s) { s.listOfTricksSelected[1]._characterTrick = kickflip._characterTrick; },
         "trick Kickflip takes the catalogue's"},
        {"a trick named by its animations only",
         [&](auto& doc) {
             // With the name gone, the two animation texts are all that identifies the trick.
             // Sample() gives Kickflip texts of its own choosing, so both are first set to the
             // catalogue's.
             Member(Object(doc, tricks(doc).values[1]), "_trickName") = engine::NrbfNull{};
             Member(Object(doc, tricks(doc).values[1]), "_characterTrick") =
                 doc.Add(engine::NrbfObject::String(kickflip._characterTrick));
             Member(Object(doc, tricks(doc).values[1]), "_skateTrick") =
                 doc.Add(engine::NrbfObject::String(kickflip._skateTrick));
         },
         [&](SaveData& s) {
             // The name comes back as Kickflip, so only the two texts differ from Sample(). The
             // numbers and flags stay as they were saved and are not replaced by the catalogue's.
             s.listOfTricksSelected[1]._characterTrick = kickflip._characterTrick;
             s.listOfTricksSelected[1]._skateTrick = kickflip._skateTrick;
         },
         "trick Kickflip takes the catalogue's"},
        {"a trick no one can name",
         [&](auto& doc) {
             // Without name and character text only the skate text "5" is left, which is not
             // enough to find the trick.
             Member(Object(doc, tricks(doc).values[0]), "_trickName") = engine::NrbfNull{};
             Member(Object(doc, tricks(doc).values[0]), "_characterTrick") = engine::NrbfNull{};
         },
         [](SaveData& s) { s.listOfTricksSelected.erase(s.listOfTricksSelected.begin()); },
         "the catalogue cannot fill is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = DecodeChanged(c.change);
        ASSERT_TRUE(read) << read.error;
        SaveData expected = Sample();
        c.expected(expected);
        EXPECT_EQ(*read.data, expected);
        // Exactly one message per edit, so a repair neither goes unreported nor sets off others.
        ASSERT_EQ(read.repairs.size(), 1u);
        EXPECT_NE(read.repairs[0].find(c.repair), std::string::npos) << read.repairs[0];
    }
    // The counterpart of the cases above: an intact save reports no repairs.
    EXPECT_TRUE(SaveFile::Decode(SaveFile::Encode(Sample())).repairs.empty());

    // Every Boolean byte of the file, written as 2, reads as true (as .NET reads it) and costs nothing else.
    const std::vector<std::uint8_t> bytes = SaveFile::Encode(Sample());
    std::size_t booleans = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A Boolean that is true is stored as 1, so only bytes with that value can be one.
        if (bytes[i] != 1) continue;
        std::vector<std::uint8_t> odd = bytes;
        odd[i] = 2;
        // The generic reader refuses a Boolean of 2 and says so, which shows whether this byte is
        // a Boolean without the test knowing the layout. Bytes that still read, or fail for
        // another reason, are skipped.
        const auto strict = engine::NrbfReader::Read(odd);
        if (strict.document || strict.error.find("a Boolean holds 2") == std::string::npos) continue;
        ++booleans;
        const auto read = SaveFile::Decode(odd);
        ASSERT_TRUE(read) << "byte " << i << ": " << read.error;
        EXPECT_EQ(*read.data, Sample()) << "byte " << i;
        ASSERT_EQ(read.repairs.size(), 1u);
        EXPECT_NE(read.repairs[0].find("Boolean"), std::string::npos);
    }
    // If the reader's message were reworded, the loop would skip every byte and pass; this count
    // makes that fail.
    EXPECT_GT(booleans, 10u);
}

TEST_F(SaveFileOnDisk, WritesAtomicallyAndKeepsTheOldSaveUntilTheNewOneIsWhole) {
    const SaveData old = SaveData::NewGame(kNow, "en");
    ASSERT_TRUE(SaveFile::Write(file_, old));
    EXPECT_EQ(SaveFile::Read(file_).data, old);

    // Cut off after the temporary file was written, before it replaced the save.
    const auto pending = SaveFile::WriteTemporary(file_, SaveFile::Encode(Sample()));
    ASSERT_TRUE(pending) << pending.error;
    EXPECT_EQ(SaveFile::Read(file_).data, old);

    // Nothing left in the way blocks the next save: a stale temporary of an older version, half written,
    // and one that is a folder. Start-up clears them.
    const auto bytes = SaveFile::Encode(Sample());
    // Only the first 100 bytes of a valid save, so mistaking this leftover for a complete one
    // would be noticed.
    WriteBytes(folder_ / "Save.dat.tmp-stale1", {bytes.begin(), bytes.begin() + 100});
    fs::create_directory(folder_ / "Save.dat.tmp");
    const auto written = SaveFile::Write(file_, Sample());
    ASSERT_TRUE(written) << written.error;
    EXPECT_EQ(SaveFile::Read(file_).data, Sample());
    fs::create_directory(folder_ / "Save.dat.tmp-folder");
    // The file inside keeps the folder from being empty, which decides whether the cleaning may
    // remove it.
    WriteBytes(folder_ / "Save.dat.tmp-folder" / "keep", {1});  // not ours to remove
    WriteBytes(folder_ / "Save.dat.tmpfile", {1});            // nor this
    SaveFile::ClearTemporaries(file_);
    // The pending temporary, the stale one and the empty folder are gone. The folder with content
    // stays, and so does Save.dat.tmpfile, whose name lacks the dash after "tmp". The expected
    // names are in sorted order, as Files() returns them.
    EXPECT_EQ(Files(), (std::vector<fs::path>{SaveFile::kFileName, "Save.dat.tmp-folder", "Save.dat.tmpfile"}));
}

TEST_F(SaveFileOnDisk, ALinkedSaveIsWrittenToTheFileItNames) {
    fs::create_directory(folder_ / "real");
    const fs::path target = folder_ / "real" / "Save.dat";
    ASSERT_TRUE(SaveFile::Write(target, SaveData::NewGame(kNow, "en")));
    // A relative link is resolved from the folder that holds it, not from the working directory,
    // so Target has to join the two.
    fs::create_symlink("real/Save.dat", file_);
    EXPECT_EQ(SaveFile::Target(file_), target);
    EXPECT_EQ(SaveFile::Read(file_).data, SaveData::NewGame(kNow, "en"));
    const auto written = SaveFile::Write(file_, Sample());
    ASSERT_TRUE(written) << written.error;
    // Renaming a new file onto the link's own path would replace the link and leave the old
    // content in the target.
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(SaveFile::Read(target).data, Sample());

    // A link to nothing reads as no save, and the first save makes the file it names.
    fs::remove(target);
    // The link itself still exists here, so the check for a missing save has to look at what it
    // points to.
    EXPECT_TRUE(SaveFile::Read(file_).missing);
    ASSERT_TRUE(SaveFile::Write(file_, Sample()));
    EXPECT_EQ(SaveFile::Read(target).data, Sample());

    // A loop of links ends in an error, not a hang.
    fs::remove(file_);
    // The link names itself, so following it step by step would not come to an end.
    fs::create_symlink("Save.dat", file_);
    EXPECT_FALSE(SaveFile::Write(file_, Sample()));
}

TEST_F(SaveFileOnDisk, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
    ASSERT_EQ(::mkfifo(file_.c_str(), 0644), 0);
    // Opening a pipe for reading normally blocks until someone opens it for writing. The read runs
    // on its own thread so that this one can give up after five seconds.
    auto read = std::async(std::launch::async, [&] { return SaveFile::Read(file_); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Let the blocked open go, so that the test ends.
        const int fd = ::open(file_.c_str(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK the open fails at once when no reader is waiting. When one is, the open
        // releases it and closing gives it an end of file. Without this, the future's destructor
        // would wait for the thread and the test would hang.
        if (fd >= 0) ::close(fd);
        FAIL() << "reading a named pipe waited for a writer";
    }
    const auto result = read.get();
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("is not a file"), std::string::npos) << result.error;
    const auto written = SaveFile::Write(file_, Sample());
    EXPECT_FALSE(written);
    EXPECT_NE(written.error.find("is not a file"), std::string::npos) << written.error;
}

TEST_F(SaveFileOnDisk, AnUnreadableFileIsKeptAsideNeverOverwritten) {
    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    WriteBytes(file_, junk);
    const auto read = SaveFile::Read(file_);
    EXPECT_FALSE(read);
    // Distinguishes a file that exists but cannot be read from no save at all, which matters
    // because the first must not be lost.
    EXPECT_FALSE(read.missing);
    EXPECT_NE(read.error.find(file_.string()), std::string::npos) << read.error;

    // Write finds the unreadable file in its way, moves it aside under a name made from the time
    // passed in, and reports the new path in setAside.
    const auto written = SaveFile::Write(file_, Sample(), {}, kNow);
    ASSERT_TRUE(written) << written.error;
    EXPECT_EQ(written.setAside.filename(), "Save.dat.unreadable-20250131-101500");
    EXPECT_EQ(ReadBytes(written.setAside), junk);
    EXPECT_EQ(SaveFile::Read(file_).data, Sample());

    // A second unreadable file in the same second does not replace the first one kept.
    WriteBytes(file_, {1, 2, 3});
    const auto again = SaveFile::SetAside(file_, kNow);
    ASSERT_TRUE(again) << again.error;
    // The plain name for this second is taken, so a number is appended, starting at 2.
    EXPECT_EQ(again.path->filename(), "Save.dat.unreadable-20250131-101500-2");
    EXPECT_EQ(ReadBytes(written.setAside), junk);
    // The file is moved and not copied, which leaves the path free for a new save.
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(SaveFileOnDisk, FileErrorsAreReported) {
    const auto missing = SaveFile::Read(file_);
    EXPECT_TRUE(missing.missing);
    EXPECT_FALSE(missing);

    const auto nowhere = SaveFile::Write(folder_ / "no" / "such" / SaveFile::kFileName, Sample());
    EXPECT_FALSE(nowhere);
    // Missing parent folders are not created; the write fails instead.
    EXPECT_NE(nowhere.error.find("cannot create"), std::string::npos) << nowhere.error;

    fs::create_directory(file_);
    const auto folder = SaveFile::Write(file_, Sample());
    EXPECT_FALSE(folder);
    // The folder in the save's place is neither replaced nor moved aside, unlike an unreadable
    // file.
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_FALSE(SaveFile::Read(file_));
    fs::remove(file_);

    // One byte above the limit, the smallest size that must be refused. The error has to speak of
    // the size, which shows that the limit caused it and not the content.
    WriteBytes(file_, std::vector<std::uint8_t>(SaveFile::kMaxBytes + 1, 0));
    const auto large = SaveFile::Read(file_);
    EXPECT_NE(large.error.find("bytes, more than"), std::string::npos) << large.error;
}
