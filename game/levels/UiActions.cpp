/*
 * Switches screens by turning their objects on and off, and keeps currentUiState and the engine's
 * time scale in step with them. Pause and Unpause set the two basic states; the tutorial remembers
 * which one it interrupted and returns through the matching method. The remaining methods leave
 * the level by loading another scene.
 */
#include "game/levels/UiActions.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/GameEnding.h"
#include "game/levels/LevelManager.h"

namespace game {

namespace {
// An unset screen is skipped, so a scene may leave one out and the state and time scale still
// change.
void Show(engine::Ref<engine::Object>& screen, bool visible) {
    if (engine::Object* o = screen.Get()) o->SetActive(visible);
}
}  // namespace

void UiActions::Describe(engine::Schema<UiActions>& s) {
    s.Field("gameMenu", &UiActions::gameMenu);
    s.Field("pauseMenu", &UiActions::pauseMenu);
    s.Field("tutorialCanvas", &UiActions::tutorialCanvas);
    s.Field("currentUiState", &UiActions::currentUiState);
    s.Field("stateBeforeTutorial", &UiActions::stateBeforeTutorial);
    s.Operation("Pause", &UiActions::Pause);
    s.Operation("Unpause", &UiActions::Unpause);
    s.Operation("RestartLevel", &UiActions::RestartLevel);
    s.Operation("ExitLevel", &UiActions::ExitLevel);
    s.Operation("LoadNextLevel", &UiActions::LoadNextLevel);
    s.Operation("TutorialOn", &UiActions::TutorialOn);
    s.Operation("TutorialOff", &UiActions::TutorialOff);
}

void UiActions::SetTimeScale(float scale) { engine().time.timeScale = scale; }

void UiActions::Pause() {
    Show(gameMenu, false);
    Show(pauseMenu, true);
    currentUiState = UiState::Paused;
    SetTimeScale(0);
}

void UiActions::Unpause() {
    SetTimeScale(1);
    Show(pauseMenu, false);
    Show(gameMenu, true);
    currentUiState = UiState::Play;
}

void UiActions::TutorialOn() {
    // Must be saved before currentUiState is overwritten below, or TutorialOff could not tell
    // pause from play.
    stateBeforeTutorial = currentUiState;
    Show(gameMenu, false);
    Show(pauseMenu, false);
    Show(tutorialCanvas, true);
    currentUiState = UiState::Tutorial;
    SetTimeScale(0);
}

void UiActions::TutorialOff() {
    Show(tutorialCanvas, false);
    // Going through Pause or Unpause restores menus, state and time scale together: a tutorial
    // opened from the pause menu closes with the game still frozen.
    if (stateBeforeTutorial == UiState::Paused)
        Pause();
    else if (stateBeforeTutorial == UiState::Play)
        Unpause();
}

void UiActions::RestartLevel() {
    // A restart from the pause menu arrives with the scale at 0, which would leave the game
    // frozen.
    SetTimeScale(1);
    engine().LoadScene(engine().activeSceneIndex());
}

void UiActions::ExitLevel() {
    SetTimeScale(1);
    engine().LoadScene("MainMenu");
}

std::string UiActions::NextSceneName(int levelIndex) {
    // Level 7 gives "Level8"; level 20 gives 20 / 10 + 1 = 3, so "Chapter3Intro". Level 50 is kept
    // out of the chapter rule and gives "Level51".
    if (levelIndex == 50 || levelIndex % 10 != 0) return "Level" + std::to_string(levelIndex + 1);
    return "Chapter" + std::to_string(levelIndex / 10 + 1) + "Intro";
}

void UiActions::LoadNextLevel() {
    const LevelManager* lm = LevelManager::Instance.Get();
    if (!lm) {
        engine::Log::Error("{}: UiActions.LoadNextLevel needs a LevelManager in the scene (only numbered levels have one)",
                           object().Path());
        return;
    }
    // After the last level the rule asks for "Level51", which no build has; nor may a build that stops
    // early (a chapter still being made) strand the player on a finish screen whose NEXT does nothing.
    if (lm->levelIndex >= GameDataTarvo::TotalLevelCount) {
        engine::Log::Warning("{}: NEXT after {}, the last level: the ending instead of \"{}\"", object().Path(), lm->levelName,
                             NextSceneName(lm->levelIndex));
        GameEnding::Load(engine());
        return;
    }
    // Only levels below the last get here, so a build that ends on a multiple of ten opens the
    // ending and not a chapter intro.
    const std::string next = NextSceneName(lm->levelIndex);
    if (engine().BuildIndexOf(next) < 0) {
        engine::Log::Warning("{}: NEXT after {}: \"{}\" is not in this build, back to the menu", object().Path(),
                             lm->levelName, next);
        // ExitLevel also sets the time scale back to 1, which the direct load below does not.
        ExitLevel();
        return;
    }
    engine().LoadScene(next);
}

}  // namespace game
