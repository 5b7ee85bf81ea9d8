/*
 * Start hands LoadLevel to a timer of `seconds`; the same method is also an operation, so a
 * binding can load `levelName` without the wait.
 */
#include "game/core/LoadLevelAfter.h"

#include "engine/core/Engine.h"

namespace game {

void LoadLevelAfter::Describe(engine::Schema<LoadLevelAfter>& s) {
    s.Field("seconds", &LoadLevelAfter::seconds);
    s.Field("levelName", &LoadLevelAfter::levelName);
    s.Operation("LoadLevel", &LoadLevelAfter::LoadLevel);
}

void LoadLevelAfter::Start() { Invoke(seconds, [this] { LoadLevel(); }); }

void LoadLevelAfter::LoadLevel() { engine().LoadScene(levelName); }

}  // namespace game
