/*
 * Passes each log line to stderr, the log file and the registered sinks, in that order, under one
 * mutex that also guards the settings. The console level filters stderr alone. Sinks run with the
 * mutex held, so a sink must not call back into Log.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    Log::Level consoleLevel = Log::Level::Info;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSink = 1;
};

LogState& State() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState s;
    return s;
}

const char* LevelName(Log::Level l) {
    switch (l) {
        case Log::Level::Debug: return "debug";
        case Log::Level::Info: return "info";
        case Log::Level::Warning: return "warning";
        case Log::Level::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(Level level, std::string_view full) {
    // A line quoting a huge value (a 20 MB string from a damaged save) keeps its head and says how much
    // was left out; the cut backs up to a whole UTF-8 character.
    std::string cut;
    // May later point into `cut`, which is therefore declared outside the if block.
    std::string_view message = full;
    if (full.size() > kMaxLineBytes) {
        // full[end] is the first byte left out. If a three-byte character starts at 4095, byte
        // 4096 is a continuation byte, so the cut moves back to 4095 and drops the whole
        // character.
        size_t end = kMaxLineBytes;
        while (end > 0 && (static_cast<unsigned char>(full[end]) & 0xC0) == 0x80) --end;
        cut = fmt::format("{} ... ({} more bytes)", full.substr(0, end), full.size() - end);
        message = cut;
    }
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The precision bounds the print because a string_view need not end in a null.
    if (level >= s.consoleLevel) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
    if (s.file.is_open()) {
        s.file << '[' << LevelName(level) << "] " << message << '\n';
        s.file.flush();
    }
    for (auto& [id, sink] : s.sinks) sink(level, message);
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Opening a stream that is already open fails, so the previous file is closed first.
    s.file.close();
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void Log::SetConsoleLevel(Level level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.emplace_back(s.nextSink, std::move(sink));
    // Ids count up and are not reused, so a stale id cannot remove a later sink.
    return s.nextSink++;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

}  // namespace engine
