/*
 * Reads and writes the player's progress and settings as typed values in one key-value store.
 * UseStore must come first, since reads and writes go through Store(), which throws while none is
 * set; Batch alone tolerates its absence. Values kept per level or per pogo use a key joined from
 * two parts, and integer counters that were never saved read as 0.
 */
#include "game/core/GameDataTarvo.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "engine/store/KeyValueStore.h"

namespace game {
namespace {

// Not owned: whoever passes a store to UseStore must keep it alive for as long as it is set here.
engine::KeyValueStore* gStore = nullptr;

engine::KeyValueStore& Store() {
    // A missing store is a start-up fault of the app, not a game state: fail loudly.
    if (!gStore) throw std::logic_error("GameDataTarvo used before a store was set");
    return *gStore;
}

// Joins without a separator: a level named "Level3" and "BestTime" give "Level3BestTime".
std::string Join(std::string_view a, std::string_view b) {
    std::string key(a);
    key += b;
    return key;
}

// A switch setting: on until first saved, then on only when stored as 1.
bool ReadSwitch(std::string_view key) {
    if (!Store().HasKey(key)) return true;
    // GetInt gives an optional, so a key that holds another type compares unequal to 1 and reads
    // as off, while an absent key reads as on.
    return Store().GetInt(key) == 1;
}

// Reads ask for the stored type; a key that is absent (or holds another type) gives the table's value.
int ReadInt(std::string_view key, int absent) { return Store().GetInt(key).value_or(absent); }

}  // namespace

const std::string GameDataTarvo::AdGameId = SPRINGLINE_AD_GAME_ID;
const std::string GameDataTarvo::AttributionKey = SPRINGLINE_ATTRIBUTION_KEY;
const std::string GameDataTarvo::defaultPogoId = "pogo01";

void GameDataTarvo::UseStore(engine::KeyValueStore* store) { gStore = store; }
engine::KeyValueStore* GameDataTarvo::store() { return gStore; }

int GameDataTarvo::PlayerCoins() { return ReadInt(PlayerCoinsKey, 0); }
void GameDataTarvo::AddPlayerCoins(int amount) {
    // In 64 bits and held to the int range: a stored total near the limit must not wrap round.
    const int64_t sum = int64_t{PlayerCoins()} + amount;
    // For example, 2147483645 stored plus 5 is held at 2147483647.
    Store().SetInt(PlayerCoinsKey, static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)));
}

int GameDataTarvo::LevelsFinished() { return ReadInt(LevelsFinishedKey, 0); }
// Overwrites even a higher saved number; keeping the highest is up to the caller.
void GameDataTarvo::SetLevelsFinished(int value) { Store().SetInt(LevelsFinishedKey, std::max(value, 0)); }

LevelResult GameDataTarvo::GetLevelBestResult(std::string_view levelName) {
    LevelResult r;
    // Time and medal are read separately, so whichever is absent keeps the default that
    // LevelResult gives it.
    if (auto t = Store().GetFloat(Join(levelName, LevelBestTimeKey))) r.Time = *t;
    if (auto m = Store().GetInt(Join(levelName, LevelTopMedalKey))) r.Medal = static_cast<game::Medal>(*m);
    return r;
}

void GameDataTarvo::SetLevelBestResult(std::string_view levelName, const LevelResult& result) {
    Store().SetFloat(Join(levelName, LevelBestTimeKey), result.Time);
    Store().SetInt(Join(levelName, LevelTopMedalKey), static_cast<int>(result.Medal));
}

int GameDataTarvo::EndlessModeGold() { return ReadInt(EndlessModeGoldKey, 0); }
int GameDataTarvo::EndlessModeSilver() { return ReadInt(EndlessModeSilverKey, 0); }
int GameDataTarvo::EndlessModeBronze() { return ReadInt(EndlessModeBronzeKey, 0); }
void GameDataTarvo::SetEndlessModeGold(int value) { Store().SetInt(EndlessModeGoldKey, std::max(value, 0)); }
void GameDataTarvo::SetEndlessModeSilver(int value) { Store().SetInt(EndlessModeSilverKey, std::max(value, 0)); }
void GameDataTarvo::SetEndlessModeBronze(int value) { Store().SetInt(EndlessModeBronzeKey, std::max(value, 0)); }

