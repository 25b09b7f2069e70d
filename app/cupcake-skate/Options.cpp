#include "Options.h"

#include <iostream>
#include <regex>

#include <CLI/CLI.hpp>

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Cupcake Skate: a side-on skateboarding game.", "cupcake-skate"};
    app.set_version_flag("--version", std::string("cupcake-skate ") + CUPCAKE_VERSION);
    std::string size;

    app.add_option("--level", o.level, "open a level scene directly (its code, e.g. M1N1)");
    app.add_option("--level-file", o.levelFile,
                   "open a level from a file anywhere (its \"code\" names the scene)");
    app.add_option("--scene", o.scene, "open any other scene by name (menus, Gallery, WidgetGallery)");
    app.add_option("--download-level", o.downloadLevel,
                   "open a level of worlds 2 to 4 through the bundle download, as the map does (development)");
    app.add_flag("--headless", o.headless,
                 "no window, no audio device; deterministic; draws only for --screenshot");
    app.add_option("--frames", o.frames, "stop after N frames")->check(CLI::PositiveNumber);
    app.add_option("--fps", o.fps,
                   "frame rate of headless runs (default: the timeline's, else 60; 50 gives one physics step "
                   "per frame)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--inputs", o.inputs,
                   "play an input timeline (JSON), at the size it was made at unless --size");
    app.add_option("--record", o.record, "write the input timeline of this run");
    app.add_flag("--json", o.json, "print the run's result as one JSON object on stdout when it stops");
    app.add_option("--trace", o.trace, "write one JSON line per physics step of the skater");
    app.add_option("--label-boxes", o.labelBoxes,
                   "write the screen boxes of every visible label, one JSON line every 5 frames (layout checks)");
    app.add_option("--data-dir", o.dataDir,
                   "the persistent data folder (default: $XDG_DATA_HOME/cupcake-skate)");
    app.add_option("--lang", o.lang, "device language (en, fr, de, es, ar, ...)");
    app.add_option("--seed", o.seed, "random seed");
    app.add_option("--now", o.now, "device clock at start, ISO 8601 (e.g. 2026-12-22T10:00:00)");
    app.add_option("--screenshot", o.screenshot, "write a PNG of the last frame");
    app.add_option("--size", size, "window or screenshot size, WxH (default 1280x720)");
    std::string resizeAt;
    app.add_option("--resize-at", resizeAt,
                   "change the window's size during the run: FRAME:WxH (layout checks)");
    app.add_option("--texts", o.texts, "print one language's translation table as JSON and exit");
    app.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 toggles)");
    app.add_flag("--no-ghost", o.noGhost, "do not show the ghost of a level's best run");
    app.add_flag("--debug-overlay", o.debugOverlay,
                 "show the developer overlay (frame times, the skater, the save; F3 in debug builds)");
    app.add_option("--max-fps", o.maxFps,
                   "frames a second at most in a window when vsync does not hold them (default: the display's "
                   "rate; 0: no cap)")
        ->check(CLI::Range(0, 1000));
    app.add_option("--clock-speed", o.clockSpeed,
                   "game seconds per second of the wall clock in a window (tests that play in real time)")
        ->check(CLI::Range(0.1, 10.0));
    app.add_option("--multisample", o.multisample,
                   "samples per pixel of the 3D in a window (default: 4 on a GPU, none on a software driver; "
                   "1: none)")
        ->check(CLI::Range(1, 16));
    app.footer(
        "Keys: Space (or the gamepad's south button) charges and releases a jump; Ctrl or W (east button) "
        "pushes,\n"
        "grabs rails and taps the landing; Escape (start) pauses; F11 toggles fullscreen.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (!size.empty()) {
        std::smatch m;
        if (!std::regex_match(size, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
            std::cerr << "--size: expected WxH, for example 1280x720, not '" << size << "'\n";
            return 2;
        }
        o.width = std::stoi(m[1]);
        o.height = std::stoi(m[2]);
        o.sizeGiven = true;
    }
    if (!resizeAt.empty()) {
        std::smatch m;
        if (!std::regex_match(resizeAt, m, std::regex(R"((\d{1,7}):(\d{2,5})x(\d{2,5}))"))) {
            std::cerr << "--resize-at: expected FRAME:WxH, for example 300:1024x768, not '" << resizeAt
                      << "'\n";
            return 2;
        }
        o.resizeAtFrame = std::stoi(m[1]);
        o.resizeWidth = std::stoi(m[2]);
        o.resizeHeight = std::stoi(m[3]);
    }
    int openers = !o.level.empty() + !o.levelFile.empty() + !o.scene.empty() + !o.downloadLevel.empty();
    if (openers > 1) {
        std::cerr << "--level, --level-file, --scene and --download-level each choose the first scene: give one of them\n";
        return 2;
    }
    return std::nullopt;
}
