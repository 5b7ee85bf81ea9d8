#pragma once
// The screen switcher of a play scene: the in-level menu, the pause menu and the tutorial screen, the
// play state, and the global time scale that freezes the game while a menu covers it. Also the way out
// of a level: restart (same build index), exit to "MainMenu", and on to the next level or, after levels
// 10, 20, 30 and 40, to the next chapter's intro. Its object is tagged "UiActions".
//
// Data keys (defaults): gameMenu, pauseMenu, tutorialCanvas (none; each hidden/shown when set),
// currentUiState ("Play"), stateBeforeTutorial ("Play").
// Operations: Pause, Unpause, RestartLevel, ExitLevel, LoadNextLevel, TutorialOn, TutorialOff.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
template <class C> class Schema;
template <class E> struct EnumNames;
}  // namespace engine

namespace game {

class UiActions : public engine::Component {
public:
    /// Which screen covers the game.
    enum class UiState { Play, Paused, Tutorial };

    /// The in-level menu shown during play (the pause button).
    engine::Ref<engine::Object> gameMenu;
    engine::Ref<engine::Object> pauseMenu;
    engine::Ref<engine::Object> tutorialCanvas;
    UiState currentUiState = UiState::Play;
    /// Where TutorialOff returns to.
    UiState stateBeforeTutorial = UiState::Play;

    static void Describe(engine::Schema<UiActions>& s);

    /// Shows the pause menu and freezes the game.
    void Pause();
    /// Unfreezes the game and shows the in-level menu.
    void Unpause();
    /// Opens the tutorial screen over whatever is shown and freezes the game.
    void TutorialOn();
    /// Closes the tutorial screen, back to the pause menu or to play as it was before.
    void TutorialOff();
    /// Unfreezes the game and reloads the active scene by its build index.
    void RestartLevel();
    /// Unfreezes the game and loads "MainMenu".
    void ExitLevel();
    /// Loads the scene after this level (see NextSceneName); leaves the time scale as it is. After the
    /// last level it opens the ending (GameEnding), and when the next scene is not in the build it goes
    /// to "MainMenu" as ExitLevel does; both are logged as warnings, since a finish screen that offers
    /// NEXT there is a fault of the scene data.
    void LoadNextLevel();

    /// "Level" n+1, or "Chapter" k "Intro" after levels 10, 20, 30 and 40.
    static std::string NextSceneName(int levelIndex);

private:
    void SetTimeScale(float scale);
};

}  // namespace game

template <> struct engine::EnumNames<game::UiActions::UiState> {
    static constexpr const char* names[] = {"Play", "Paused", "Tutorial"};
};
