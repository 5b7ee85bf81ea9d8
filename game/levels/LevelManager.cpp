/*
 * Keeps a level's identity and clock for the other level components. Awake publishes the manager
 * and parses the scene name, Start links the rider's controller and lets the clock run, and Update
 * adds frame time until RunFinished stops it. The finish line then reads CurrentTime and
 * CoinsCollected from here.
 */
#include "game/levels/LevelManager.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void LevelManager::Describe(engine::Schema<LevelManager>& s) {
    s.Field("goldTime", &LevelManager::goldTime);
    s.Field("silverTime", &LevelManager::silverTime);
    s.Field("levelName", &LevelManager::levelName);
    s.Field("levelIndex", &LevelManager::levelIndex);
    s.Field("CoinsCollected", &LevelManager::CoinsCollected);
    s.Field("pogoController", &LevelManager::pogoController);
    s.Field("CurrentTime", &LevelManager::CurrentTime);
    s.Field("Started", &LevelManager::Started);
}

// "Level7" and "Level +7" both give 7, while "Level", "Level7b" and a number too large for int
// fail and leave index untouched. The first five characters are skipped without being checked.
bool LevelManager::ParseLevelIndex(std::string_view sceneName, int& index) {
    if (sceneName.size() <= 5) return false;
    std::string_view digits = sceneName.substr(5);
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = digits.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return false;
    digits = digits.substr(first, digits.find_last_not_of(kSpace) - first + 1);
    // from_chars does not accept a leading plus sign, so it is removed by hand.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Comparing end with the end of the text rejects trailing characters, where from_chars alone
    // would accept the leading digits.
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    index = value;
    return true;
}

void LevelManager::Awake() {
    Instance = this;
    CurrentRun::Instance = this;
    levelName = engine().activeSceneName();
    if (!ParseLevelIndex(levelName, levelIndex)) {
        levelIndex = 0;
        // Only a name that looks like a shipped level is a fault; a player's own level or a practice
        // ground has no number by design.
        if (levelName.starts_with("Level"))
            engine::Log::Error("{}: LevelManager cannot read a level number from the scene name \"{}\" (expected \"Level\" and a number)",
                               object().Path(), levelName);
    }
}

// Reads the spawner's selection here rather than in Awake, so the spawner must have chosen its
// pogo by then.
void LevelManager::Start() {
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) pogoController = spawner->SelectedPogoController;
    Started = true;
}

void LevelManager::Update() {
    const PogoController* pogo = pogoController.Get();
    // Without a pogo the clock still runs; only a rider known to be dead holds it.
    if (Started && !(pogo && pogo->isDead)) CurrentTime += engine().time.deltaTime;
}

// A death costs a level run nothing but the time until the respawn, which Update leaves out.
void LevelManager::RiderDied() {}

void LevelManager::CoinTaken() { ++CoinsCollected; }

// Start is the only place here that sets Started, so the clock stays stopped and CurrentTime keeps
// the final time.
void LevelManager::RunFinished() {
    Started = false;
    finished_ = true;
}

engine::Object* LevelManager::Rider() const {
    const PogoController* pogo = pogoController.Get();
    return pogo ? &pogo->object() : nullptr;
}

}  // namespace game
