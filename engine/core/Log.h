#pragma once
// The debug log: every line goes to stderr and, once a file is set, to the log file.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    enum class Level { Debug, Info, Warning, Error };

    /// Lines longer than this are cut, with the count of bytes left out.
    static constexpr size_t kMaxLineBytes = 4096;

    static void Write(Level level, std::string_view message);

    template <class... A> static void Debug(fmt::format_string<A...> f, A&&... a) { Write(Level::Debug, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Info(fmt::format_string<A...> f, A&&... a) { Write(Level::Info, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Warning(fmt::format_string<A...> f, A&&... a) { Write(Level::Warning, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Error(fmt::format_string<A...> f, A&&... a) { Write(Level::Error, fmt::format(f, std::forward<A>(a)...)); }

    /// Appends every later line to `path` (created with its folders). Returns false if it cannot be opened.
    static bool SetFile(const std::string& path);
    /// Lines below `level` are dropped from stderr (the file keeps everything).
    static void SetConsoleLevel(Level level);
    /// Extra receiver of every line (tests use it to read the log); returns an id for RemoveSink.
    using Sink = std::function<void(Level, std::string_view)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

}  // namespace engine
