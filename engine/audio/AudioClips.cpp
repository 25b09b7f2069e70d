/*
 * Turns JSON recipes into clips on demand and keeps both in one Library for the whole process.
 * IndexStored fills the recipes, Make turns one recipe into a clip, and Load stores the result.
 * Preload queues effects as Jobs for its threads, and a Load of a queued path either claims the
 * Job or waits for it. The maps have no lock: worker threads only read recipes and instruments,
 * while the calling thread changes the maps. Code that runs during the read ahead uses Stored(),
 * because Lib() would wait for that same read to end.
 */
#include "engine/audio/AudioClips.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/audio/InstrumentTable.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synthesizer.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/platform/DataFolder.h"

namespace engine {
namespace {

// Loops at least this long (music) are made in the background.
constexpr double kBackgroundSeconds = 4.0;
// The upper limit in Preload and in LoadAll, where the calling thread counts as one of them.
constexpr unsigned kPreloaders = 3;
// Atomic because several music threads may add to it. It lies outside Library, so Reset leaves it
// alone.
std::atomic<long long> backgroundMicros{0};
// Rises by one for a Release and by one for a Reset that dropped clips, however many there were.
// It is never set back, so a changed value means that clips have gone.
int released = 0;

struct Entry {
    std::filesystem::path file;
    nlohmann::json recipe;
    bool preload = true;
};

// An effect the preloaders will make, unless a Load asks for it first and makes it itself.
struct Job {
    std::string path;
    // Points into Library::recipes. Map nodes don't move when others are added, and Reset joins
    // the threads before it clears the map.
    const nlohmann::json* recipe;
    std::promise<std::shared_ptr<AudioClip>> made;
    // Initialised from `made`, so it has to be declared after it.
    std::shared_future<std::shared_ptr<AudioClip>> clip = made.get_future().share();
    // Whoever gets false from exchange(true) makes the clip, so a Job is made once even when Load
    // and a preloader reach it together.
    std::atomic<bool> taken{false};
};

struct Library {
    std::filesystem::path folder;  // empty: the content folder
    bool silent = false;
    bool indexed = false;
    InstrumentTable instruments;
    bool instrumentsOk = false;
    std::map<std::string, Entry, std::less<>> recipes;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    // Clips the preloading threads are making; they read `instruments` and `recipes`, which stay put
    // meanwhile.
    std::map<std::string, Job*, std::less<>> preparing;
    // Owns what `preparing` points at; the threads hold a share too.
    std::shared_ptr<std::vector<Job>> jobs;
    std::vector<std::thread> preloaders;
    std::set<std::string, std::less<>> reported;  // paths whose failure was logged
    double seconds = 0.0;
    int count = 0;
    int preloaded = 0;

