#pragma once
// The checks a level must pass, on a scene as loaded (before its first frame), in world space: the
// shipped-data tests run them on every level of the build list, the level editor on the level being
// made. Each rule returns what is wrong; an empty list means the level passes it.
//
// "The track" is every enabled, non-trigger collider that no dynamic body carries: the ground, blocks,
// walls and platforms; the rider and loose props are not track.

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace game {

/// One thing wrong with a level.
struct LevelProblem {
    /// Path of the offending object from a scene root ("Checkpoint2", "LevelUi/GameCanvas/Progress"),
    /// or empty when the problem is the level as a whole (nothing of a kind, a gap in the death bounds).
    std::string object;
    /// What is wrong, naming the object and the numbers involved.
    std::string message;
};

/// Radius of the circle around a respawn point that must be free of track: the rider's body is about a
/// unit tall, so anything closer than this puts it inside a collider when it reappears.
inline constexpr float kRespawnClearance = 0.5f;
/// How far the progress end marker may be from the finish line's trigger area.
inline constexpr float kEndMarkerTolerance = 3.0f;
/// How far the track beside a pit's bound must rise above the bound's top, so a rider rolling up to
/// the edge sees the drop before touching it.
inline constexpr float kPitRim = 1.0f;

/// Exactly one LevelManager, PogoSpawner, LevelFinish and UiActions; goldTime above 0 and below silverTime.
std::vector<LevelProblem> ManagerProblems(engine::Engine& e);
/// Death bounds below the whole track (see LevelChecks.cpp for the rule), together spanning its width.
std::vector<LevelProblem> DeathBoundsProblems(engine::Engine& e);
/// No piece of track within kRespawnClearance of a checkpoint's respawn point.
std::vector<LevelProblem> RespawnProblems(engine::Engine& e);
/// The progress bar's end marker within kEndMarkerTolerance of the finish line's trigger area.
std::vector<LevelProblem> EndMarkerProblems(engine::Engine& e);
/// At least one checkpoint of the level's own besides the rider's start point.
std::vector<LevelProblem> CheckpointProblems(engine::Engine& e);
/// How far from the rider's start the first pit may open before a checkpoint must stand before it: a new
/// player's first deaths there must not send them back to the start each time.
inline constexpr float kFirstPitReach = 30.0f;
/// A checkpoint before the first pit of the tracks (a drop of kFirstPitDepth or more) when that pit
/// opens more than kFirstPitReach from the start.
std::vector<LevelProblem> FirstPitProblems(engine::Engine& e);
inline constexpr float kFirstPitDepth = 3.0f;

/// Every rule above, in that order.
std::vector<LevelProblem> CheckLevel(engine::Engine& e);

/// The messages alone, for a test to compare or a log to print.
std::vector<std::string> Messages(const std::vector<LevelProblem>& problems);

}  // namespace game
