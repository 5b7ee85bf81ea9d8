/*
 * Brings up the outside services, then reads the saved progress and sound settings and leaves for
 * the first real scene. Awake must run before Start: it picks the scene name that Start loads. A
 * failure in StartServices ends in Awake's catch block, so the scene choice goes ahead either way.
 */
#include "game/core/GameInitializer.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/sdk/Sdks.h"
#include "game/core/AudioManager.h"
#include "game/core/GameDataTarvo.h"

namespace game {

void GameInitializer::Describe(engine::Schema<GameInitializer>& s) {
    s.Field("levelsFinished", &GameInitializer::levelsFinished);
    s.Field("sceneToLoadOnStart", &GameInitializer::sceneToLoadOnStart);
}

// The scene choice replaces whatever name the field held before: 0 finished levels gives
// Chapter1Intro, 1 or more gives MainMenu.
void GameInitializer::Awake() {
    try {
        StartServices();
    } catch (const std::exception& e) {
        // The game runs without its outside services; the first scene depends only on saved progress.
        engine::Log::Debug("Failed {}", e.what());
    }
    engine().time.targetFrameRate = 60;
    levelsFinished = GameDataTarvo::LevelsFinished();
    sceneToLoadOnStart = levelsFinished < 1 ? "Chapter1Intro" : "MainMenu";
}

// An exception here skips the services that come after it, so the order decides what still runs.
void GameInitializer::StartServices() {
    engine::Sdks* sdks = engine().GetModule<engine::Sdks>();
    if (!sdks) throw std::runtime_error("no outside services are set up");
    sdks->attribution->Init(GameDataTarvo::AttributionKey, engine().bundleIdentifier);
    sdks->attribution->Start();
    // An already initialised network takes the direct path, since no init call is made that could
    // report back.
    if (sdks->social->IsInitialized())
        InitCallback();
    else
        sdks->social->Init([self = engine::Ref<GameInitializer>(this)] {
            // Start loads another scene, so this component may be gone when the callback arrives;
            // the Ref is then empty and nothing is called.
            if (self) self->InitCallback();
        });
    sdks->interstitial->Initialize();
}

void GameInitializer::InitCallback() {
    engine::Sdks* sdks = engine().GetModule<engine::Sdks>();
    if (sdks && sdks->social->IsInitialized())
        sdks->social->ActivateApp();
    else
        engine::Log::Debug("the social network did not initialise; the game runs without it");
}

void GameInitializer::Start() {
    const bool sfx = GameDataTarvo::Sfx();
    if (AudioManager::Instance) AudioManager::Instance->ApplySfx(sfx);
    const bool music = GameDataTarvo::Music();
    if (AudioManager::Instance) AudioManager::Instance->ApplyMusic(music);
    engine().LoadScene(sceneToLoadOnStart);
}

}  // namespace game
