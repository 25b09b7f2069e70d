#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The game's log: plain lines on stderr and, once a data folder is known, in "log.txt" there (the previous
// run's as "log.old.txt"). Components report local failures here and carry on. A line repeated many times is
// written in full only its first 10 times, then at its 100th, 1000th... time with the count.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };

    static void Info(std::string_view line) { Write(Level::Info, line); }
    static void Warning(std::string_view line) { Write(Level::Warning, line); }
    static void Error(std::string_view line) { Write(Level::Error, line); }
    static void Debug(std::string_view line) { Write(Level::Debug, line); }
    static void Write(Level level, std::string_view line);

    // Opens the log file anew, the previous one kept as "<name>.old<ext>"; lines written before are not
    // copied. Anything but a regular file is left alone and the log goes to stderr only.
    static void OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    // Quiet keeps stderr for warnings and errors only (tests, --json runs).
    static void SetQuiet(bool quiet);

    // Lines written on this thread go into `into` instead of the outputs (null: to the outputs again), for
    // work done ahead on a thread of its own whose lines are written once its result is used.
    using Held = std::vector<std::pair<Level, std::string>>;
    static void HoldOnThisThread(Held* into);

    // Tests read back what was logged since the last ClearCapture.
    static void SetCapture(bool on);
    static const std::string& Captured();
    static void ClearCapture();
};

}  // namespace engine