    // Returns only when the threads have gone through the whole queue, not just the Jobs in hand.
    void Join() {
        for (std::thread& t : preloaders) t.join();
        preloaders.clear();
    }
    // Joins first, since the threads read the recipes and instruments cleared below. The folder
    // and the silent setting survive, so the next Index reads again under the same settings.
    void Reset() {
        Join();
        if (!clips.empty()) ++released;
        indexed = instrumentsOk = false;
        instruments = InstrumentTable{};
        recipes.clear();
        clips.clear();
        preparing.clear();
        jobs.reset();
        reported.clear();
        seconds = 0.0;
        count = preloaded = 0;
    }
    // Destroying a std::thread that is still joinable ends the program.
    ~Library() { Join(); }
};

Library& Stored() {
    static Library library;
    return library;
}

// Made after what it fills, so that at exit it is gone first: its destructor waits for a read still running.
Prefetch& Reading() {
    Stored();
    static Prefetch reading;
    return reading;
}

// The library, once a read ahead of the recipes is done.
Library& Lib() {
    Reading().Wait();
    return Stored();
}

std::filesystem::path FolderOf(const Library& lib) {
    return lib.folder.empty() ? ContentPath() / "audio" : lib.folder;
}

// A file named for messages: relative to the folder's parent ("audio/music/menu.json").
std::string Shown(const std::filesystem::path& file) {
    const auto base = FolderOf(Stored()).parent_path();
    // lexically_relative gives an empty path when there is no relative form; the full path is
    // shown then.
    auto rel = file.lexically_relative(base);
    return (rel.empty() ? file : rel).generic_string();
}

bool ReadJson(const std::filesystem::path& file, nlohmann::json& out) {
    std::ifstream in(file);
    if (!in) {
        Log::Error("audio: can't read " + Shown(file));
        return false;
    }
    try {
        out = nlohmann::json::parse(in);
        return true;
    } catch (const nlohmann::json::exception& e) {
        Log::Error("audio: " + Shown(file) + ": not valid JSON: " + e.what());
        return false;
    }
}

// Reads the recipes once; Stored(), since the read ahead runs it too.
void IndexStored() {
    Library& lib = Stored();
    if (lib.indexed) return;
    // Set before any reading, so a missing folder is logged once and not at every call. Only Reset
    // allows another try.
    lib.indexed = true;
    const auto folder = FolderOf(lib);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Error("audio: no sound recipes: " + folder.string() + " is not a folder");
        return;
    }
    nlohmann::json table;
    const auto instrumentsFile = folder / "instruments.json";
    if (ReadJson(instrumentsFile, table)) {
        try {
            lib.instruments.Parse(table);
            // Reached only if Parse did not throw. Without it the recipes are still indexed, so
            // Exists and Paths answer, but Load makes nothing new.
            lib.instrumentsOk = true;
        } catch (const RecipeError& e) {
            Log::Error("audio: " + Shown(instrumentsFile) + ": " + e.what());
        }
    }
    std::vector<std::filesystem::path> files;
    // An error while walking on ends the loop through `ec`, and the files found up to then are
    // still read.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json" && it->path() != instrumentsFile)
            files.push_back(it->path());
    // Directory order is unspecified. Sorting makes the outcome of a duplicate repeatable: a path
    // described in a.json and b.json keeps the one from a.json.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        nlohmann::json doc;
        if (!ReadJson(file, doc)) continue;
        if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object()) {
            Log::Error("audio: " + Shown(file) +
                       ": expected an object with \"clips\": { \"path\": recipe, ... }");
            continue;
        }
        const bool preload = doc.value("preload", true);
        for (auto& [path, recipe] : doc["clips"].items()) {
            // try_emplace leaves an existing entry as it is, so `it` then names the file that came
            // first.
            auto [it, added] = lib.recipes.try_emplace(path, Entry{file, recipe, preload});
            if (!added)
                Log::Error("audio: " + Shown(file) + ": the clip \"" + path + "\" is already described in " +
                           Shown(it->second.file) + "; this one is ignored");
        }
    }
}

void Index() {
    Reading().Wait();
    IndexStored();
}

std::shared_ptr<AudioClip> Make(const std::string& path, const nlohmann::json& json,
                                const InstrumentTable& table, bool silent) {
    // Parsed before the silent test, so a broken recipe throws in silent runs too. It is shared
    // because the music thread below still needs it after Make has returned.
    auto recipe = std::make_shared<SoundRecipe>(ParseSoundRecipe(path, json, table));
    if (silent)
        return std::make_shared<AudioClip>(path, static_cast<int>(Synthesizer::Frames(*recipe)),
                                           recipe->loop);
    // A loop of 3.9 s is made right here and one of 4 s in the background; a sound that doesn't
    // loop is made here whatever its length.
    if (!recipe->loop || recipe->length < kBackgroundSeconds)
        return std::make_shared<AudioClip>(path, Synthesizer::Render(*recipe), recipe->loop);
    // Music: made on a thread of its own, so that loading it never stalls a frame. Its length is known now;
    // back ends start it once its samples are there.
    const int frames = static_cast<int>(std::llround(recipe->length * AudioClip::kFrequency));
    return std::make_shared<AudioClip>(path, frames, true, [recipe] {
        const auto begin = std::chrono::steady_clock::now();
        auto pcm = Synthesizer::Render(*recipe);
        backgroundMicros +=
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin)
                .count();
        return pcm;
    });
}

}  // namespace

