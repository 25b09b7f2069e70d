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

const char* const kModes[] = {"hard", "easy"};

fs::path OwnFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

struct Checked {
    fs::path file;
    std::optional<LevelData> level;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Checks level files (format, objectives, a finish the lane reaches, crash volumes under the pits) "
        "and plays their proof replays headless through the game.",
        "levelcheck"};
    std::vector<std::string> inputs;
    bool noReplays = false;
    std::string replaysFolder, game, savetool;
    int jobs = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    app.add_option("levels", inputs,
                   "level files, or folders of level files (default: the game's content/levels)");
    app.add_flag("--no-replays", noReplays, "check the files only");
    app.add_option("--replays", replaysFolder,
                   "the folder of proof replays (default: \"replays\" beside each level file)");
    app.add_option("--game", game, "the game program (default: cupcake-skate beside levelcheck)");
    app.add_option("--savetool", savetool, "the save tool (default: savetool beside levelcheck)");
    app.add_option("--jobs", jobs, "replays played side by side")->check(CLI::Range(1, 64));
    CLI11_PARSE(app, argc, argv);

    const fs::path contentLevels = engine::ContentPath() / "levels";
    if (inputs.empty()) inputs.push_back(contentLevels.string());

    int problems = 0;
    auto report = [&](const fs::path& file, const std::string& text) {
        std::cout << file.string() << ": " << text << "\n";
        ++problems;
    };

    // The files, in name order within each folder; folders also have their stray replays checked.
    std::vector<Checked> levels;
    std::vector<fs::path> wholeFolders;
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(input, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".json")
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            if (files.empty()) report(input, "no level files (*.json) in this folder");
            for (const fs::path& f : files) levels.push_back({f, std::nullopt});
            wholeFolders.push_back(input);
        } else if (fs::is_regular_file(input, ec)) {
            levels.push_back({input, std::nullopt});
        } else {
            report(input, "no such level file or folder");
        }
    }

    engine::Log::SetQuiet(true);
    // The built levels save nothing, but the engine's data folder is kept away from the player's own.
    const fs::path work = fs::temp_directory_path() / ("levelcheck-" + std::to_string(::getpid()));
    fs::create_directories(work);
    engine::DataFolder::Set(work / "data");
    engine::Engine engine;
    Lang::currentLang = "en";
    Lang::Init();

    std::map<std::string, fs::path> codes;
    for (Checked& c : levels) {
        std::string error;
        c.level = LevelLoader::Load(c.file, &error);
        if (!c.level) {
            std::cout << error << "\n";
            ++problems;
            continue;
        }
        const std::string stem = c.file.stem().string();
        if (c.level->code != stem)
            report(c.file, "code: expected \"" + stem + "\", the file's name, not \"" + c.level->code + "\"");
        if (auto [it, fresh] = codes.emplace(c.level->code, c.file); !fresh)
            report(c.file, "code: \"" + c.level->code + "\" is also the code of " + it->second.string());
        const LevelSurvey survey = LevelSurvey::Walk(*c.level);
        for (const std::string& p : survey.problems) report(c.file, p);
        for (const std::string& p : SceneChecks::Run(*c.level, survey.pits)) report(c.file, p);
    }

    std::vector<ReplayRunner::Replay> replays;
    if (!noReplays) {
        auto folderOf = [&](const fs::path& levelFile) {
            return replaysFolder.empty() ? levelFile.parent_path() / "replays" : fs::path(replaysFolder);
        };
        for (const Checked& c : levels) {
            if (!c.level) continue;
            for (const char* mode : kModes) {
                const fs::path timeline = folderOf(c.file) / (c.level->code + "." + mode + ".json");
                if (!fs::is_regular_file(timeline)) {
                    report(c.file, std::string("no proof replay for the ") + mode + " mode (" +
                                       timeline.string() + ")");
                    continue;
                }
                const bool byCode = SameFolder(c.file.parent_path(), contentLevels);
                replays.push_back({c.level->code, c.file, byCode, mode, timeline});
            }
        }
        // A replay that names no level checked here, or no mode, proves nothing: most likely a renamed level.
        const std::regex replayName(R"(([A-Za-z0-9_-]+)\.(hard|easy)\.json)");
        for (const fs::path& folder : wholeFolders) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(folderOf(folder / "x.json"), ec)) {
                std::smatch m;
                const std::string name = entry.path().filename().string();
                if (entry.path().extension() != ".json") continue;
                if (!std::regex_match(name, m, replayName) || !codes.count(m[1].str()))
                    report(entry.path(),
                           "a replay of no level here (expected <CODE>.hard.json or <CODE>.easy.json)");
            }
        }

        // Pushes alone must meet no grind objective: the rail sensor counts a rail it overlaps, grabbed or
        // not, so a rail low over the lane would be ground by rolling under it.
        const fs::path pushes = work / "pushes-only.json";
        fs::create_directories(work);
        std::ofstream(pushes) << ReplayRunner::PushesOnlyTimeline();
        for (const Checked& c : levels) {
            if (!c.level) continue;
            std::vector<int> grinds;
            for (std::size_t k = 0; k < c.level->objectives.size(); ++k)
                if (c.level->objectives[k].type == "objGrindSpecial" ||
                    c.level->objectives[k].type == "objDoXGrind")
                    grinds.push_back(static_cast<int>(k));
            if (grinds.empty()) continue;
            ReplayRunner::Replay r{c.level->code, c.file, SameFolder(c.file.parent_path(), contentLevels),
                                   "hard", pushes};
            r.unmetByPushes = grinds;
            replays.push_back(r);
        }

        ReplayRunner runner;
        runner.game = game.empty() ? OwnFolder() / "cupcake-skate" : fs::path(game);
        runner.savetool = savetool.empty() ? OwnFolder() / "savetool" : fs::path(savetool);
        runner.work = work / "runs";
        runner.jobs = jobs;
        const std::vector<ReplayRunner::Outcome> outcomes = runner.Play(replays);
        for (std::size_t i = 0; i < replays.size(); ++i) {
            if (outcomes[i].ok && !replays[i].unmetByPushes.empty())
                std::cout << replays[i].code << ": pushes alone grind nothing\n";
            else if (outcomes[i].ok)
                std::cout << replays[i].code << " " << replays[i].mode << ": won in " << std::fixed
                          << std::setprecision(2) << outcomes[i].seconds << " s with its objectives\n";
            else
                report(replays[i].unmetByPushes.empty() ? replays[i].timeline : replays[i].levelFile,
                       outcomes[i].message);
        }
    }

    std::error_code ec;
    fs::remove_all(work, ec);
    const auto proofs = std::count_if(replays.begin(), replays.end(),
                                      [](const ReplayRunner::Replay& r) { return r.unmetByPushes.empty(); });
    std::cout << "levelcheck: " << levels.size() << " level files, " << proofs << " replays, "
              << (problems ? std::to_string(problems) + " problems" : std::string("no problems")) << "\n";
    return problems ? 1 : 0;
}
