#pragma once
// Wall-clock moments as UTC text, for what the game stamps: a moved-aside save's name, a stored
// replay, the SDK event log.

#include <chrono>
#include <string>

namespace engine {

/// `t` in UTC through strftime's `format` (e.g. "%Y-%m-%dT%H:%M:%SZ"), whole seconds.
std::string FormatUtc(std::chrono::system_clock::time_point t, const char* format);
/// The same into `out`, replacing what it held (its room kept: no heap when it is big enough).
void FormatUtc(std::chrono::system_clock::time_point t, const char* format, std::string& out);

}  // namespace engine
