#pragma once
// The finish line of a numbered level: a trigger area at the end of the track. When the rider arrives
// it stops the clock, grades the time, raises LevelsFinished, stores a better best result, banks the
// coins (picked up plus those for a medal improvement, scaled by chapter), plays the finish effects,
// announces the endless mode on finishing level 25 as the furthest level, opens the finish screen and
// reports the level-achieved app event. The finish screen is built, hidden, while the level loads (its
// glyphs are readied then too) and only filled and shown at the finish, so that frame builds nothing. Its writes (progress, best result, the best run's replay,
// coins, statistics) commit together, once. In a replay it only shows the run's result and writes
// nothing. Other loose bodies reaching it vanish with a burst. It also enrols the level with the run
// tracker (recording, statistics, ghost).
//
// Data keys (defaults): hitParticles (none), gameUI (none: the object named "GameCanvas"),
// finishCanvasPrefab (a template whose root has a FinishCanvas), endlessUnlockCanvasPrefab (none),
// camTargetAfterEnter (none), finishAudio, applauseAudio (none). Needs a trigger collider on its object
// and a LevelManager in the scene.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Template.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/LevelResult.h"

namespace engine {
class AudioListener;
class AudioSource;
class Object;
class ParticleEmitter;
class Random;
template <class C> class Schema;
}  // namespace engine

namespace game {

class FinishCanvas;

class LevelFinish : public engine::Component {
public:
    using Medal = game::Medal;

    /// Coin multiplier by chapter index (see ChapterIndex); index 6 is never selected.
    static constexpr float multiplier[7] = {0.0f, 1.0f, 1.3f, 1.6f, 1.9f, 2.3f, 2.6f};
    /// Coins of a medal before the multiplier, by Medal value (None, Gold, Silver, Bronze).
    static constexpr int medalBase[4] = {0, 5, 3, 1};

    engine::Ref<engine::ParticleEmitter> hitParticles;
    /// Root of the in-level display, hidden when the finish screen opens.
    engine::Ref<engine::Object> gameUI;
    engine::TemplateRef finishCanvasPrefab;
    engine::TemplateRef endlessUnlockCanvasPrefab;
    /// What the camera follows after the finish.
    engine::Ref<engine::Object> camTargetAfterEnter;
    engine::Ref<engine::AudioSource> finishAudio;
    /// Played for gold only.
    engine::Ref<engine::AudioSource> applauseAudio;
    /// Added to this object when created, enabled at the finish.
    engine::Ref<engine::AudioListener> audioListener;
    /// The rider has arrived; later entries are ignored.
    bool hit = false;
    /// This run's time and medal.
    LevelResult levelResult;
    /// The level's best result after this finish.
    LevelResult bestResult;
    /// Coins banked at this finish.
    int coinsGained = 0;
    /// The finish was crossed in a replay: nothing was saved.
    bool watching = false;
    /// The finish screen: built hidden at load, shown at the finish.
    engine::Ref<FinishCanvas> finishScreen;

    static void Describe(engine::Schema<LevelFinish>& s);

    /// "mm:ss:mmm" (minutes padded to two digits at least); milliseconds truncated in single precision.
    static std::string FormatTime(float time);
    /// A random word of praise for Gold, Silver or Bronze (empty for None).
    static std::string Compliment(Medal medal, engine::Random& random);
    /// The statistics line of the finish screen: "attempt 7, 3 deaths".
    static std::string StatsLine(const engine::KeyValueStore::LevelStats& stats);
    /// Logs "fb_mobile_level_achieved" with the loaded level's number to the social network.
    static void LogLevelAchieved();

    /// 1 for levels 1-10, 2 for 11-20, ... 5 for 41-50, 0 for any other number.
    static int ChapterIndex(int levelIndex);
    /// The coins a medal is worth in a level: multiplier x base in single precision, truncated.
    static int MedalCoins(int levelIndex, Medal medal);
    /// Gold strictly below goldTime, else Silver strictly below silverTime, else Bronze.
    static Medal MedalFor(float time, float goldTime, float silverTime);

    /// The medal of `time` in the loaded level.
    Medal GetMedal(float time) const;
    /// Medal coins earned by improving from `oldResult` to `newResult` in the loaded level (never < 0).
    int CoinsGained(const LevelResult& oldResult, const LevelResult& newResult) const;

    void Awake() override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    void LevelResultStep();
    void SaveStats();
    void Effects();
    void EndlessUnlockCheck();
    void BuildFinishCanvas();
    void OpenFinishCanvas();
    engine::Sequence TotalCoins(float time, engine::Ref<FinishCanvas> finishCanvas);
};

}  // namespace game
