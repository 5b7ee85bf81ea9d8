/*
 * Sets up one level-select button from its label, the build list and the save. Awake reads
 * levelNr, which Start needs for the lock, the scene name and the save keys. Start first sets what
 * locked and open buttons both need, returns if locked, and only then fills in the time, medal
 * tint and statistics and connects the presses to LoadAssociatedLevel and WatchBest.
 */
#include "game/menus/LevelButton.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/LevelFinish.h"
#include "game/menus/MenuActions.h"
#include "game/replay/RunTracker.h"

namespace game {

namespace {
// The result is a view into the caller's text, which must outlive it and stay unchanged. Blank
// input gives an empty view.
std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    // For "  12 " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}
}  // namespace

void LevelButton::Describe(engine::Schema<LevelButton>& s) {
    s.Field("nrText", &LevelButton::nrText);
    s.Field("timeText", &LevelButton::timeText);
    s.Field("medal", &LevelButton::medal);
    s.Field("statsText", &LevelButton::statsText);
    s.Field("watchButton", &LevelButton::watchButton);
    s.Field("menuActions", &LevelButton::menuActions);
    s.Field("bronze", &LevelButton::bronze);
    s.Field("silver", &LevelButton::silver);
    s.Field("gold", &LevelButton::gold);
    s.Field("loadCustomLevel", &LevelButton::loadCustomLevel);
    s.Field("customLevel", &LevelButton::customLevel);
    s.Field("levelNr", &LevelButton::levelNr);
    s.Field("button", &LevelButton::button);
    s.Operation("LoadAssociatedLevel", &LevelButton::LoadAssociatedLevel);
    s.Operation("WatchBest", &LevelButton::WatchBest);
}

void LevelButton::Awake() {
    button = Get<engine::Button>();
    if (!button) engine::Log::Error("{}: LevelButton needs a Button on its own object", object().Path());
    if (!nrText) {
        engine::Log::Error("{}: LevelButton.nrText is not set; the level number is read from it", object().Path());
        return;
    }
    const std::string_view label = Trim(nrText->text);
    int n = 0;
    const auto [end, ec] = std::from_chars(label.data(), label.data() + label.size(), n);
    // from_chars stops at the first character that is not part of the number without reporting an
    // error, so the end check is what rejects "12a". An empty label fails through the error code.
    if (ec != std::errc() || end != label.data() + label.size()) {
        engine::Log::Error("{}: LevelButton: the number label reads \"{}\", not a level number", object().Path(),
                           nrText->text);
        // For "12a" n already holds 12, so it has to be reset.
        n = 0;
    }
    levelNr = n;
}

// With 7 levels finished, level 8 is open (8 < 8 is false) and level 9 is locked (8 < 9). The
// clamp also keeps the + 1 from overflowing.
bool LevelButton::IsLocked(int levelNr, int finishedLevels) {
    // A stored count outside the game's levels (a damaged or edited save) counts as the nearest end.
    return std::clamp(finishedLevels, 0, GameDataTarvo::TotalLevelCount) + 1 < levelNr;
}

void LevelButton::Start() {
    const int finished = menuActions ? menuActions->finishedLevelsAmount : GameDataTarvo::LevelsFinished();
    // A level this build does not have yet stays shut whatever the save says, and says so.
    const auto* source = engine().sceneSource();
    // Without a scene source there is no list to check, so the scene counts as present. A custom
    // level is looked up under its own name, while IsLocked still goes by levelNr.
    const bool inBuild = !source || std::find(source->BuildList().begin(), source->BuildList().end(), SceneName()) !=
                                        source->BuildList().end();
    const bool locked = !inBuild || IsLocked(levelNr, finished);
    // Made now, so a press never has to add it while the UI is handling input.
    RunTracker::Of(engine());
    // Cleared and hidden before the early return below, so a locked button shows neither
    // statistics nor WATCH.
    if (statsText) statsText->text.clear();
    if (watchButton) watchButton->object().SetActive(false);
    if (button) button->interactable = !locked;
    if (medal) medal->SetEnabled(!locked);
    // On a locked button the time label stays on only to carry the "soon" text.
    if (timeText) timeText->SetEnabled(!locked || !inBuild);
    if (!inBuild && timeText) {
        timeText->text = "soon";
        timeText->color = {1, 1, 1, 0.6f};
    }
    // Returning here also leaves a locked button without its press listeners, so the lock does not
    // rest on interactable alone.
    if (locked) return;

    const LevelResult best = GameDataTarvo::GetLevelBestResult("Level" + std::to_string(levelNr));
    if (timeText) timeText->text = LevelFinish::FormatTime(best.Time);
    engine::Color tint{0, 0, 0, 0};
    switch (best.Medal) {
        case Medal::Gold: tint = gold; break;
        case Medal::Silver: tint = silver; break;
        case Medal::Bronze: tint = bronze; break;
        default: break;
    }
    if (medal) medal->color = tint;
    if (timeText) timeText->color = tint;
    if (button) button->AddListener([this] { LoadAssociatedLevel(); });
    const std::string level = "Level" + std::to_string(levelNr);
    const auto stats = GameDataTarvo::LevelStats(level);
    if (statsText) statsText->text = StatsLine(stats.attempts, stats.deaths);
    // The listener is added only when a replay is stored, the same condition that makes the button
    // visible.
    if (watchButton && GameDataTarvo::BestReplay(level)) {
        watchButton->object().SetActive(true);
        watchButton->AddListener([this] { WatchBest(); });
    }
}

std::string LevelButton::StatsLine(int64_t attempts, int64_t deaths) {
    // One attempt and no deaths read "1 attempt, 0 deaths". With no attempts the text is empty
    // whatever the death count.
    if (attempts <= 0) return "";
    return std::to_string(attempts) + (attempts == 1 ? " attempt, " : " attempts, ") + std::to_string(deaths) +
           (deaths == 1 ? " death" : " deaths");
}

void LevelButton::WatchBest() {
    const std::string level = "Level" + std::to_string(levelNr);
    // WatchBest is also an operation that can be called without the button, so a missing replay
    // has to be handled here too.
    if (!RunTracker::Of(engine()).Watch(level)) engine::Log::Warning("{}: no replay of {} to watch", object().Path(), level);
}

std::string LevelButton::SceneName() const {
    return loadCustomLevel ? customLevel : "Level" + std::to_string(levelNr);
}

void LevelButton::LoadAssociatedLevel() { engine().LoadScene(SceneName()); }

}  // namespace game
