#pragma once
// Loads a scene after a delay of game time (the delay stands still while the game is frozen).

#include <string>

#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace game {

class LoadLevelAfter : public engine::Component {
public:
    static void Describe(engine::Schema<LoadLevelAfter>& s);

    float seconds = 0;
    std::string levelName;

    void LoadLevel();
    void Start() override;
};

}  // namespace game
