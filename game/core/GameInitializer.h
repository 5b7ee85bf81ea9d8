#pragma once
// Lives in the start scene: brings up the outside services, fixes the frame rate, applies the saved
// sound setting and opens the first chapter's intro on a first launch, the main menu otherwise.

#include <string>

#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace game {

class GameInitializer : public engine::Component {
public:
    static void Describe(engine::Schema<GameInitializer>& s);

    int levelsFinished = 0;
    std::string sceneToLoadOnStart = "MainMenu";

    /// The social network's init-complete callback: sends app activation, or logs that it is unavailable.
    void InitCallback();

    void Awake() override;
    void Start() override;

private:
    void StartServices();
};

}  // namespace game