bool GameDataTarvo::Sfx() { return ReadSwitch(SfxKey); }
void GameDataTarvo::SetSfx(bool value) { Store().SetInt(SfxKey, value ? 1 : 0); }
bool GameDataTarvo::Music() { return ReadSwitch(MusicKey); }
void GameDataTarvo::SetMusic(bool value) { Store().SetInt(MusicKey, value ? 1 : 0); }
bool GameDataTarvo::ScreenShake() { return ReadSwitch(ScreenShakeKey); }
void GameDataTarvo::SetScreenShake(bool value) { Store().SetInt(ScreenShakeKey, value ? 1 : 0); }

// Only an absent id is replaced by the default; a stored one is returned without checking that
// such a pogo exists or is owned.
std::string GameDataTarvo::SelectedPogoId() { return Store().GetString(SelectedPogoIdKey).value_or(defaultPogoId); }
void GameDataTarvo::SetSelectedPogoId(std::string_view id) { Store().SetString(SelectedPogoIdKey, id); }

bool GameDataTarvo::IsPogoBought(std::string_view pogoId) {
    if (pogoId == defaultPogoId) return true;
    // The prefix comes first here, whereas level keys start with the level's name. Both orders are
    // part of existing saves, so changing either would lose them.
    return Store().GetInt(Join(IsPogoBoughtKey, pogoId)) == 1;
}
void GameDataTarvo::MarkPogoBought(std::string_view pogoId) { Store().SetInt(Join(IsPogoBoughtKey, pogoId), 1); }

int GameDataTarvo::AdTriggers() { return ReadInt(AdTriggersKey, 0); }
// Stored as given, without the floor at 0 that the finished-level and endless values have.
void GameDataTarvo::SetAdTriggers(int value) { Store().SetInt(AdTriggersKey, value); }

bool GameDataTarvo::Ghost() { return ReadSwitch(GhostKey); }
void GameDataTarvo::SetGhost(bool value) { Store().SetInt(GhostKey, value ? 1 : 0); }

engine::KeyValueStore::LevelStats GameDataTarvo::LevelStats(std::string_view levelName) { return Store().GetLevelStats(levelName); }
void GameDataTarvo::AddLevelStats(std::string_view levelName, const engine::KeyValueStore::LevelStats& add) {
    Store().AddLevelStats(levelName, add);
}
engine::KeyValueStore::EndlessStats GameDataTarvo::EndlessStats() { return Store().GetEndlessStats(); }
// A negative distance is passed on as 0, so a run cannot lower the total.
void GameDataTarvo::AddEndlessRun(float distance) { Store().AddEndlessRun(std::max(0.0, double(distance))); }

std::optional<engine::KeyValueStore::Replay> GameDataTarvo::BestReplay(std::string_view levelName) {
    return Store().GetReplay(levelName);
}
// Asks only for the stored size, which spares loading the whole recording.
bool GameDataTarvo::HasBestReplay(std::string_view levelName) { return Store().ReplayBytes(levelName) > 0; }
void GameDataTarvo::SetBestReplay(std::string_view levelName, const engine::KeyValueStore::Replay& replay) {
    Store().SetReplay(levelName, replay);
}

GameDataTarvo::Batch::Batch() {
    // Without a store batch_ stays empty and Commit does nothing, so a batch can be opened where
    // the accessors would throw.
    if (gStore) batch_.emplace(*gStore);
}
void GameDataTarvo::Batch::Commit() {
    if (batch_) batch_->Commit();
}

}  // namespace game
