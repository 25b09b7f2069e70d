// Proof replays played through the game and savetool as child processes (see ReplayRunner.h).
#include "ReplayRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

// POSIX leaves it to the program to declare this. Run passes it on so that the children get this
// process's environment.
extern char** environ;

namespace {

struct Finished {
    int status = -1;  // the exit code, or -1 when it could not run or was killed
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as empty text, the same as an empty one.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a program with its arguments as they stand (no shell in between), its output kept in files of
// `folder`.
Finished Run(const std::vector<std::string>& args, const std::filesystem::path& folder,
             const std::string& tag) {
    Finished f;
    // The tag names both files, and a later run with the same tag in the same folder overwrites
    // them, as the two savetool steps do.
    const std::filesystem::path out = folder / (tag + ".out"), err = folder / (tag + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its standard input gets end of file at once instead of waiting on the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // posix_spawn wants non-const pointers. They point into the strings of `args`, which therefore
    // must stay unchanged until the call returns.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program is taken as a path, with no search through PATH. Failure comes back as the
    // return value, not through errno, and leaves status at -1.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        f.err = "cannot run " + args[0];
        return f;
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so EINTR means wait again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit status is only meaningful after a normal exit; a child ended by a signal gives -1,
    // which callers treat like any other nonzero status.
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    f.out = ReadAll(out);
    f.err = ReadAll(err);
    return f;
}

std::string Flags(const std::vector<bool>& flags) {
    std::string s = "[";
    for (std::size_t i = 0; i < flags.size(); ++i)
        s += std::string(i ? ", " : "") + (flags[i] ? "true" : "false");
    return s + "]";
}

// Callers pass stderr followed by stdout, so an error message is preferred and normal output is
// used only when stderr is empty.
std::string FirstLine(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "no message" : line;
}

// A new player's save in `data`, set to `mode`; what savetool said when it could not make it.
std::optional<std::string> PrepareSave(const std::filesystem::path& savetool,
                                       const std::filesystem::path& data, const std::string& mode) {
    const std::string save = (data / "Save.dat").string();
    // The order matters, as "set" edits the file that "new" has just made. The first step that
    // fails ends the preparation.
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{savetool.string(), "new", save},
          std::vector<std::string>{savetool.string(), "set", save, "gameMode=" + mode}}) {
        const Finished f = Run(step, data, "savetool");
        if (f.status != 0) return "savetool could not prepare the save: " + FirstLine(f.err + f.out);
    }
    return std::nullopt;
}

std::vector<std::string> GameArgs(const std::filesystem::path& game, const ReplayRunner::Replay& replay,
                                  const std::filesystem::path& data) {
    std::vector<std::string> args = {game.string(), "--headless", "--data-dir", data.string()};
    if (replay.byCode) {
        args.insert(args.end(), {"--level", replay.code});
    } else {
        args.insert(args.end(), {"--level-file", replay.levelFile.string()});
    }
    args.insert(args.end(), {"--inputs", replay.timeline.string(), "--json"});
    return args;
}

// The run's --json result: the last line of its output.
nlohmann::json ResultOf(const std::string& out) {
    // The search starts before the final newline, otherwise the last line would come out empty.
    // For "a\n{}\n" it starts at the "}", finds the newline at 1 and keeps "{}\n". With no earlier
    // newline, npos + 1 is 0 and the whole text is taken.
    const std::string last = out.substr(out.find_last_of('\n', out.size() - 2) + 1);
    // With exceptions turned off, text that is not JSON gives a discarded value, which PlayOne
    // tests for.
    return nlohmann::json::parse(last, nullptr, false);
}

// A run of pushes alone passes when it met none of the grind objectives.
void JudgePushes(const ReplayRunner::Replay& replay, const std::vector<bool>& flags,
                 ReplayRunner::Outcome& o) {
    o.ok = true;
    // Only the listed objectives decide; whether the run was won is not considered. An index
    // outside the reported flags counts as unmet.
    for (int k : replay.unmetByPushes) {
        if (k >= 0 && k < static_cast<int>(flags.size()) && flags[k]) {
            o.ok = false;
            o.message =
                "objectives[" + std::to_string(k) +
                "]: a run of pushes alone grinds it; a grind must need a jump (raise or move the rail)";
        }
    }
}

// A proof passes when it won with exactly the objectives its mode gives.
void JudgeProof(const ReplayRunner::Replay& replay, const nlohmann::json& result, const std::string& outcome,
                const std::vector<bool>& flags, ReplayRunner::Outcome& o) {
    const std::vector<bool> expected = ReplayRunner::Expected(replay.mode);
    // Comparing the vectors compares their lengths too, so a result that lists no objectives fails
    // even when it says "win".
    o.ok = outcome == "win" && flags == expected;
    if (o.ok) return;
    std::string where;
    // The skater's last position is added when the result has one, to show where in the level the
    // replay went wrong.
    if (result.contains("player") && result["player"].is_object()) {
        char text[80];
        std::snprintf(text, sizeof text, " at x %.1f y %.1f", result["player"].value("x", 0.0),
                      result["player"].value("y", 0.0));
        where = text;
    }
    o.message = "expected a win with the objectives " + Flags(expected) + ", got " +
                (outcome.empty() ? "nothing" : outcome) + where + " with " + Flags(flags);
}

}  // namespace

