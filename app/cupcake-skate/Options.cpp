// The game's command line: one row per option, then the checks that look at more than one value.
#include "Options.h"

#include <iostream>
#include <regex>
#include <type_traits>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

// Where an option's value goes; a bool makes it a flag.
using Target =
    std::variant<std::string*, bool*, int*, double*, std::optional<int>*, std::optional<unsigned>*>;

// One option of the table. ParseOptions passes each row to Add, which reads from the pointer type
// in `target` whether the option takes a value. The pointers lead into the caller's Options or
// into two strings local to ParseOptions, and parsing writes through them, so both must still
// exist when app.parse runs.
struct Row {
    const char* name;
    Target target;
    const char* help;
    // Without a check, whatever converts to the target's type is accepted. The default lets a row
    // end after its help text.
    std::optional<CLI::Validator> check = std::nullopt;
};

// --help lists the options in the order of this table.
std::vector<Row> Rows(Options& o, std::string& size, std::string& resizeAt) {
    // The two sizes go into plain strings instead of Options fields, because CLI11 only stores
    // their text here; ReadSizes takes them apart once parsing is done.
    return {
        {"--level", &o.level, "open a level scene directly (its code, e.g. M1N1)"},
        {"--level-file", &o.levelFile, "open a level from a file anywhere (its \"code\" names the scene)"},
        {"--scene", &o.scene, "open any other scene by name (menus, Gallery, WidgetGallery)"},
        {"--download-level", &o.downloadLevel,
         "open a level of worlds 2 to 4 through the bundle download, as the map does (development)"},
        {"--headless", &o.headless, "no window, no audio device; deterministic; draws only for --screenshot"},
        {"--frames", &o.frames, "stop after N frames", CLI::PositiveNumber},
        {"--fps", &o.fps,
         "frame rate of headless runs (default: the timeline's, else 60; 50 gives one physics step per "
         "frame)",
         CLI::Range(1, 1000)},
        {"--inputs", &o.inputs, "play an input timeline (JSON), at the size it was made at unless --size"},
        {"--record", &o.record, "write the input timeline of this run"},
        {"--json", &o.json, "print the run's result as one JSON object on stdout when it stops"},
        {"--trace", &o.trace, "write one JSON line per physics step of the skater"},
        {"--label-boxes", &o.labelBoxes,
         "write the screen boxes of every visible label, one JSON line every 5 frames (layout checks)"},
        {"--data-dir", &o.dataDir, "the persistent data folder (default: $XDG_DATA_HOME/cupcake-skate)"},
        {"--lang", &o.lang, "device language (en, fr, de, es, ar, ...)"},
        {"--seed", &o.seed, "random seed"},
        {"--now", &o.now, "device clock at start, ISO 8601 (e.g. 2026-12-22T10:00:00)"},
        {"--screenshot", &o.screenshot, "write a PNG of the last frame"},
        {"--size", &size, "window or screenshot size, WxH (default 1280x720)"},
        {"--resize-at", &resizeAt, "change the window's size during the run: FRAME:WxH (layout checks)"},
        {"--texts", &o.texts, "print one language's translation table as JSON and exit"},
        {"--fullscreen", &o.fullscreen, "start in fullscreen (F11 toggles)"},
        {"--no-ghost", &o.noGhost, "do not show the ghost of a level's best run"},
        {"--debug-overlay", &o.debugOverlay,
         "show the developer overlay (frame times, the skater, the save; F3 in debug builds)"},
        {"--max-fps", &o.maxFps,
         "frames a second at most in a window when vsync does not hold them (default: the display's rate; 0: "
         "no cap)",
         CLI::Range(0, 1000)},
        {"--clock-speed", &o.clockSpeed,
         "game seconds per second of the wall clock in a window (tests that play in real time)",
         CLI::Range(0.1, 10.0)},
        {"--multisample", &o.multisample,
         "samples per pixel of the 3D in a window (default: 4 on a GPU, none on a software driver; 1: none)",
         CLI::Range(1, 16)},
    };
}

constexpr const char* kKeys =
    "Keys: Space (or the gamepad's south button) charges and releases a jump; Ctrl or W (east button) "
    "pushes,\n"
    "grabs rails and taps the landing; Escape (start) pauses; F11 toggles fullscreen.";

