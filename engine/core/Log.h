#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The game's log: plain lines on stderr and, once a data folder is known, in "log.txt" there.
// Components report local failures here and carry on.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };

    static void Info(std::string_view line) { Write(Level::Info, line); }
    static void Warning(std::string_view line) { Write(Level::Warning, line); }
    static void Error(std::string_view line) { Write(Level::Error, line); }
    static void Debug(std::string_view line) { Write(Level::Debug, line); }
    static void Write(Level level, std::string_view line);

    // Opens (truncates) the log file; lines written before are not copied.
    static void OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    // Quiet keeps stderr for warnings and errors only (tests, --json runs).
    static void SetQuiet(bool quiet);

    // Tests read back what was logged since the last ClearCapture.
    static void SetCapture(bool on);
    static const std::string& Captured();
    static void ClearCapture();
};

}  // namespace engine
