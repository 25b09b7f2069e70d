// levelcheck: checks level files and plays their proof replays through the real game.
//
//   levelcheck [--no-replays] [--jobs N] [LEVEL_FILE_OR_FOLDER ...]
//
// Without arguments it checks the game's own levels (content/levels) with their replays
// (content/levels/replays/<CODE>.hard.json and <CODE>.easy.json). Every problem is one line naming the
// file and what is wrong; the exit code is 1 when there was any.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <thread>

#include <CLI/CLI.hpp>

#include "LevelSurvey.h"
#include "ReplayRunner.h"
#include "SceneChecks.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "i18n/Lang.h"
#include "level/LevelLoader.h"

namespace fs = std::filesystem;

namespace {

// These names are part of the replay file names. The pattern in CheckStrayReplays spells out the
// same two, so a new mode has to be added in both places.
const char* const kModes[] = {"hard", "easy"};

// An empty path here means the default, which is worked out where the path is used.
struct Args {
    std::vector<std::string> inputs;
    bool noReplays = false;
    std::string replaysFolder, game, savetool;
    // hardware_concurrency may answer 0 when the number is unknown, so it is raised to 1 before
    // the cap of 8 applies: 0 gives 1 job, 4 gives 4 and 16 gives 8.
    int jobs = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
};

// The problems found, each one line on stdout.
struct Problems {
    // Decides the exit code at the end, so a problem has to go through Report or Line to make the
    // run fail.
    int count = 0;
    void Report(const fs::path& file, const std::string& text) { Line(file.string() + ": " + text); }
    // For a message that already names its file, such as the loader's error; Report puts the file
    // in front and ends here too, so both are counted.
    void Line(const std::string& text) {
        std::cout << text << "\n";
        ++count;
    }
};

// The level stays empty until CheckFiles loads it, and remains so when loading fails. The replay
// steps skip such entries.
struct Checked {
    fs::path file;
    std::optional<LevelData> level;
};

// What the command line names: the level files, and the folders given whole (their stray replays are
// checked too).
struct Inputs {
    std::vector<Checked> levels;
    std::vector<fs::path> wholeFolders;
};

// On Linux /proc/self/exe links to the running program, so the programs beside it are found from
// whatever folder levelcheck is started in. When the link can't be read, the current folder is
// used.
fs::path OwnFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

// Asks the file system instead of comparing text, so a relative and an absolute path to one folder
// are the same. A folder that doesn't exist gives false, not an exception.
bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Answers an exit code when the program must stop, or nothing when it may go on. CLI11_PARSE
// contains a return of its own, taken for --help as well as for errors, so a code of 0 also ends
// the run.
std::optional<int> ParseArgs(int argc, char** argv, Args& a) {
    CLI::App app{
        "Checks level files (format, objectives, a finish the lane reaches, crash volumes under the pits) "
        "and plays their proof replays headless through the game.",
        "levelcheck"};
    app.add_option("levels", a.inputs,
                   "level files, or folders of level files (default: the game's content/levels)");
    app.add_flag("--no-replays", a.noReplays, "check the files only");
    app.add_option("--replays", a.replaysFolder,
                   "the folder of proof replays (default: \"replays\" beside each level file)");
    app.add_option("--game", a.game, "the game program (default: cupcake-skate beside levelcheck)");
    app.add_option("--savetool", a.savetool, "the save tool (default: savetool beside levelcheck)");
    app.add_option("--jobs", a.jobs, "replays played side by side")->check(CLI::Range(1, 64));
    CLI11_PARSE(app, argc, argv);
    return std::nullopt;
}

// The files, in name order within each folder.
Inputs Collect(const std::vector<std::string>& names, Problems& problems) {
    Inputs in;
    for (const std::string& input : names) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> files;
            // Doesn't go down into subfolders, so the JSON files in a "replays" folder are not
            // taken for levels.
            for (const auto& entry : fs::directory_iterator(input, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".json")
                    files.push_back(entry.path());
            // The directory iterator gives no fixed order; sorting makes the output the same from
            // run to run.
            std::sort(files.begin(), files.end());
            if (files.empty()) problems.Report(input, "no level files (*.json) in this folder");
            for (const fs::path& f : files) in.levels.push_back({f, std::nullopt});
            in.wholeFolders.push_back(input);
        } else if (fs::is_regular_file(input, ec)) {
            in.levels.push_back({input, std::nullopt});
        } else {
            problems.Report(input, "no such level file or folder");
        }
    }
    return in;
}

