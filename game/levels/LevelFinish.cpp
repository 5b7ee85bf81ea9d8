/*
 * Runs the end of a level as one chain of steps started by OnTriggerEnter. Awake prepares for it
 * by enrolling the level with the run tracker, adding a disabled audio listener and building the
 * finish screen hidden. When the rider arrives, LevelResultStep fills levelResult, SaveStats
 * derives bestResult and coinsGained from it, and Effects and OpenFinishCanvas then read those
 * fields, so the order of the calls matters. The watching flag splits the path: in a replay the
 * steps that save or report are skipped. The static helpers hold the grading, coin and text rules.
 */
#include "game/levels/LevelFinish.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <span>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Schema.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/sdk/Sdks.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelManager.h"
#include "game/player/CameraController.h"
#include "game/replay/RunTracker.h"

namespace game {

namespace {

// Compliment picks from these lists and BuildFinishCanvas joins them into the glyph sample, so a
// word added here reaches both; the array size must be raised with it.
constexpr std::array<const char*, 5> kBronzeCompliments{"GOOD!", "ALRIGHT!", "OKAY!", "FINE WORK!", "NOT BAD!"};
constexpr std::array<const char*, 9> kSilverCompliments{"VERY GOOD!", "GREAT!",    "LOVELY!",  "BEAUTIFUL!",  "TERRIFIC!",
                                                        "NICE!",      "SPLENDID!", "GOOD JOB!", "REALLY NICE!"};
constexpr std::array<const char*, 6> kGoldCompliments{"EXCELLENT!!", "AWESOME!!",  "BRILLIANT!!",
                                                      "PERFECT!!",   "GLORIOUS!!", "SPECTACULAR!!"};
constexpr float kTotalCoinsDelay = 2;  // the coins total is shown again once the screen has settled

// The finish screen's wording, shared by what it shows and what the load readies glyphs for.
constexpr const char* kLevelCaption = "LEVEL ";
constexpr const char* kReplayCaption = "REPLAY: LEVEL ";
constexpr const char* kBestTime = "Best time: ";
constexpr const char* kBestMedal = "Best medal: ";
constexpr const char* kCoinsGained = "Coins gained: +";
constexpr const char* kNothingSaved = "Replay: nothing is saved";
constexpr const char* kCoinsTotal = "Coins total: ";
constexpr const char* kDigits = "0123456789";
// Room every label keeps from the load on, so filling it at the finish does not go to the heap.
constexpr size_t kLabelRoom = 64;

// There is no default case, so None and a stored value outside the enum both fall through to
// "NONE".
const char* MedalName(Medal medal) {
    switch (medal) {
        case Medal::Gold: return "GOLD";
        case Medal::Silver: return "SILVER";
        case Medal::Bronze: return "BRONZE";
        case Medal::None: break;
    }
    return "NONE";
}

// Writes into the label's own string what `write` puts in a buffer on the stack.
template <class Write> void FillWith(const engine::Ref<engine::Text>& label, Write&& write) {
    // The label reference may be empty, in which case nothing is written and the rest of the
    // screen is still filled.
    engine::Text* t = label.Get();
    if (!t) return;
    fmt::memory_buffer out;
    write(out);
    // Assigning into the existing string reuses the room reserved by Ready, so a text within that
    // capacity needs no new allocation.
    t->text.assign(out.data(), out.size());
}

// The lambda may capture the arguments by reference because FillWith calls it before returning.
template <class... A> void Fill(const engine::Ref<engine::Text>& label, fmt::format_string<A...> format, A&&... args) {
    FillWith(label, [&](fmt::memory_buffer& out) { fmt::format_to(std::back_inserter(out), format, std::forward<A>(args)...); });
}

// A hidden label holds every character it may show, so the load readies them all.
void Ready(const engine::Ref<engine::Text>& label, std::string sample) {
    engine::Text* t = label.Get();
    if (!t) return;
    t->text = std::move(sample);
    // Reserving comes after the move, since the move may replace the string's buffer. A sample
    // already longer than kLabelRoom, such as the joined compliments, keeps its larger capacity.
    t->text.reserve(kLabelRoom);
}

// Only a count of exactly 1 takes the singular: 0 gives "0 deaths", 1 gives "1 death". StatsLine
// and the finish screen share this wording.
void AppendStats(fmt::memory_buffer& out, const engine::KeyValueStore::LevelStats& stats) {
    fmt::format_to(std::back_inserter(out), "attempt {}, {} {}", stats.attempts, stats.deaths, stats.deaths == 1 ? "death" : "deaths");
}

}  // namespace

// The strings are the keys under which level data names the fields, so renaming one breaks data
// that uses it. The results, the watching flag and the built screen are left out.
void LevelFinish::Describe(engine::Schema<LevelFinish>& s) {
    s.Field("hitParticles", &LevelFinish::hitParticles);
    s.Field("gameUI", &LevelFinish::gameUI);
    s.Field("finishCanvasPrefab", &LevelFinish::finishCanvasPrefab);
    s.Field("endlessUnlockCanvasPrefab", &LevelFinish::endlessUnlockCanvasPrefab);
    s.Field("camTargetAfterEnter", &LevelFinish::camTargetAfterEnter);
    s.Field("finishAudio", &LevelFinish::finishAudio);
    s.Field("applauseAudio", &LevelFinish::applauseAudio);
    s.Field("audioListener", &LevelFinish::audioListener);
    s.Field("hit", &LevelFinish::hit);
    s.Field("coinsGained", &LevelFinish::coinsGained);
}

// --- Static helpers -------------------------------------------------------------------------------

std::string LevelFinish::FormatTime(float time) {
    // A stored best time may be any float; only what an int holds can be truncated to one.
    constexpr float kIntLimit = 2147483520.0f;  // the largest float below 2^31
    // NaN is replaced first because clamp would pass it through, and converting it to int is
    // undefined.
    time = std::isnan(time) ? 0.0f : std::clamp(time, -kIntLimit, kIntLimit);
    // For 75.5 s, whole is 75, minutes is 1 and secs is 15; the remaining 0.5 becomes 500 ms,
    // giving "01:15:500".
    const int whole = static_cast<int>(time);
    const int minutes = whole / 60;
    const int secs = whole - minutes * 60;
    // Single precision throughout: in double, 0.57 s would come out as 569 ms.
    const float fraction = time - static_cast<float>(minutes * 60) - static_cast<float>(secs);
    const int ms = static_cast<int>(fraction * 1000.0f);
    return fmt::format("{:02}:{:02}:{:03}", minutes, secs, ms);
}

// None returns before the random draw, so it uses up no random number.
std::string LevelFinish::Compliment(Medal medal, engine::Random& random) {
    std::span<const char* const> list;
    switch (medal) {
        case Medal::Gold: list = kGoldCompliments; break;
        case Medal::Silver: list = kSilverCompliments; break;
        case Medal::Bronze: list = kBronzeCompliments; break;
        case Medal::None: return "";
    }
    // The index relies on Range leaving out its upper bound, as list.size() itself is one past the
    // last word.
    return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
}

// Without a manager there is no level to report and it returns silently; without the social
// service it only logs a warning, so the finish goes on either way.
void LevelFinish::LogLevelAchieved() {
    const LevelManager* lm = LevelManager::Instance.Get();
    if (!lm) return;
    engine::Sdks* sdks = lm->engine().GetModule<engine::Sdks>();
    if (!sdks || !sdks->social) {
        engine::Log::Warning("level achieved: no social network service to tell");
        return;
    }
    sdks->social->LogAppEvent("fb_mobile_level_achieved", static_cast<float>(lm->levelIndex));
}

int LevelFinish::ChapterIndex(int levelIndex) {
    if (levelIndex < 1 || levelIndex > GameDataTarvo::TotalLevelCount) return 0;
    // Subtracting 1 first keeps the tens in the lower chapter: level 10 gives 9 / 10 + 1 = 1,
    // level 11 gives 10 / 10 + 1 = 2. The result indexes multiplier, whose seven entries cover
    // levels up to 60.
    return (levelIndex - 1) / 10 + 1;
}

// In level 12 the multiplier is 1.3, so gold is worth 6 (6.5 truncated), silver 3 (3.9) and bronze
// 1 (1.3). A level number outside the chapters gets multiplier 0 and so no coins.
int LevelFinish::MedalCoins(int levelIndex, Medal medal) {
    const float m = multiplier[ChapterIndex(levelIndex)];
    const int index = static_cast<int>(medal);  // a stored medal may be any int
    if (index < 0 || index >= static_cast<int>(std::size(medalBase))) return 0;
    return static_cast<int>(m * static_cast<float>(medalBase[index]));
}

std::string LevelFinish::StatsLine(const engine::KeyValueStore::LevelStats& stats) {
    fmt::memory_buffer out;
    AppendStats(out, stats);
    return fmt::to_string(out);
}

// With goldTime 20 and silverTime 30, a run of 19.99 is gold, exactly 20 is silver and exactly 30
// is bronze. The result is never None, so a finished run has a medal.
Medal LevelFinish::MedalFor(float time, float goldTime, float silverTime) {
    if (time < goldTime) return Medal::Gold;
    if (time < silverTime) return Medal::Silver;
    return Medal::Bronze;
}

// --- The finish -----------------------------------------------------------------------------------

Medal LevelFinish::GetMedal(float time) const {
    const LevelManager* lm = LevelManager::Instance.Get();
    return lm ? MedalFor(time, lm->goldTime, lm->silverTime) : Medal::Bronze;
}

// Pays only the difference between two medals, so repeating a medal earns nothing. In level 12,
// going from silver to gold gives 6 - 3 = 3, while a first gold over None gives 6. Without a
// manager the level is 0 and both sides are 0.
int LevelFinish::CoinsGained(const LevelResult& oldResult, const LevelResult& newResult) const {
    const LevelManager* lm = LevelManager::Instance.Get();
    const int level = lm ? lm->levelIndex : 0;
    const int gained = MedalCoins(level, newResult.Medal) - MedalCoins(level, oldResult.Medal);
    return gained > 0 ? gained : 0;
}

void LevelFinish::Awake() {
    if (!gameUI) gameUI = engine().Find("GameCanvas");
    // The level's runs are recorded, counted and replayable from its first frame.
    RunTracker::Of(engine()).TrackLevel(engine().activeSceneName(), [] {
        // The manager is looked up at each call rather than captured, so the clock does not depend
        // on which component awakes first and reads 0 when there is no manager.
        const LevelManager* lm = LevelManager::Instance.Get();
        return lm ? lm->CurrentTime : 0.0f;
    });
    audioListener = &object().Add<engine::AudioListener>();
    // The listener stays off during the run; Effects turns it on at the finish.
    audioListener->SetEnabled(false);
    BuildFinishCanvas();
}

// The manager check comes before hit is set, and the private steps below rely on it: they use
// LevelManager::Instance without testing it again.
void LevelFinish::OnTriggerEnter(engine::Collider2D& other) {
    if (hit) return;
    // The collider may belong to a child part, while the tag is tested and the object switched off
    // at the root.
    engine::Object& root = other.object().Root();
    if (root.CompareTag("Player")) {
        if (!LevelManager::Instance) {
            engine::Log::Error("{}: LevelFinish needs a LevelManager in the scene", object().Path());
            return;
        }
        hit = true;
        LevelResultStep();
        const RunTracker* tracker = engine().GetModule<RunTracker>();
        // Decided once here and kept in the field, because the later steps and the screen's texts
        // branch on it.
        watching = tracker && tracker->watching();
        // SaveStats is what normally sets bestResult, so the replay path has to read it for the
        // screen itself.
        if (watching) {
            // A replay shows the run as it was and changes nothing in the save.
            bestResult = GameDataTarvo::GetLevelBestResult(LevelManager::Instance->levelName);
        } else {
            // One commit for everything the finish writes.
            GameDataTarvo::Batch batch;
            SaveStats();
            batch.Commit();
        }
        root.SetActive(false);
        Effects();
        // Must follow SaveStats, which raises LevelsFinished to at least this level; the check
        // compares against that figure.
        if (!watching) EndlessUnlockCheck();
        OpenFinishCanvas();
        if (!watching) LogLevelAchieved();
        return;
    }
    // A roll cage, or a root without a rigidbody, is left as it is.
    if (root.CompareTag("RollCage") || !root.Get<engine::Rigidbody2D>()) return;
    root.SetActive(false);
    if (hitParticles) hitParticles->Play();
}

// The run is finished first, so the clock is stopped when its time is taken. The medal is graded
// from the stored time, which keeps both parts of levelResult in agreement.
void LevelFinish::LevelResultStep() {
    LevelManager& lm = *LevelManager::Instance;
    lm.RunFinished();
    levelResult.Time = lm.CurrentTime;
    levelResult.Medal = GetMedal(levelResult.Time);
}

// Runs inside the batch opened by OnTriggerEnter, which commits once after it returns.
void LevelFinish::SaveStats() {
    const LevelManager& lm = *LevelManager::Instance;
    // Progress only goes up: finishing level 3 after level 10 leaves it at 10.
    if (GameDataTarvo::LevelsFinished() < lm.levelIndex) GameDataTarvo::SetLevelsFinished(lm.levelIndex);
    bestResult = GameDataTarvo::GetLevelBestResult(lm.levelName);
    RunTracker* tracker = engine().GetModule<RunTracker>();
    // A level without a medal has no earlier result, so its stored time is not compared. An equal
    // time does not count as better and keeps the old result and replay.
    if (bestResult.Medal == Medal::None || levelResult.Time < bestResult.Time) {
        GameDataTarvo::SetLevelBestResult(lm.levelName, levelResult);
        // Only the best run of a level is kept, so the save stays small.
        if (tracker) GameDataTarvo::SetBestReplay(lm.levelName, tracker->StoredForm(levelResult.Time));
        // Must be computed before bestResult is overwritten below, since it needs the old medal.
        coinsGained = CoinsGained(bestResult, levelResult);
        bestResult = levelResult;
    }
    // Coins picked up are added whether or not the run was a best one; a slower run banks only
    // these.
    coinsGained += lm.CoinsCollected;
    if (coinsGained >= 1) GameDataTarvo::AddPlayerCoins(coinsGained);
    if (tracker) GameDataTarvo::AddLevelStats(lm.levelName, tracker->TakeFinishStats());
}

// The listener is enabled ahead of the Play calls, so it is active when the finish sounds start.
void LevelFinish::Effects() {
    if (audioListener) audioListener->SetEnabled(true);
    if (finishAudio) finishAudio->Play();
    if (levelResult.Medal == Medal::Gold && applauseAudio) applauseAudio->Play();
    if (hitParticles) hitParticles->Play();
    engine::Object* camera = engine().FindWithTag("MainCamera");
    if (CameraController* cam = camera ? camera->Get<CameraController>() : nullptr) {
        // The division changes the camera's speed for good; the hit flag in OnTriggerEnter keeps
        // it from being applied twice.
        cam->speed /= 3;
        cam->target = camTargetAfterEnter;
    }
}

// Opens only when this level is the required one and no later level has been finished. Finishing
// it again while it is still the furthest opens the canvas again.
void LevelFinish::EndlessUnlockCheck() {
    const int level = LevelManager::Instance->levelIndex;
    if (GameDataTarvo::LevelsFinished() > level || level != GameDataTarvo::RequiredLevelsFinishedForEndless ||
        !endlessUnlockCanvasPrefab)
        return;
    engine().Spawn(*endlessUnlockCanvasPrefab);
    // Freezes scaled time behind the canvas; nothing in this class sets it back.
    engine().time.timeScale = 0;
}

// Called from Awake and again from OpenFinishCanvas. The finishScreen test makes the second call
// do nothing once a screen exists, while a failed build leaves it empty and is tried again.
void LevelFinish::BuildFinishCanvas() {
    if (finishScreen || !finishCanvasPrefab) return;
    engine::Object* screen = engine().SpawnInactive(*finishCanvasPrefab);
    FinishCanvas* canvas = screen ? screen->Get<FinishCanvas>() : nullptr;
    if (!canvas) {
        engine::Log::Error("{}: the finish screen \"{}\" has no FinishCanvas on its root", object().Path(), finishCanvasPrefab->name());
        // The spawned copy is of no use without its FinishCanvas, so it is destroyed rather than
        // left hidden in the scene.
        if (screen) engine().Destroy(*screen);
        return;
    }
    finishScreen = canvas;
    std::string compliments;
    for (auto list : {std::span<const char* const>(kGoldCompliments), std::span<const char* const>(kSilverCompliments),
                      std::span<const char* const>(kBronzeCompliments)})
        for (const char* c : list) compliments += c;
    Ready(canvas->complimentTxt, std::move(compliments));
    // Both captions go into the sample because the choice between them is made only at the finish.
    Ready(canvas->levelTxt, fmt::format("{}{}{}", kLevelCaption, kReplayCaption, kDigits));
    // The counts can hold any digit, so the full set is appended to the sample line.
    Ready(canvas->statsTxt, StatsLine({1, 2, 0, 0}) + kDigits);
    Ready(canvas->currentTimeTxt, FormatTime(0) + kDigits);
    Ready(canvas->bestTimeTxt, kBestTime + FormatTime(0) + kDigits);
    Ready(canvas->topMedalTxt, fmt::format("{}{} {} {} {}", kBestMedal, MedalName(Medal::Gold), MedalName(Medal::Silver),
                                           MedalName(Medal::Bronze), MedalName(Medal::None)));
    Ready(canvas->coinsGainedTxt, fmt::format("{}{}{}", kCoinsGained, kDigits, kNothingSaved));
    Ready(canvas->coinsTotalTxt, fmt::format("{}{}", kCoinsTotal, kDigits));
}

// Needs levelResult, bestResult, coinsGained and watching to be set already. The in-level display
// is hidden first, even if no finish screen can be shown.
void LevelFinish::OpenFinishCanvas() {
    if (engine::Object* ui = gameUI.Get()) ui->SetActive(false);
    if (!finishCanvasPrefab) {
        engine::Log::Error("{}: LevelFinish.finishCanvasPrefab is not set", object().Path());
        return;
    }
    BuildFinishCanvas();  // when the prefab came after the load (a finish line made by code)
    FinishCanvas* canvas = finishScreen.Get();
    if (!canvas) return;
    // Shown as a fresh copy would be (its Awakes and arrival now), then filled.
    canvas->object().SetActive(true);
    // Only the earned medal's object is switched on; the other two stay as the prefab has them.
    const engine::Ref<engine::Object>& picked = levelResult.Medal == Medal::Gold     ? canvas->goldMedal
                                                : levelResult.Medal == Medal::Silver ? canvas->silverMedal
                                                                                     : canvas->bronzeMedal;
    engine::Object* medalObject = picked.Get();
    if (medalObject) medalObject->SetActive(true);
    if (engine::Text* compliment = canvas->complimentTxt.Get()) {
        compliment->text.assign(Compliment(levelResult.Medal, engine().random));
        // The compliment takes the colour of the medal's image, and keeps its own when the medal
        // object or its image is absent.
        if (const engine::Image* image = medalObject ? medalObject->Get<engine::Image>() : nullptr)
            compliment->color = image->color;
    }
    const LevelManager& lm = *LevelManager::Instance;
    Fill(canvas->levelTxt, "{}{}", watching ? kReplayCaption : kLevelCaption, lm.levelIndex);
    // Read back from the store after SaveStats, so the line already includes this finish when it
    // was recorded.
    FillWith(canvas->statsTxt, [&](fmt::memory_buffer& out) { AppendStats(out, GameDataTarvo::LevelStats(lm.levelName)); });
    // Asked after the save, so a replay stored at this very finish already shows the button.
    if (engine::Object* watch = canvas->watchButton.Get()) watch->SetActive(GameDataTarvo::HasBestReplay(lm.levelName));
    Fill(canvas->currentTimeTxt, "{}", FormatTime(levelResult.Time));
    Fill(canvas->bestTimeTxt, "{}{}", kBestTime, FormatTime(bestResult.Time));
    Fill(canvas->topMedalTxt, "{}{}", kBestMedal, MedalName(bestResult.Medal));
    if (watching)
        Fill(canvas->coinsGainedTxt, "{}", kNothingSaved);
    else
        Fill(canvas->coinsGainedTxt, "{}{}", kCoinsGained, coinsGained);
    StartSequence(TotalCoins(kTotalCoinsDelay, canvas));
}

// Both parameters are taken by value because the coroutine outlives the call that starts it. The
// reference is resolved again after the wait, as the screen may be gone by then, and the balance
// is read again so that a change in between shows.
engine::Sequence LevelFinish::TotalCoins(float time, engine::Ref<FinishCanvas> finishCanvas) {
    if (FinishCanvas* c = finishCanvas.Get()) Fill(c->coinsTotalTxt, "{}{}", kCoinsTotal, GameDataTarvo::PlayerCoins());
    co_await engine::Wait(time);
    if (FinishCanvas* c = finishCanvas.Get()) Fill(c->coinsTotalTxt, "{}{}", kCoinsTotal, GameDataTarvo::PlayerCoins());
}

}  // namespace game
