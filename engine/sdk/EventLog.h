#pragma once
// The local record of what the game told its outside services: one JSON object per line, appended to a
// file in the user's data folder (next to the save), each also written as a debug log line.
//   {"time":"2031-05-01T12:00:00.250Z","sdk":"social","event":"app_event","name":"fb_mobile_level_achieved","valueToSum":7}
// Callers never pass identifiers or keys as fields: this file is meant to be read and shared.

#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class EventLog {
public:
    /// One named value of an event.
    struct Field {
        Field(std::string_view n, std::string_view v) : name(n), value(v) {}
        Field(std::string_view n, const char* v) : name(n), value(std::string_view(v)) {}
        Field(std::string_view n, double v) : name(n), value(v) {}
        Field(std::string_view n, float v) : name(n), value(v) {}
        Field(std::string_view n, int v) : name(n), value(double(v)) {}
        Field(std::string_view n, bool v) : name(n), value(v) {}
        std::string_view name;
        std::variant<std::string_view, double, float, bool> value;  // floats print in their shortest form
    };

    /// Appends to the file at `path`, created with its folders at the first event. An empty path keeps
    /// events in the debug log only.
    explicit EventLog(std::string path);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    /// "events.jsonl" in the folder of the save file at `savePath`.
    static std::string PathBeside(const std::string& savePath);

    /// Appends one event of service `sdk`. A file that cannot be written costs a warning (once), never
    /// the game.
    void Record(std::string_view sdk, std::string_view event, std::initializer_list<Field> fields = {});

    /// The events file, or empty.
    const std::string& path() const { return path_; }

private:
    std::mutex mutex_;
    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace engine
