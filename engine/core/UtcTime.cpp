/*
 * Formats time points as UTC text through a stack buffer, with one overload wrapping the other.
 */
#include "engine/core/UtcTime.h"

#include <ctime>

namespace engine {

void FormatUtc(std::chrono::system_clock::time_point t, const char* format, std::string& out) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buf[64];
    // strftime returns 0 when the text and its terminator exceed 64 bytes, which leaves `out`
    // empty.
    out.assign(buf, std::strftime(buf, sizeof buf, format, &tm));
}

std::string FormatUtc(std::chrono::system_clock::time_point t, const char* format) {
    std::string out;
    FormatUtc(t, format, out);
    return out;
}

}  // namespace engine
