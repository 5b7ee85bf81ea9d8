#pragma once
// The difficulty of the shipped levels as their proofs ride them: for each level its medal times, the
// proof's time and deaths, what can kill the rider there and how many checkpoints it has, so the curve
// across the row of levels can be read off one table.

#include <string>
#include <vector>

namespace tools {

struct LevelDifficulty {
    std::string level;
    float goldTime = 0, silverTime = 0;
    bool proven = false;   // a proof exists and its ride reached the finish screen
    float proofTime = 0;   // the level clock at the finish (or where the ride gave up)
    int deaths = 0;        // deaths on the way
    int checkpoints = 0;   // the level's own, not the rider's start point
    /// What can kill: pits (death zones besides the one under the whole track), laser gates, turret
    /// guns, stalactites and enemy wheels.
    int pits = 0, lasers = 0, guns = 0, stalactites = 0, wheels = 0;
    /// Most level-clock seconds ridden with no checkpoint reached: what one death can cost.
    float longestStretch = 0;

    int hazards() const { return pits + lasers + guns + stalactites + wheels; }
};

/// "Level1", "Level2", ... as far as the build lists them without a gap.
std::vector<std::string> LevelRow(const std::string& dataDir);

/// Loads `level` in a fresh headless game (a scratch save, seed 1) and replays its committed proof
/// (<dataDir>/proofs/<level>.txt) for at most `limit` seconds.
LevelDifficulty Measure(const std::string& level, const std::string& dataDir, float limit = 150);

/// The rows as a Markdown table, a line per level, and a closing line with the totals.
std::string FormatTable(const std::vector<LevelDifficulty>& rows);

}  // namespace tools
