#include "game/levels/UiActions.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "game/levels/LevelManager.h"

namespace game {

namespace {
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
    stateBeforeTutorial = currentUiState;
    Show(gameMenu, false);
    Show(pauseMenu, false);
    Show(tutorialCanvas, true);
    currentUiState = UiState::Tutorial;
    SetTimeScale(0);
}

void UiActions::TutorialOff() {
    Show(tutorialCanvas, false);
    if (stateBeforeTutorial == UiState::Paused)
        Pause();
    else if (stateBeforeTutorial == UiState::Play)
        Unpause();
}

void UiActions::RestartLevel() {
    SetTimeScale(1);
    engine().LoadScene(engine().activeSceneIndex());
}

void UiActions::ExitLevel() {
    SetTimeScale(1);
    engine().LoadScene("MainMenu");
}

std::string UiActions::NextSceneName(int levelIndex) {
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
    engine().LoadScene(NextSceneName(lm->levelIndex));
}

}  // namespace game
