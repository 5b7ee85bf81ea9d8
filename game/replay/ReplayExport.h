#pragma once
// A stored best run shared as a file: the input script format (engine/input/InputScript.h), which
// `springline --headless --scene LEVEL --input FILE` plays.

#include <optional>
#include <string>

namespace game {

/// The level's stored best run as an input script, with a header naming the level, its time, when and
/// by which game version it was recorded; nullopt when the save keeps no readable replay of it.
std::optional<std::string> ExportReplay(const std::string& level);

}  // namespace game
