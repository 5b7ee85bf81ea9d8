#pragma once
// The clock and identity of a numbered level ("Level" + number). One per level scene, published as
// Instance when created. The clock starts before the first frame and adds the scaled frame time while
// the rider lives, so it stands still while the game is frozen, from a death until the respawn, and
// after the finish line clears Started.
//
// Data keys (defaults): goldTime (0), silverTime (0): a run ending strictly below goldTime earns
// gold, strictly below silverTime silver. levelName, levelIndex, CoinsCollected, CurrentTime and
// Started are state, written by code (described so runs can be inspected).
//
// It is the level's CurrentRun: a coin taken adds to CoinsCollected, the finish line stops the clock,
// and a death changes nothing here (the clock reads the rider's isDead).

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "game/core/CurrentRun.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class PogoController;

class LevelManager : public CurrentRun {
public:
    /// The manager of the loaded level; replaced by each new level scene's manager.
    static inline engine::Ref<LevelManager> Instance;

    /// Seconds; a finish strictly below earns gold.
    float goldTime = 0;
    /// Seconds; a finish strictly below (and not below goldTime) earns silver.
    float silverTime = 0;
    /// The active scene's name ("Level7"), set when created.
    std::string levelName;
    /// The number in the scene name (7), set when created; 0 when the name holds none.
    int levelIndex = 0;
    /// Coins picked up in this run; banked by the finish line.
    int CoinsCollected = 0;
    /// The placed pogo's controller, taken from the spawner before the first frame.
    engine::Ref<PogoController> pogoController;
    /// The level clock, seconds.
    float CurrentTime = 0;
    /// The clock may run; set before the first frame, cleared by the finish line.
    bool Started = false;

    static void Describe(engine::Schema<LevelManager>& s);

    /// The level number of a scene name: the name without its first 5 characters, trimmed, read as a
    /// decimal integer. False when that is not a whole number.
    static bool ParseLevelIndex(std::string_view sceneName, int& index);

    /// Publishes itself (also as the CurrentRun) and reads the level number from the scene name (0 when
    /// it has none; logged only for a "Level..." name).
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Nothing: the clock already stands still while the rider is dead.
    void RiderDied() override;
    /// Adds 1 to CoinsCollected.
    void CoinTaken() override;
    /// Clears Started: the clock stops.
    void RunFinished() override;
    bool Finished() const override { return finished_; }
    /// The object of pogoController.
    engine::Object* Rider() const override;

private:
    bool finished_ = false;
};

}  // namespace game