// Reads each file and checks what the file alone shows; answers the file of each level code.
std::map<std::string, fs::path> CheckFiles(std::vector<Checked>& levels, Problems& problems) {
    std::map<std::string, fs::path> codes;
    for (Checked& c : levels) {
        std::string error;
        c.level = LevelLoader::Load(c.file, &error);
        if (!c.level) {
            problems.Line(error);
            continue;
        }
        // The code must match the file name because replays are found by code, as
        // <CODE>.hard.json.
        const std::string stem = c.file.stem().string();
        if (c.level->code != stem)
            problems.Report(
                c.file, "code: expected \"" + stem + "\", the file's name, not \"" + c.level->code + "\"");
        // emplace keeps the first file under a code, so the message on the second one can name it.
        // This happens when two of the given folders hold a file of the same name.
        if (auto [it, fresh] = codes.emplace(c.level->code, c.file); !fresh)
            problems.Report(c.file,
                            "code: \"" + c.level->code + "\" is also the code of " + it->second.string());
        const LevelSurvey survey = LevelSurvey::Walk(*c.level);
        for (const std::string& p : survey.problems) problems.Report(c.file, p);
        // The pits come from the survey of the level's data, and the built scene is then probed at
        // those places.
        for (const std::string& p : SceneChecks::Run(*c.level, survey.pits)) problems.Report(c.file, p);
    }
    return codes;
}

// Of the level file just its parent folder is used, so the file itself need not exist.
fs::path ReplaysFolder(const Args& a, const fs::path& levelFile) {
    return a.replaysFolder.empty() ? levelFile.parent_path() / "replays" : fs::path(a.replaysFolder);
}

// One replay for each mode of each level read.
std::vector<ReplayRunner::Replay> ProofReplays(const Args& a, const std::vector<Checked>& levels,
                                               const fs::path& contentLevels, Problems& problems) {
    std::vector<ReplayRunner::Replay> replays;
    for (const Checked& c : levels) {
        if (!c.level) continue;
        for (const char* mode : kModes) {
            const fs::path timeline = ReplaysFolder(a, c.file) / (c.level->code + "." + mode + ".json");
            // A missing replay is a problem of the level, and nothing is queued for that mode.
            if (!fs::is_regular_file(timeline)) {
                problems.Report(c.file, std::string("no proof replay for the ") + mode + " mode (" +
                                            timeline.string() + ")");
                continue;
            }
            const bool byCode = SameFolder(c.file.parent_path(), contentLevels);
            replays.push_back({c.level->code, c.file, byCode, mode, timeline});
        }
    }
    return replays;
}

// A replay that names no level checked here, or no mode, proves nothing: most likely a renamed level.
void CheckStrayReplays(const Args& a, const std::vector<fs::path>& wholeFolders,
                       const std::map<std::string, fs::path>& codes, Problems& problems) {
    // The first group is the level code: "M1N1.hard.json" gives "M1N1", while "M1N1.medium.json"
    // doesn't match at all.
    const std::regex replayName(R"(([A-Za-z0-9_-]+)\.(hard|easy)\.json)");
    for (const fs::path& folder : wholeFolders) {
        std::error_code ec;
        // A folder without replays gives an empty loop here, thanks to the error code; its levels
        // have already been reported by ProofReplays.
        for (const auto& entry : fs::directory_iterator(ReplaysFolder(a, folder / "x.json"), ec)) {
            std::smatch m;
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".json") continue;
            // The group may be read only after a match, so the order of the two tests matters. The
            // codes are those of levels that loaded, so replays of a level that failed to load are
            // reported as well.
            if (!std::regex_match(name, m, replayName) || !codes.count(m[1].str()))
                problems.Report(entry.path(),
                                "a replay of no level here (expected <CODE>.hard.json or <CODE>.easy.json)");
        }
    }
}

