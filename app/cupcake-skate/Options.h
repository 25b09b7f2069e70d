#pragma once

// The game's command line, as `cupcake-skate --help` lists it.

#include <optional>
#include <string>

struct Options {
    std::string level;
    std::string levelFile;
    std::string scene;
    std::string downloadLevel;
    bool headless = false;
    std::optional<int> frames;
    std::optional<int> fps;  // headless frame rate; the timeline's, else 60
    std::string inputs;
    std::string record;
    bool json = false;
    std::string trace;
    std::string labelBoxes;  // where the on-screen label boxes go, every few frames
    std::string dataDir;
    std::string lang;
    std::optional<unsigned> seed;
    std::string now;
    std::string screenshot;
    int width = 1280;
    int height = 720;
    bool sizeGiven = false;  // --size was on the command line
    int resizeAtFrame = 0;   // --resize-at: the window takes resizeWidth x resizeHeight before this frame
    int resizeWidth = 0, resizeHeight = 0;
    std::string texts;
    bool fullscreen = false;
    bool debugOverlay = false;
    bool noGhost = false;
    double clockSpeed = 1.0;  // game seconds per wall-clock second in a window (tests)
    int maxFps = -1;       // window frame cap when vsync does not hold: -1 the display's rate, 0 none
    int multisample = -1;  // samples of the 3D in a window: -1 by the driver
};

// Parses the command line. Returns an exit code when the program should stop at once (help, version,
// errors), nothing when it should run.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);
