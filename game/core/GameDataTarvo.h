#pragma once
// The one place where saved progress and settings are read and written. Every read goes to the store
// (nothing is cached), so what one component writes every other sees at once. Keys are composed here
// and nowhere else.

#include <optional>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.h"
#include "game/core/LevelResult.h"

namespace game {

class GameDataTarvo {
public:
    GameDataTarvo() = delete;

    static constexpr const char* LevelsFinishedKey = "LevelsFinishedAmount";
    static constexpr const char* PlayerCoinsKey = "PlayerCoinsAmount";
    static constexpr const char* LevelBestTimeKey = "BestTime";
    static constexpr const char* LevelTopMedalKey = "TopMedal";
    static constexpr const char* AdTriggersKey = "AdTriggers";
    static constexpr const char* EndlessModeGoldKey = "EndlessModeGold";
    static constexpr const char* EndlessModeSilverKey = "EndlessModeSilver";
    static constexpr const char* EndlessModeBronzeKey = "EndlessModeBronze";
    static constexpr const char* SfxKey = "SfxSetting";
    static constexpr const char* SelectedPogoIdKey = "SelectedPogoId";
    static constexpr const char* IsPogoBoughtKey = "IsPogoBought";
    /// Settings added beside the sound switch; read like it (absent = on, on only when stored as 1).
    static constexpr const char* MusicKey = "MusicSetting";
    static constexpr const char* ScreenShakeKey = "ScreenShakeSetting";
    /// The ghost of the best run while riding a level; read like the switches above.
    static constexpr const char* GhostKey = "GhostSetting";
    static constexpr int TotalLevelCount = 50;
    static constexpr int RequiredLevelsFinishedForEndless = 25;
    /// Build settings (CMake: SPRINGLINE_AD_GAME_ID, SPRINGLINE_ATTRIBUTION_KEY); never logged.
    static const std::string AdGameId;
    static const std::string AttributionKey;
    /// The model every player owns from the start and rides when nothing else was chosen.
    static const std::string defaultPogoId;

    /// The store every accessor uses; the app sets it before any scene loads. Not owned.
    static void UseStore(engine::KeyValueStore* store);
    static engine::KeyValueStore* store();

    static int PlayerCoins();
    /// Adds without clamping; writes even when `amount` is 0.
    static void AddPlayerCoins(int amount);

    /// Highest level number finished; negative values are stored as 0.
    static int LevelsFinished();
    static void SetLevelsFinished(int value);

    static LevelResult GetLevelBestResult(std::string_view levelName);
    /// Writes both keys unconditionally; whether the run is better is the caller's decision.
    static void SetLevelBestResult(std::string_view levelName, const LevelResult& result);

    /// The endless top three, best first; negative values are stored as 0.
    static int EndlessModeGold();
    static int EndlessModeSilver();
    static int EndlessModeBronze();
    static void SetEndlessModeGold(int value);
    static void SetEndlessModeSilver(int value);
    static void SetEndlessModeBronze(int value);

    /// On when never set; otherwise on only when stored as 1.
    static bool Sfx();
    static void SetSfx(bool value);
    /// The background music; on when never set, otherwise on only when stored as 1.
    static bool Music();
    static void SetMusic(bool value);
    /// The camera's shake on hard landings and deaths; on when never set, otherwise on only when 1.
    static bool ScreenShake();
    static void SetScreenShake(bool value);

    static std::string SelectedPogoId();
    static void SetSelectedPogoId(std::string_view id);

    /// The default model is always owned (the store is not asked); others when stored as 1.
    static bool IsPogoBought(std::string_view pogoId);
    static void MarkPogoBought(std::string_view pogoId);

    static int AdTriggers();
    static void SetAdTriggers(int value);

    /// The ghost of the best run; on when never set, otherwise on only when stored as 1.
    static bool Ghost();
    static void SetGhost(bool value);

    /// Attempts, deaths, finishes and seconds ridden of a level (zeros when never ridden).
    static engine::KeyValueStore::LevelStats LevelStats(std::string_view levelName);
    /// Adds to them (each field of `add`).
    static void AddLevelStats(std::string_view levelName, const engine::KeyValueStore::LevelStats& add);
    /// Runs and total distance of the endless mode.
    static engine::KeyValueStore::EndlessStats EndlessStats();
    static void AddEndlessRun(float distance);

    /// The level's stored best run, when one is kept.
    static std::optional<engine::KeyValueStore::Replay> BestReplay(std::string_view levelName);
    /// Whether the level keeps a best run, without reading it.
    static bool HasBestReplay(std::string_view levelName);
    static void SetBestReplay(std::string_view levelName, const engine::KeyValueStore::Replay& replay);

    /// Writes made while one lives commit together, once, when it ends (see KeyValueStore::Batch);
    /// without a store it does nothing.
    class Batch {
    public:
        Batch();
        void Commit();

    private:
        std::optional<engine::KeyValueStore::Batch> batch_;
    };
};

}  // namespace game