std::vector<bool> ReplayRunner::Expected(const std::string& mode) {
    // Any mode other than "easy" expects all three objectives.
    if (mode == "easy") return {true, false, false};
    return {true, true, true};
}

// Prepares a save, plays the game on it, reads the result and judges it. `ok` starts false, so
// each early return is a failure that carries its message.
ReplayRunner::Outcome ReplayRunner::PlayOne(const Replay& replay, int index) const {
    Outcome o;
    // The index keeps the folders of parallel runs apart even when two replays share a level and
    // mode, as in "3-M1N1-easy".
    const std::filesystem::path data = work / (std::to_string(index) + "-" + replay.code + "-" + replay.mode);
    std::filesystem::create_directories(data);
    if (std::optional<std::string> problem = PrepareSave(savetool, data, replay.mode)) {
        o.message = *problem;
        return o;
    }
    const Finished f = Run(GameArgs(game, replay, data), data, "game");
    if (f.status != 0) {
        o.message = "the game refused the run: " + FirstLine(f.err + f.out);
        return o;
    }
    const nlohmann::json result = ResultOf(f.out);
    if (result.is_discarded() || !result.is_object()) {
        o.message = "the game gave no result";
        return o;
    }
    const std::string outcome = result.value("outcome", "");
    std::vector<bool> flags;
    // An entry that is not a boolean counts as unmet but still takes its place, so later
    // objectives keep their index.
    if (result.contains("objectives") && result["objectives"].is_array())
        for (const auto& v : result["objectives"]) flags.push_back(v.is_boolean() && v.get<bool>());
    // Set before judging, so a failed proof reports its play time as well.
    o.seconds = result.value("timerLevel", 0.0);
    // A non-empty list marks a run of pushes alone, which is judged by what it must not achieve.
    if (!replay.unmetByPushes.empty())
        JudgePushes(replay, flags, o);
    else
        JudgeProof(replay, result, outcome, flags, o);
    return o;
}

std::string ReplayRunner::PushesOnlyTimeline() {
    std::string events;
    // At 50 frames a second, 20 frames are 0.4 s and 3000 are a minute, which makes 150 presses.
    // Each is released one frame later, so the next one is a new press.
    for (int frame = 20; frame <= 3000; frame += 20)
        events += std::string(events.empty() ? "" : ",\n") + "  { \"frame\": " + std::to_string(frame) +
                  ", \"key\": \"w\", \"down\": true }, { \"frame\": " + std::to_string(frame + 1) +
                  ", \"key\": \"w\", \"down\": false }";
    return "{ \"fps\": 50, \"size\": [1280, 720], \"events\": [\n" + events + "\n] }\n";
}

std::vector<ReplayRunner::Outcome> ReplayRunner::Play(const std::vector<Replay>& replays) const {
    // Sized before the threads start: each worker writes only to the slots of the indexes it took,
    // so the vector never moves and needs no lock.
    std::vector<Outcome> outcomes(replays.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    // At least one worker runs, even when jobs is 0 or negative.
    for (int w = 0; w < std::max(1, jobs); ++w)
        workers.emplace_back([&] {
            // The atomic increment gives each index to exactly one worker. A worker that finishes
            // early takes the next replay, and stops once the index is past the end.
            for (std::size_t i = next++; i < replays.size(); i = next++)
                outcomes[i] = PlayOne(replays[i], static_cast<int>(i));
        });
    // The workers use this function's locals by reference, so all must have ended before it
    // returns.
    for (std::thread& t : workers) t.join();
    return outcomes;
}