// Pushes alone must meet no grind objective: the rail sensor counts a rail it overlaps, grabbed or not, so a
// rail low over the lane would be ground by rolling under it.
void AddPushesOnlyRuns(const std::vector<Checked>& levels, const fs::path& work,
                       const fs::path& contentLevels, std::vector<ReplayRunner::Replay>& replays) {
    const fs::path pushes = work / "pushes-only.json";
    fs::create_directories(work);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before a game reads it. One file serves all the levels, since the pushes don't depend on
    // them.
    std::ofstream(pushes) << ReplayRunner::PushesOnlyTimeline();
    for (const Checked& c : levels) {
        if (!c.level) continue;
        // Positions in the level's objective list: with grinds as the first and third objectives
        // this becomes 0 and 2. A level without any needs no such run.
        std::vector<int> grinds;
        for (std::size_t k = 0; k < c.level->objectives.size(); ++k)
            if (c.level->objectives[k].type == "objGrindSpecial" ||
                c.level->objectives[k].type == "objDoXGrind")
                grinds.push_back(static_cast<int>(k));
        if (grinds.empty()) continue;
        ReplayRunner::Replay r{c.level->code, c.file, SameFolder(c.file.parent_path(), contentLevels), "hard",
                               pushes};
        // A list that isn't empty is also what marks this kind of run: PlayAndReport and
        // PrintSummary tell it from a proof replay by that alone.
        r.unmetByPushes = grinds;
        replays.push_back(r);
    }
}

void PlayAndReport(const Args& a, const fs::path& work, const std::vector<ReplayRunner::Replay>& replays,
                   Problems& problems) {
    ReplayRunner runner;
    runner.game = a.game.empty() ? OwnFolder() / "cupcake-skate" : fs::path(a.game);
    runner.savetool = a.savetool.empty() ? OwnFolder() / "savetool" : fs::path(a.savetool);
    runner.work = work / "runs";
    runner.jobs = a.jobs;
    // The outcomes are read by the index of their replay, so both lists must keep the same order.
    const std::vector<ReplayRunner::Outcome> outcomes = runner.Play(replays);
    for (std::size_t i = 0; i < replays.size(); ++i) {
        if (outcomes[i].ok && !replays[i].unmetByPushes.empty())
            std::cout << replays[i].code << ": pushes alone grind nothing\n";
        else if (outcomes[i].ok)
            std::cout << replays[i].code << " " << replays[i].mode << ": won in " << std::fixed
                      << std::setprecision(2) << outcomes[i].seconds << " s with its objectives\n";
        else
            problems.Report(replays[i].unmetByPushes.empty() ? replays[i].timeline : replays[i].levelFile,
                            outcomes[i].message);
    }
}

// The pushes-only runs are left out of the number of replays. The level files include those that
// could not be read.
void PrintSummary(std::size_t levelFiles, const std::vector<ReplayRunner::Replay>& replays, int problems) {
    const auto proofs = std::count_if(replays.begin(), replays.end(),
                                      [](const ReplayRunner::Replay& r) { return r.unmetByPushes.empty(); });
    std::cout << "levelcheck: " << levelFiles << " level files, " << proofs << " replays, "
              << (problems ? std::to_string(problems) + " problems" : std::string("no problems")) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (auto code = ParseArgs(argc, argv, a)) return *code;
    const fs::path contentLevels = engine::ContentPath() / "levels";
    // The default goes in as a folder, so it is treated as given whole and its stray replays are
    // checked too.
    if (a.inputs.empty()) a.inputs.push_back(contentLevels.string());

    Problems problems;
    Inputs in = Collect(a.inputs, problems);

    engine::Log::SetQuiet(true);
    // The built levels save nothing, but the engine's data folder is kept away from the player's own.
    const fs::path work = fs::temp_directory_path() / ("levelcheck-" + std::to_string(::getpid()));
    fs::create_directories(work);
    // Comes before the engine is constructed, so that the engine finds this folder from its start.
    engine::DataFolder::Set(work / "data");
    engine::Engine engine;
    // The language is chosen before Init, and both come before CheckFiles, whose scene checks need
    // the translation tables.
    Lang::currentLang = "en";
    Lang::Init();

    const std::map<std::string, fs::path> codes = CheckFiles(in.levels, problems);
    std::vector<ReplayRunner::Replay> replays;
    if (!a.noReplays) {
        replays = ProofReplays(a, in.levels, contentLevels, problems);
        CheckStrayReplays(a, in.wholeFolders, codes, problems);
        AddPushesOnlyRuns(in.levels, work, contentLevels, replays);
        PlayAndReport(a, work, replays, problems);
    }

    // A work folder that can't be removed is no problem of the levels, so the error is dropped and
    // the exit code stays as it was.
    std::error_code ec;
    fs::remove_all(work, ec);
    PrintSummary(in.levels.size(), replays, problems.count);
    return problems.count ? 1 : 0;
}
