#pragma once
// The way into the ending after the last level: on the last level's finish screen (its THE END button
// is bound to Open) and behind UiActions.LoadNextLevel once no level follows. The ending is the scene
// "Ending"; a build without it goes back to "MainMenu" instead, and says so.
//
// No data keys. Operation: Open.

#include "engine/core/Component.h"

namespace engine {
class Engine;
template <class C> class Schema;
}  // namespace engine

namespace game {

class GameEnding : public engine::Component {
public:
    /// The ending's scene name.
    static constexpr const char* SceneName = "Ending";

    static void Describe(engine::Schema<GameEnding>& s);

    /// Unfreezes the game and loads the ending, or "MainMenu" when the build has no ending (a warning).
    static void Load(engine::Engine& e);

    /// Load, for a button.
    void Open();
};

}  // namespace game