// The visit instantiates the lambda once for each pointer type in Target, and each instance must
// return the same CLI::Option*. The vector of rows is gone before parsing starts, which is fine
// because CLI11 keeps a reference to the pointed-to field and not to the row.
void Add(CLI::App& app, const Row& row) {
    CLI::Option* option = std::visit(
        [&](auto* target) {
            // This has to be decided at compile time, since each pointer type needs its own call.
            // An optional target stays empty when its option is left out, which is how main knows
            // to use its own default.
            if constexpr (std::is_same_v<decltype(target), bool*>)
                return app.add_flag(row.name, *target, row.help);
            else
                return app.add_option(row.name, *target, row.help);
        },
        row.target);
    // A value that fails the check makes app.parse throw, so it ends in the same catch as a
    // misspelt option.
    if (row.check) option->check(*row.check);
}

// The numbers in the groups of `pattern`, or nothing (once stderr says what was expected) when `text` does
// not read as it.
std::optional<std::vector<int>> ReadNumbers(const char* option, const std::string& text, const char* pattern,
                                            const char* expected) {
    std::smatch m;
    // regex_match must cover the whole text, so "1280x720px" is refused instead of being read up
    // to the "px".
    if (!std::regex_match(text, m, std::regex(pattern))) {
        std::cerr << option << ": expected " << expected << ", not '" << text << "'\n";
        return std::nullopt;
    }
    std::vector<int> numbers;
    // Group 0 is the whole match, so the numbers start at 1: "300:1024x768" gives {300, 1024,
    // 768}. The patterns allow at most seven digits, which keeps std::stoi inside the range of
    // int.
    for (std::size_t i = 1; i < m.size(); ++i) numbers.push_back(std::stoi(m[i]));
    return numbers;
}

// --size WxH and --resize-at FRAME:WxH; an exit code when one does not read as such.
std::optional<int> ReadSizes(const std::string& size, const std::string& resizeAt, Options& o) {
    // Empty text leaves the 1280 x 720 defaults of Options and sizeGiven false.
    if (!size.empty()) {
        const auto n = ReadNumbers("--size", size, R"((\d{2,5})x(\d{2,5}))", "WxH, for example 1280x720");
        if (!n) return 2;
        o.width = (*n)[0];
        o.height = (*n)[1];
        // ReadTimeline looks at this flag: without it, a timeline's own size replaces width and
        // height.
        o.sizeGiven = true;
    }
    if (!resizeAt.empty()) {
        const auto n = ReadNumbers("--resize-at", resizeAt, R"((\d{1,7}):(\d{2,5})x(\d{2,5}))",
                                   "FRAME:WxH, for example 300:1024x768");
        if (!n) return 2;
        o.resizeAtFrame = (*n)[0];
        o.resizeWidth = (*n)[1];
        o.resizeHeight = (*n)[2];
    }
    return std::nullopt;
}

std::optional<int> CheckOneOpener(const Options& o) {
    // Each comparison adds 0 or 1, so --level together with --scene gives 2 and is refused. Giving
    // none of the four is accepted.
    int openers = !o.level.empty() + !o.levelFile.empty() + !o.scene.empty() + !o.downloadLevel.empty();
    if (openers <= 1) return std::nullopt;
    std::cerr << "--level, --level-file, --scene and --download-level each choose the first scene: give one "
                 "of them\n";
    return 2;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Cupcake Skate: a side-on skateboarding game.", "cupcake-skate"};
    app.set_version_flag("--version", std::string("cupcake-skate ") + CUPCAKE_VERSION);
    // These are declared outside the loop because the options registered below keep references to
    // them until app.parse has filled them.
    std::string size, resizeAt;
    for (const Row& row : Rows(o, size, resizeAt)) Add(app, row);
    app.footer(kKeys);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports --help and --version by throwing a ParseError. exit prints the
        // fitting text and returns the exit code, which is 0 for those two and nonzero for real
        // errors.
        return app.exit(e);
    }
    // This can only run after parsing, when the strings are filled. A malformed size is reported
    // before a clash of openers, and either one ends the program with code 2.
    if (auto code = ReadSizes(size, resizeAt, o)) return code;
    return CheckOneOpener(o);
}
