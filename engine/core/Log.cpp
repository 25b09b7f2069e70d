#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {
namespace {

struct LogState {
    std::ofstream file;
    bool quiet = false;
    bool capture = false;
    std::string captured;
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

}  // namespace

void Log::Write(Level level, std::string_view line) {
    LogState& s = State();
    const char* prefix = Prefix(level);
    if (!s.quiet || level >= Level::Warning) {
        std::cerr << prefix << line << '\n';
    }
    if (s.file.is_open()) {
        s.file << prefix << line << '\n';
        s.file.flush();
    }
    if (s.capture) {
        s.captured.append(line);
        s.captured.push_back('\n');
    }
}

void Log::OpenFile(const std::filesystem::path& file) {
    LogState& s = State();
    s.file.close();
    s.file.open(file, std::ios::out | std::ios::trunc);
}

void Log::CloseFile() { State().file.close(); }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
void Log::SetCapture(bool on) { State().capture = on; }
const std::string& Log::Captured() { return State().captured; }
void Log::ClearCapture() { State().captured.clear(); }

}  // namespace engine