// Looks among the finished clips first, then for a recipe, then for a queued Job, and makes the
// clip itself only when there is none.
const AudioClip* AudioClips::Load(std::string_view path) {
    Library& lib = Lib();
    if (auto it = lib.clips.find(path); it != lib.clips.end()) return it->second.get();
    Index();
    auto report = [&](const std::string& line) -> const AudioClip* {
        // insert reports true only the first time, so later failures of the same path return null
        // without a log line.
        if (lib.reported.insert(std::string(path)).second) Log::Error(line);
        return nullptr;
    };
    auto entry = lib.recipes.find(path);
    if (entry == lib.recipes.end())
        return report("audio: no clip \"" + std::string(path) +
                      "\" (the clips are listed in content/audio/README.md)");
    if (!lib.instrumentsOk)
        return report("audio: can't make \"" + std::string(path) + "\": the instruments did not load");
    try {
        const auto start = std::chrono::steady_clock::now();
        std::shared_ptr<AudioClip> clip;
        if (auto pending = lib.preparing.find(path); pending != lib.preparing.end()) {
            Job& job = *pending->second;
            // Erased whatever comes of the Job, so a Load after a failure or a Release goes
            // straight to Make. `job` stays valid, as it lives in lib.jobs.
            lib.preparing.erase(pending);
            // Not started yet: made here at once rather than after the effects queued before it.
            if (!job.taken.exchange(true)) {
                // A failure goes into the promise and comes out of get() below, so it reaches the
                // same catch whichever thread made the clip.
                try {
                    job.made.set_value(Make(job.path, *job.recipe, lib.instruments, false));
                } catch (...) {
                    job.made.set_exception(std::current_exception());
                }
            }
            clip = job.clip.get();  // waits if a preloader is making it
            ++lib.preloaded;
        } else {
            clip = Make(std::string(path), entry->second.recipe, lib.instruments, lib.silent);
        }
        lib.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++lib.count;
        return lib.clips.emplace(std::string(path), std::move(clip)).first->second.get();
    } catch (const RecipeError& e) {
        return report("audio: " + Shown(entry->second.file) + ": clip \"" + std::string(path) +
                      "\": " + e.what());
    }
}

// Tells only that a recipe is listed; the recipe may still turn out to be broken when it is
// loaded.
bool AudioClips::Exists(std::string_view path) {
    Index();
    return Lib().recipes.count(path) > 0;
}

std::vector<std::string> AudioClips::Paths() {
    Index();
    std::vector<std::string> paths;
    for (const auto& [path, _] : Lib().recipes) paths.push_back(path);
    return paths;
}

void AudioClips::Preload() {
    Library& lib = Lib();
    Index();
    // Finished threads stay in `preloaders` until Join, so a second call does nothing until the
    // library is reset.
    if (!lib.instrumentsOk || !lib.preloaders.empty() || lib.silent) return;
    // A Job can't be moved, so the vector gets its final size at once. The test here and the one
    // in the filling loop must stay the same, or `i` would not match the count.
    std::size_t count = 0;
    for (const auto& [path, entry] : lib.recipes)
        if (!lib.clips.count(path) && !entry.recipe.contains("sections") && entry.preload) ++count;
    auto jobs = std::make_shared<std::vector<Job>>(count);
    std::size_t i = 0;
    for (const auto& [path, entry] : lib.recipes) {
        // Music is made in the background on its own when loaded; preloading it would only cost memory.
        if (lib.clips.count(path) || entry.recipe.contains("sections") || !entry.preload) continue;
        Job& job = (*jobs)[i++];
        job.path = path;
        job.recipe = &entry.recipe;
        lib.preparing[path] = &job;
    }
    lib.jobs = jobs;
    const InstrumentTable* instruments = &lib.instruments;
    // Shared by the threads: each index is handed out once, and a thread stops when its index
    // reaches the size.
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    // A few threads, so that the first scene's effects are there before it has been built.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, kPreloaders);
    // Eight hardware threads give 8 / 2 = 4, clamped to 3; four give 2; one, or 0 when the number
    // is unknown, gives 1.
    for (unsigned t = 0; t < threads; ++t)
        lib.preloaders.emplace_back([jobs, next, instruments] {
            for (std::size_t k; (k = (*next)++) < jobs->size();) {
                Job& job = (*jobs)[k];
                // Load got here first and has made this one, or is making it.
                if (job.taken.exchange(true)) continue;
                try {
                    job.made.set_value(Make(job.path, *job.recipe, *instruments, false));
                } catch (...) {
                    // An exception leaving a thread's function would end the program; stored, it
                    // is thrown again in the Load that asks for the clip.
                    job.made.set_exception(std::current_exception());
                }
            }
        });
}

