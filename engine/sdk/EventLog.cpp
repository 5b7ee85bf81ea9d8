/*
 * Writes each event twice: as a JSON line appended to a file and as readable text in the debug
 * log. Record builds both texts before taking the mutex, which guards the file handle and the
 * failure flag. The file is opened at the first event, and after one failed write it is left alone
 * for the life of the object.
 */
#include "engine/sdk/EventLog.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/UtcTime.h"

namespace engine {
namespace {

// JSON has no infinities or NaN; such a value is written as null rather than as invalid JSON.
template <class T> std::string NumberText(T v) { return std::isfinite(v) ? fmt::format("{}", v) : "null"; }

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    // Both parts come from the same clock reading, so seconds and milliseconds agree; 7 ms prints
    // as ".007Z".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return fmt::format("{}.{:03}Z", FormatUtc(now, "%Y-%m-%dT%H:%M:%S"), ms);
}

}  // namespace

EventLog::EventLog(std::string path) : path_(std::move(path)) {}

EventLog::~EventLog() {
    // The handle is still null if no event opened the file, and fclose does not accept null.
    if (file_) std::fclose(file_);
}

std::string EventLog::PathBeside(const std::string& savePath) {
    // "saves/slot.json" gives "saves/events.jsonl"; a bare file name gives "events.jsonl".
    return (std::filesystem::path(savePath).parent_path() / "events.jsonl").string();
}

void EventLog::Record(std::string_view sdk, std::string_view event, std::initializer_list<Field> fields) {
    std::string line = "{\"time\":\"" + UtcNow() + "\",\"sdk\":";
    AppendJsonString(line, sdk);
    line += ",\"event\":";
    AppendJsonString(line, event);
    std::string readable;
    for (const Field& f : fields) {
        line += ',';
        AppendJsonString(line, f.name);
        line += ':';
        readable += fmt::format(" {}=", f.name);
        if (auto* s = std::get_if<std::string_view>(&f.value)) {
            AppendJsonString(line, *s);
            readable += *s;
        } else if (auto* d = std::get_if<double>(&f.value)) {
            line += NumberText(*d);
            // The debug text shows infinities and NaN as they are, where the file gets null.
            readable += fmt::format("{}", *d);
        } else if (auto* x = std::get_if<float>(&f.value)) {
            // Floats are not widened to double, or 0.1f would print as 0.10000000149011612.
            line += NumberText(*x);
            readable += fmt::format("{}", *x);
        } else {
            const bool b = std::get<bool>(f.value);
            line += b ? "true" : "false";
            readable += b ? "true" : "false";
        }
    }
    line += "}\n";
    Log::Debug("sdk {}: {}{}", sdk, event, readable);

    std::lock_guard lock(mutex_);
    if (path_.empty() || failed_) return;
    if (!file_) {
        std::error_code ec;
        const auto parent = std::filesystem::path(path_).parent_path();
        // The error code keeps this from throwing; if the folder is missing, fopen fails and is
        // reported below.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        file_ = std::fopen(path_.c_str(), "a");
    }
    // One whole line per write, flushed, so a crash leaves at most the last line cut.
    if (!file_ || std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
        Log::Warning("sdk event log {} cannot be written ({}); later events go to the debug log only", path_,
                     std::strerror(errno));
        failed_ = true;
    }
}

}  // namespace engine
