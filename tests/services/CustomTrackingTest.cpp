/*
 * Checks what CustomTracking reports by catching its events at the analytics client. A test fills
 * the static fields of AnalyticsData or the save manager's fields, calls a tracking method, and
 * compares the name and parameters that arrive. Clients take effect by being constructed and stop
 * by being destroyed, so a test drops recorder_ before trying another one. Besides the recorder
 * there are a client that throws, the game's journal file, and a small HTTP server that receives a
 * posted event.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AnalyticsJournal.h"
#include "engine/platform/DataFolder.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"
#include "scenes/InformationContainer.h"
#include "services/AdsFunctions.h"
#include "services/AnalyticsData.h"
#include "services/CustomTracking.h"
#include "services/TypeOfAdd.h"

using engine::AnalyticsParameters;
using engine::AnalyticsValue;
using Data = AnalyticsData;
namespace fs = std::filesystem;

namespace {

// Journal entries carry the device clock's time, so a fixed start makes whole lines predictable.
const engine::DateTime kStart = *engine::DateTime::Parse("2025-06-14T16:30:00");

// One event as a client receives it. The comparison also covers the type held by each value, so
// the number 1 and the flag true are different.
struct Sent {
    std::string name;
    AnalyticsParameters parameters;
    bool operator==(const Sent&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as Sent.
void PrintTo(const Sent& s, std::ostream* os) {
    *os << '"' << s.name << "\" {";
    // The type is printed after each value because the number 1 and the flag true would both show
    // as 1.
    for (const auto& [key, value] : s.parameters) {
        *os << " \"" << key << "\": ";
        std::visit([os](const auto& v) { *os << v; }, value);
        *os << (value.index() == 0 ? " (text)" : value.index() == 1 ? " (int)" : " (bool)") << ';';
    }
    *os << " }";
}

// Accepts every event and keeps them in order of arrival.
struct RecordingClient : engine::AnalyticsClient {
    std::vector<Sent> sent;
    bool SendCustomEvent(const std::string& name, const AnalyticsParameters& parameters) override {
        sent.push_back({name, parameters});
        return true;
    }
};

// Acts as a broken service. The call is counted before the throw, so failed attempts are included.
struct FailingClient : engine::AnalyticsClient {
    int calls = 0;
    bool SendCustomEvent(const std::string&, const AnalyticsParameters&) override {
        ++calls;
        throw std::runtime_error("service down");
    }
};

// Answers one HTTP request on a port of this machine, keeping what it was sent.
struct OneRequestServer {
    // Stays -1 if no socket could be made, which the destructor checks before closing.
    int listening = -1;
    // Stays 0 when setting up fails, so a test has to check it before using the server.
    int port = 0;
    // Filled by the serving thread without a lock, like `body`; read both only after Join().
    std::string head;
    std::string body;
    std::thread serving;

    // Gets the socket ready before the thread starts, so a client can connect as soon as the
    // constructor returns.
    OneRequestServer() {
        listening = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at zero, which asks the system for a free one; getsockname then tells
        // which it chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Listens on the loopback address, so other machines cannot reach it.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listening, 1) != 0 ||
            ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        // The limit applies to the wait in accept() too, so after ten seconds Serve() returns and
        // Join() can finish.
        timeval wait{10, 0};  // a post that never comes fails the test instead of hanging it
        ::setsockopt(listening, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        // The thread keeps using this object, so the object must stay where it is until Join().
        serving = std::thread([this] { Serve(); });
    }
    // Joins before closing: the thread may still be waiting on the socket, and destroying a thread
    // that is still joinable ends the program.
    ~OneRequestServer() {
        Join();
        if (listening >= 0) ::close(listening);
    }
    void Join() {
        // Makes a second call harmless, as when a test joins and the destructor follows, and
        // covers a server whose thread never started.
        if (serving.joinable()) serving.join();
    }
    // Takes one connection, reads until the announced length has arrived, answers and closes.
    void Serve() {
        const int connection = ::accept(listening, nullptr, nullptr);
        if (connection < 0) return;
        std::string received;
        char buffer[4096];
        // npos means the end of the head has not been seen, so the total length is still unknown.
        std::size_t expected = std::string::npos;
        while (expected == std::string::npos || received.size() < expected) {
            const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
            // Zero means the other side closed, a negative value an error; what has arrived so far
            // is still used.
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
            // Searches everything received so far, since the blank line can be split between two
            // reads.
            const std::size_t end = received.find("\r\n\r\n");
            if (expected == std::string::npos && end != std::string::npos) {
                // Keeps the line break of the last header, so a test can search for any header
                // together with its "\r\n".
                head = received.substr(0, end + 2);
                const std::size_t at = head.find("Content-Length: ");
                // 16 is the length of "Content-Length: ", and stoul stops at the line break after
                // the digits. Without the header the body counts as empty.
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
                // With the blank line found at 100 and a length of 50, the request is complete at
                // 100 + 4 + 50 = 154 bytes.
                expected = end + 4 + length;
            }
        }
        // The head already includes two of the four separator characters, so two more are skipped.
        // If the head never ended, the body stays empty.
        if (expected != std::string::npos) body = received.substr(head.size() + 2);
        const std::string answer = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
        ::send(connection, answer.data(), answer.size(), 0);
        ::close(connection);
    }
};

// Builds the text alternative explicitly, so the type does not depend on how a character pointer
// converts.
AnalyticsValue Text(const char* s) {
    return AnalyticsValue(std::string(s));
}

// An engine, a data folder and "InformationContainer" as start-up makes them; events go to a recorder.
class CustomTrackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine_ = std::make_unique<engine::Engine>();
        folder_ = fs::temp_directory_path() /
                  ("cupcake-tracking-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
        fs::remove_all(folder_);
        engine::DataFolder::Set(folder_);
        engine::DeviceClock::SetStart(kStart);
        // These fields are static and outlive a test, so values from the test before would end up
        // in this one's events.
        AnalyticsData::Reset();
        engine::Log::SetQuiet(true);
        engine::Log::SetCapture(true);
        engine::Log::ClearCapture();
        game::MakeInformationContainer(engine_->ActiveScene());
        container_ = engine_->Find("InformationContainer");
        tracking_ = container_->GetComponent<CustomTracking>();
        recorder_ = std::make_unique<RecordingClient>();
    }

    void TearDown() override {
        // The recorder is withdrawn before the engine, so nothing sent while the objects are
        // destroyed reaches it.
        recorder_.reset();
        engine_.reset();
        AnalyticsData::Reset();
        engine::DeviceClock::UseSystemClock();
        engine::Log::SetCapture(false);
        engine::Log::SetQuiet(false);
        fs::remove_all(folder_);
    }

    // Gives an empty list for a file that does not exist, so callers check the size before they
    // index.
    std::vector<std::string> Lines(const fs::path& file) const {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Owns the container and its components; the raw pointers below are invalid once the container
    // is destroyed.
    std::unique_ptr<engine::Engine> engine_;
    fs::path folder_;
    engine::GameObject* container_ = nullptr;
    CustomTracking* tracking_ = nullptr;
    std::unique_ptr<RecordingClient> recorder_;
};

}  // namespace

TEST_F(CustomTrackingTest, EveryEventCarriesItsParametersInOrderWithTheirTypes) {
    SaveManager& save = *SaveManager::singleton;
    PersonalisationInformation& info = *save._scriptActualInfo;
    struct Case {
        std::function<void()> fillAndSend;
        Sent expected;
    };
    // The cases run in order and share their state, so they cannot be moved freely. LoterieTuto
    // still sends the "Selection_Hats" set for LoterieOut, and the start data repeat the 1250
    // cupcakes and level 9 of the first case.
    const std::vector<Case> cases = {
        {[&] {
             save._totalCupcakes = 1250;
             save._maxLevelUnlocked = 9;
             tracking_->LoterieEnter();
         },
         {"LoterieEnter", {{"Actual cupcakes", 1250}, {"Max level unlocked", 9}}}},
        {[&] {
             Data::_versSceneDepuisLoto = "Selection_Hats";
             Data::_compteurLotoPayante = 2;
             Data::_compteurLotoGratuite = 1;
             tracking_->LoterieOut();
         },
         {"LoterieOut",
          {{"Vers Scene", Text("Selection_Hats")}, {"Loterie payante", 2}, {"Loterie gratuite", 1}}}},
        {[&] { tracking_->LoterieTuto(); }, {"LoterieTuto", {{"Vers Scene", Text("Selection_Hats")}}}},
        {[&] {
             // The prize text becomes the name of the parameter, and the flag set below becomes
             // its value.
             Data::_typeDePrixCupcakeGagne = "Cupcakes 50";
             // PopFreeLoterie in the next case is expected to report false although this was set
             // to true.
             Data::_rewardedVideoRegardee = true;
             tracking_->LoterieConsolation();
         },
         {"LoterieConsolation", {{"Cupcakes 50", true}}}},
        {[&] { tracking_->PopFreeLoterie(); }, {"LoterieConsolation", {{"Rewarded vidéo regardée", false}}}},
        {[&] { tracking_->LoterieWin("Skate"); }, {"Loterie Win", {{"Unlocked type", Text("Skate")}}}},
        {[&] {
             Data::_typeOfInventory = "Tricks";
             tracking_->EcranDeSelection();
         },
         {"Ecran de selection", {{"Type de menu", Text("Tricks")}}}},
        {[&] {
             Data::_lastLevelUnlockedName = "ParkM2N01";
             tracking_->LevelUnlock();
         },
         {"Level unlock", {{"Level unlock", Text("ParkM2N01")}}}},
        {[&] {
             Data::_actualLevelName = "M1N7";
             Data::_numberOfDeaths = 4;
             tracking_->DeathByLevel();
         },
         {"Death by level", {{"Lvl name", Text("M1N7")}, {"Number of deaths", 4}}}},
        {[&] {
             // The level name is not set here: M1N7 is left from the case before.
             Data::_objectiveNumber = 2;
             tracking_->ObjectiveUnlock();
         },
         {"Objective unlock", {{"Lvl name", Text("M1N7")}, {"Objective number", 2}}}},
        {[&] {
             info._hatSelectedPath = "Cap_hat";
             // Leaves one of the two tricks a new player has selected; the event carries the
             // count, not the names.
             info._listOfTricksSelected.pop_back();
             tracking_->OpenGame();
         },
         {"Start Data",
          {{"Max level unlocked", 9},
           {"Cupcakes", 1250},
           {"Personnage", Text("Rufus")},
           {"Hats", Text("Cap_hat")},
           {"Skates", Text("skate")},
           {CustomTracking::kSelectedTricksKey, 1}}}},
        {[&] {
             Data::_typeOfRewardAsked = "loto button";
             tracking_->PubReward();
         },
         {"Pub reward", {{"Type de bouton", Text("loto button")}}}},
        {[&] {
             Data::_actualLevelNumber = 7;
             // LevelEnd takes the mode from the save manager. The next case sets a different mode
             // in AnalyticsData, and ChangedMode reports that one, so mixing up the two sources
             // would show.
             save._gameMode = "easy";
             tracking_->LevelEnd();
         },
         {"Level End", {{"Level number", 7}, {"Game mode", Text("easy")}}}},
        {[&] {
             Data::_typeOfScene = "M1N7";
             Data::_gameMode = "hard";
             Data::_levelMax = 9;
             tracking_->ChangedMode();
         },
         {"Asked to change mode",
          {{"Scene name", Text("M1N7")}, {"Mode asked", Text("hard")}, {"Level max unlocked", 9}}}},
        {[&] {
             Data::_typeOfScene = "Level Selection";
             Data::_pushModeAsked = "Manual push";
             tracking_->ChangePushMode();
         },
         {"Asked to change push mode",
          {{"Scene name", Text("Level Selection")},
           {"Push mode asked", Text("Manual push")},
           {"Level max unlocked", 9}}}},
        {[&] {
             // Just the result is new; the scene name is still the "Level Selection" of the case
             // before.
             Data::_resultEndGame = "Win_Replay";
             tracking_->EndLevel2();
         },
         {"End Level 2 ", {{"Scene name", Text("Level Selection")}, {"Result", Text("Win_Replay")}}}},
        {[&] { tracking_->PremiumItemUnlock("Hats", "PanItUp"); },
         {"Premium item unlock", {{"Type", Text("Hats")}, {"ItemName", Text("PanItUp")}}}},
        {[&] { tracking_->DidRateGame(false); }, {"Rating asked and done", {{"Gived a rate", false}}}},
    };
    for (const Case& c : cases) {
        // Emptied each time so that exactly one event per call can be demanded, which also makes
        // the index 0 below valid.
        recorder_->sent.clear();
        c.fillAndSend();
        ASSERT_EQ(recorder_->sent.size(), 1u) << c.expected.name;
        EXPECT_EQ(recorder_->sent[0], c.expected);
    }
    // A failed send is logged and not thrown, so the log is searched as well.
    EXPECT_EQ(engine::Log::Captured().find("Couldn't send data"), std::string::npos);
}

// The end-of-level screen's reports, in the order it makes them.
TEST_F(CustomTrackingTest, ThreeCrashesThenAFirstWinWithEveryObjective) {
    // One lost attempt: it raises the death count and reports the end of the level, but does not
    // send the count.
    auto crash = [&] {
        ++Data::_numberOfDeaths;
        Data::_resultEndGame = "Mort_Play";
        Data::_typeOfScene = "M1N3";
        tracking_->EndLevel2();
    };
    crash();
    crash();
    crash();
    // Objectives are numbered from 0, so the three reports carry 0, 1 and 2.
    for (int objective = 0; objective < 3; ++objective) {
        Data::_objectiveNumber = objective;
        Data::_actualLevelName = "M1N3";
        tracking_->ObjectiveUnlock();
    }
    // The scene name stays M1N3 from the last crash.
    Data::_resultEndGame = "Win_Unlock";
    tracking_->EndLevel2();
    Data::_actualLevelName = "M1N3";
    // Has to come before the reset below: it sends 3 now, and the same call after the reset sends
    // 0.
    tracking_->DeathByLevel();
    Data::_numberOfDeaths = 0;
    Data::_actualLevelNumber = 3;
    tracking_->LevelEnd();
    // The next win counts no deaths.
    tracking_->DeathByLevel();

    const Sent mort{"End Level 2 ", {{"Scene name", Text("M1N3")}, {"Result", Text("Mort_Play")}}};
    const std::vector<Sent> expected = {
        mort,
        mort,
        mort,
        {"Objective unlock", {{"Lvl name", Text("M1N3")}, {"Objective number", 0}}},
        {"Objective unlock", {{"Lvl name", Text("M1N3")}, {"Objective number", 1}}},
        {"Objective unlock", {{"Lvl name", Text("M1N3")}, {"Objective number", 2}}},
        {"End Level 2 ", {{"Scene name", Text("M1N3")}, {"Result", Text("Win_Unlock")}}},
        {"Death by level", {{"Lvl name", Text("M1N3")}, {"Number of deaths", 3}}},
        {"Level End", {{"Level number", 3}, {"Game mode", Text("hard")}}},
        {"Death by level", {{"Lvl name", Text("M1N3")}, {"Number of deaths", 0}}},
    };
    // Comparing the whole list catches a wrong order and any extra event as well as wrong values.
    EXPECT_EQ(recorder_->sent, expected);
}

TEST_F(CustomTrackingTest, AFailedSendIsLoggedAndTheGameGoesOn) {
    // With the recorder gone no client exists, and the send must end in a log line and not in a
    // crash.
    recorder_.reset();
    tracking_->DidRateGame(true);  // no service at all
    EXPECT_NE(engine::Log::Captured().find("Couldn't send data"), std::string::npos);

    {
        // Lives in its own block so that it is gone before the next recorder is made.
        FailingClient failing;
        engine::Log::ClearCapture();
        tracking_->LevelUnlock();
        tracking_->PubReward();
        EXPECT_EQ(failing.calls, 2);  // nothing queued, nothing retried
        // The exact text shows one line per failed event and nothing else in the log.
        EXPECT_EQ(engine::Log::Captured(), "Couldn't send data\nCouldn't send data\n");
    }

    // Without the save manager an event that reads it cannot be built: nothing is sent.
    recorder_ = std::make_unique<RecordingClient>();
    // Takes the save manager along, and container_ and tracking_ are dangling from here on; hence
    // the separate CustomTracking below.
    engine_->DestroyImmediate(container_);
    ASSERT_EQ(SaveManager::singleton, nullptr);
    engine::Log::ClearCapture();
    CustomTracking onAScreen;
    onAScreen.OpenGame();
    onAScreen.LoterieEnter();
    onAScreen.DidRateGame(true);
    // Two lines for three calls: OpenGame and LoterieEnter need the save manager, while the rating
    // carries just its argument and gets through.
    EXPECT_EQ(engine::Log::Captured(), "Couldn't send data\nCouldn't send data\n");
    ASSERT_EQ(recorder_->sent.size(), 1u);
    EXPECT_EQ(recorder_->sent[0], (Sent{"Rating asked and done", {{"Gived a rate", true}}}));
}

TEST_F(CustomTrackingTest, TheGamesClientKeepsAJournalInTheDataFolder) {
    recorder_.reset();
    auto client = game::MakeAnalyticsClient();
    // The factory returns the general client type, so the cast checks which kind it made and gives
    // access to Posting().
    auto* journal = dynamic_cast<engine::AnalyticsJournal*>(client.get());
    ASSERT_NE(journal, nullptr);
    EXPECT_FALSE(journal->Posting());

    // The frame also moves the device clock on by 0.25 seconds, which is the .2500000 in the first
    // line's time.
    engine_->Frame(0.25);  // the opening, at the first frame
    Data::_typeDePrixCupcakeGagne = "Cupcakes 150";
    tracking_->PopFreeLoterie();
    tracking_->LoterieConsolation();
    // A text that is not UTF-8 cannot be written: that event only is lost.
    tracking_->LoterieWin("\xff\xfe");
    tracking_->LoterieWin("Tricks");

    const auto lines = Lines(folder_ / "analytics.jsonl");
    // Five events were sent and four lines are expected: the opening, the two consolation events
    // and the last win.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(
        lines[0],
        R"({"event":"Start Data","params":{"Max level unlocked":1,"Cupcakes":0,"Personnage":"Rufus",)"
        R"("Hats":"No_hat","Skates":"skate","Selected tricks":2},"time":"2025-06-14T16:30:00.2500000"})");
    // Compared as parsed JSON, so the way the accented letters are written in the file does not
    // matter.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["params"],
              nlohmann::json::parse(R"({"Rewarded vidéo regardée":false})"));
    // The flag was never set in this test, so it is sent as false under the prize's name.
    EXPECT_EQ(nlohmann::json::parse(lines[2])["params"], nlohmann::json::parse(R"({"Cupcakes 150":false})"));
    EXPECT_EQ(nlohmann::json::parse(lines[3])["params"]["Unlocked type"], "Tricks");
    EXPECT_NE(engine::Log::Captured().find("Couldn't send data"), std::string::npos);
}

TEST_F(CustomTrackingTest, AFullJournalStartsAgainAndKeepsThePreviousOne) {
    recorder_.reset();
    engine::AnalyticsJournal::Options options;
    // A line for one of the events below takes more than 100 bytes, so two of them pass this limit
    // and five force a new file.
    options.maxFileBytes = 200;
    engine::AnalyticsJournal journal(options);
    // No frame has run, so the opening event is not among the lines; at most these five can be
    // found.
    for (int i = 0; i < 5; ++i) tracking_->PremiumItemUnlock("Characters", "Wren" + std::to_string(i));
    const auto current = Lines(folder_ / "analytics.jsonl");
    const auto old = Lines(folder_ / "analytics.jsonl.old");
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(old.empty());
    // Fewer than five is allowed, because one previous file is kept and a later change of files
    // replaces it.
    EXPECT_EQ(current.size() + old.size() <= 5u, true);
    EXPECT_NE(current.back().find("Wren4"), std::string::npos);
    // The file may pass the limit by one line and its line break.
    EXPECT_LE(fs::file_size(folder_ / "analytics.jsonl.old"), 200u + current.back().size() + 1);
}

TEST_F(CustomTrackingTest, PostsOnlyToASafeAddress) {
    // Must run before the server exists: the frames in the loop below would otherwise send the
    // opening, and the server answers a single request.
    engine_->Frame(0.02);  // the opening goes to the recorder
    recorder_.reset();
    // Plain HTTP to another host, a different scheme, an address without a host, and a local file.
    for (const char* refused :
         {"http://analytics.example/events", "ftp://127.0.0.1/", "https://", "file:///tmp/x"}) {
        engine::AnalyticsJournal::Options options;
        options.address = refused;
        // Cleared for every address, so the refusal found below belongs to this one.
        engine::Log::ClearCapture();
        engine::AnalyticsJournal journal(options);
        EXPECT_FALSE(journal.Posting()) << refused;
        EXPECT_NE(engine::Log::Captured().find("Analytics address refused"), std::string::npos) << refused;
    }

    // Declared before the journal, so it is destroyed after it.
    OneRequestServer server;
    ASSERT_GT(server.port, 0);
    engine::AnalyticsJournal::Options options;
    // Plain HTTP is accepted here because the host is this machine; the same scheme was refused
    // above for another host.
    options.address = "http://127.0.0.1:" + std::to_string(server.port) + "/events";
    engine::AnalyticsJournal journal(options);
    ASSERT_TRUE(journal.Posting());
    Data::_typeOfRewardAsked = "loto button";
    tracking_->PubReward();
    // Measured in real time, since engine time moves just by the frames this loop runs; a stuck
    // transfer then fails the check below and does not hang the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (journal.TransfersInFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        engine_->Frame(0.02);  // the sender on the container moves the post on
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Waits for the thread to finish, after which head and body can be read without a lock.
    server.Join();

    EXPECT_EQ(journal.TransfersInFlight(), 0);
    const auto lines = Lines(folder_ / "analytics.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(server.head.find("POST /events HTTP/1.1\r\n"), std::string::npos) << server.head;
    EXPECT_NE(server.head.find("Content-Type: application/json\r\n"), std::string::npos) << server.head;
    // What is posted is exactly the line written to the journal, without its line break.
    EXPECT_EQ(server.body, lines.back());
    EXPECT_NE(server.body.find(R"("Type de bouton":"loto button")"), std::string::npos);
}

TEST_F(CustomTrackingTest, TheAdvertisingGatewayShowsNothing) {
    AdsFunctions* ads = container_->GetComponent<AdsFunctions>();
    ASSERT_NE(ads, nullptr);
    // Placed on an object of its own, so it outlives the container destroyed below.
    TypeOfAdd* button = engine_->ActiveScene().CreateObject("Pub")->AddComponent<TypeOfAdd>();
    button->DoAdd();
    EXPECT_FALSE(ads->_rewardedAdDone);
    // Removes the gateway with its container, so `ads` must not be used after this; the button has
    // to cope with finding none and log it.
    engine_->DestroyImmediate(container_);
    engine::Log::ClearCapture();
    button->DoAdd();
    EXPECT_NE(engine::Log::Captured().find("No advertising gateway"), std::string::npos);
}
