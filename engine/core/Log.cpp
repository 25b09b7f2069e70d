#include "engine/core/Log.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

// A line written again and again (every frame, say) is written in full this many times, then only at each
// power of ten with its count, so that it cannot bury the lines around it or fill the disk.
constexpr std::size_t kFullRepeats = 10;
constexpr std::size_t kMaxDistinctLines = 4096;

struct LogState {
    std::ofstream file;
    bool quiet = false;
    bool capture = false;
    std::string captured;
    std::unordered_map<std::string, std::size_t> seen;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(Log::Level level) {
    switch (level) {
        case Log::Level::Debug: return "debug: ";
        case Log::Level::Info: return "";
        case Log::Level::Warning: return "warning: ";
        case Log::Level::Error: return "error: ";
    }
    return "";
}

bool PowerOfTen(std::size_t n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

thread_local Log::Held* held = nullptr;

}  // namespace

void Log::HoldOnThisThread(Held* into) { held = into; }

void Log::Write(Level level, std::string_view line) {
    if (held) {
        held->emplace_back(level, std::string(line));
        return;
    }
    LogState& s = State();
    // Tests see every line; the outputs see repeats thinned out.
    if (s.capture) {
        s.captured.append(line);
        s.captured.push_back('\n');
    }
    std::string text = std::string(Prefix(level)).append(line);
    if (s.seen.size() >= kMaxDistinctLines) s.seen.clear();
    const std::size_t count = ++s.seen[text];
    if (count > kFullRepeats) {
        if (!PowerOfTen(count)) return;
        text = "(written " + std::to_string(count) + " times) " + text;
    }
    if (!s.quiet || level >= Level::Warning) std::cerr << text << '\n';
    if (s.file.is_open()) {
        s.file << text << '\n';
        s.file.flush();
    }
}

void Log::OpenFile(const std::filesystem::path& file) {
    LogState& s = State();
    s.file.close();
    s.seen.clear();
    // Opening a named pipe for writing would wait for a reader forever: only a regular file is logged to.
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            std::cerr << "warning: " << file.string() << " is not a file; the log goes to stderr only\n";
            return;
        }
        // The previous run's log is kept, since it may say why its save was set aside.
        std::filesystem::path old = file;
        old.replace_filename(file.stem().string() + ".old" + file.extension().string());
        std::error_code error;
        std::filesystem::rename(file, old, error);
    }
    s.file.open(file, std::ios::out | std::ios::trunc);
}

void Log::CloseFile() { State().file.close(); }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
void Log::SetCapture(bool on) { State().capture = on; }
const std::string& Log::Captured() { return State().captured; }
void Log::ClearCapture() { State().captured.clear(); }

}  // namespace engine
