/*
 * Connects the finish screen's buttons to the scene. Start finds the UiActions by tag, and the
 * three forwarding operations fetch it through Actions on each press, so a press without a target
 * is logged and otherwise does nothing. WatchBest bypasses UiActions and asks the RunTracker
 * directly, by the active scene's name.
 */
#include "game/levels/FinishCanvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"
#include "game/levels/UiActions.h"
#include "game/replay/RunTracker.h"

namespace game {

void FinishCanvas::Describe(engine::Schema<FinishCanvas>& s) {
    s.Field("bronzeMedal", &FinishCanvas::bronzeMedal);
    s.Field("silverMedal", &FinishCanvas::silverMedal);
    s.Field("goldMedal", &FinishCanvas::goldMedal);
    s.Field("complimentTxt", &FinishCanvas::complimentTxt);
    s.Field("currentTimeTxt", &FinishCanvas::currentTimeTxt);
    s.Field("levelTxt", &FinishCanvas::levelTxt);
    s.Field("bestTimeTxt", &FinishCanvas::bestTimeTxt);
    s.Field("topMedalTxt", &FinishCanvas::topMedalTxt);
    s.Field("flipsDoneTxt", &FinishCanvas::flipsDoneTxt);
    s.Field("coinsGainedTxt", &FinishCanvas::coinsGainedTxt);
    s.Field("coinsTotalTxt", &FinishCanvas::coinsTotalTxt);
    s.Field("statsTxt", &FinishCanvas::statsTxt);
    s.Field("watchButton", &FinishCanvas::watchButton);
    s.Field("uiActions", &FinishCanvas::uiActions);
    s.Operation("LoadNextLevel", &FinishCanvas::LoadNextLevel);
    s.Operation("RestartLevel", &FinishCanvas::RestartLevel);
    s.Operation("ExitLevel", &FinishCanvas::ExitLevel);
    s.Operation("WatchBest", &FinishCanvas::WatchBest);
}

// A tagged object replaces a uiActions given in the data, which is kept when no object has the
// tag.
void FinishCanvas::Start() {
    if (engine::Object* o = engine().FindWithTag("UiActions")) uiActions = o->Get<UiActions>();
    if (!uiActions) engine::Log::Error("{}: FinishCanvas found no UiActions on an object tagged \"UiActions\"", object().Path());
}

// Returns null after logging, with the operation's name in the message, so callers need only test
// the result.
UiActions* FinishCanvas::Actions(const char* operation) {
    UiActions* a = uiActions.Get();
    if (!a) engine::Log::Error("{}: FinishCanvas.{}: no UiActions in the scene", object().Path(), operation);
    return a;
}

void FinishCanvas::LoadNextLevel() {
    if (UiActions* a = Actions("LoadNextLevel")) a->LoadNextLevel();
}

void FinishCanvas::RestartLevel() {
    if (UiActions* a = Actions("RestartLevel")) a->RestartLevel();
}

void FinishCanvas::ExitLevel() {
    if (UiActions* a = Actions("ExitLevel")) a->ExitLevel();
}

}  // namespace game

namespace game {

// Time is unfrozen before the replay is requested, so it keeps running even when Watch finds
// nothing and the warning is logged.
void FinishCanvas::WatchBest() {
    engine().time.timeScale = 1;
    if (!RunTracker::Of(engine()).Watch(engine().activeSceneName()))
        engine::Log::Warning("{}: no replay of {} to watch", object().Path(), engine().activeSceneName());
}

}  // namespace game