void AudioClips::LoadAll(const std::vector<std::string>& paths) {
    Library& lib = Lib();
    Index();
    std::vector<std::pair<std::string, const nlohmann::json*>> wanted;
    for (const auto& path : paths) {
        auto entry = lib.recipes.find(path);
        // Paths being preloaded are left out, since their Jobs already make them and Load will
        // wait for those.
        if (entry != lib.recipes.end() && !lib.clips.count(path) && !lib.preparing.count(path))
            wanted.emplace_back(path, &entry->second.recipe);
    }
    // Load alone does for these: silent clips need no synthesis, a single clip gains nothing from
    // threads, and missing instruments have to be reported.
    if (!lib.instrumentsOk || lib.silent || wanted.size() < 2) {
        for (const auto& [path, _] : wanted) Load(path);
        return;
    }
    // One slot for each wanted clip. A worker writes only the slot whose index it drew, so no lock
    // is needed.
    std::vector<std::shared_ptr<AudioClip>> made(wanted.size());
    std::atomic<std::size_t> next{0};
    const auto start = std::chrono::steady_clock::now();
    auto work = [&] {
        for (std::size_t k; (k = next++) < wanted.size();) {
            try {
                made[k] = Make(wanted[k].first, *wanted[k].second, lib.instruments, false);
            } catch (...) {
                // left null: Load below makes it again, and reports or throws as it always does
            }
        }
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the caller works as well: five clips give two extra threads, two clips
    // give one.
    for (unsigned t = 1; t < std::min<std::size_t>(kPreloaders, wanted.size()); ++t) threads.emplace_back(work);
    work();
    // The workers hold references to locals of this call, and `made` may be read only once they
    // are done.
    for (std::thread& t : threads) t.join();
    // Elapsed time counted once, not the sum over the threads.
    lib.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        if (!made[k]) {
            Load(wanted[k].first);
            continue;
        }
        lib.clips.emplace(wanted[k].first, std::move(made[k]));
        ++lib.count;
    }
}

void AudioClips::Release(std::string_view path) {
    Library& lib = Lib();
    // A path that isn't loaded changes nothing, not even the count. The recipe stays, ready for a
    // later Load.
    if (auto it = lib.clips.find(path); it != lib.clips.end()) {
        lib.clips.erase(it);
        ++released;
    }
}

// Reads the clip's path, so the clip must still be alive. The pointers are compared because a path
// that was released and loaded again belongs to a new clip.
bool AudioClips::Holds(const AudioClip* clip) {
    if (!clip) return false;
    const Library& lib = Lib();
    auto it = lib.clips.find(clip->path());
    return it != lib.clips.end() && it->second.get() == clip;
}

int AudioClips::ReleasedCount() {
    return released;
}

void AudioClips::ReadAhead() {
    Stored();
    // Leaves `indexed` set, so the Index calls that follow only wait and don't read again.
    Reading().Start(IndexStored);
}

void AudioClips::SetFolder(const std::filesystem::path& folder) {
    // Clears the old recipes, so the next call that needs them indexes the new folder.
    Forget();
    Lib().folder = folder;
}

std::filesystem::path AudioClips::Folder() {
    return FolderOf(Lib());
}

void AudioClips::SetSilent(bool silent) {
    // Setting the same value again keeps the recipes and clips already there.
    if (Lib().silent == silent) return;
    Forget();  // clips made the other way are not wanted any more
    Lib().silent = silent;
}

bool AudioClips::Silent() {
    return Lib().silent;
}

void AudioClips::Forget() {
    // Lib() lets a read ahead finish first, so it can't fill the library while Reset empties it.
    Lib().Reset();
}

double AudioClips::SynthesisSeconds() {
    return Lib().seconds;
}
double AudioClips::BackgroundSynthesisSeconds() {
    // 2500000 microseconds give 2.5. Forget doesn't set this total back, unlike the other figures
    // here.
    return static_cast<double>(backgroundMicros.load()) / 1e6;
}
int AudioClips::SynthesisedCount() {
    return Lib().count;
}
int AudioClips::PreloadedCount() {
    return Lib().preloaded;
}

}  // namespace engine
