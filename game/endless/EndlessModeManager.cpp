/*
 * Runs an endless ride: it keeps a chain of segments growing ahead of the rider, turns distance
 * into score and coins, and stores the result at death. Awake builds the first stretch from
 * startHouse, and Start then looks up the rider and its starting point. Update refreshes the score
 * first, because the coins, the highscore notice and the choice of the next segment all depend on
 * it. Death saves before it fills the run-end screen, so the screen shows totals that include this
 * run.
 */
#include "game/endless/EndlessModeManager.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/endless/EndlessObstacle.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelFinish.h"
#include "game/player/FollowerUI.h"
#include "game/player/PogoSpawner.h"

namespace game {

using engine::Object;
using engine::Vec3;

void EndlessModeManager::Describe(engine::Schema<EndlessModeManager>& s) {
    s.Field("maxObstaclesAtOnce", &EndlessModeManager::maxObstaclesAtOnce);
    s.Field("deathCanvasPrefab", &EndlessModeManager::deathCanvasPrefab);
    s.Field("gameCanvas", &EndlessModeManager::gameCanvas);
    s.Field("materials", &EndlessModeManager::materials);
    s.Field("stage1Parts", &EndlessModeManager::stage1Parts);
    s.Field("stage2Parts", &EndlessModeManager::stage2Parts);
    s.Field("stage3Parts", &EndlessModeManager::stage3Parts);
    s.Field("stage4Parts", &EndlessModeManager::stage4Parts);
    s.Field("stage5Parts", &EndlessModeManager::stage5Parts);
    s.Field("powerUps", &EndlessModeManager::powerUps);
    s.Field("startHouse", &EndlessModeManager::startHouse);
    s.Operation("Death", &EndlessModeManager::Death);
    s.Operation("SetCurrentScore", &EndlessModeManager::SetCurrentScore);
    s.Operation("NotifyIfHighscore", &EndlessModeManager::NotifyIfHighscore);
}

// ---- creation and the frame ----

void EndlessModeManager::Awake() {
    if (GameDataTarvo::LevelsFinished() < GameDataTarvo::RequiredLevelsFinishedForEndless) engine().LoadScene("MainMenu");
    Instance = this;
    CurrentRun::Instance = this;
    // Copied once, before the run changes the store, so the highscore notice compares against the
    // records as they stood at the start.
    BronzeRecord = GameDataTarvo::EndlessModeBronze();
    SilverRecord = GameDataTarvo::EndlessModeSilver();
    GoldRecord = GameDataTarvo::EndlessModeGold();
    if (!startHouse) engine::Log::Error("EndlessModeManager on \"{}\": startHouse is not set", object().Path());
    LastObstacleSpawned = startHouse;
    obstacleStack.clear();
    obstacleStack.push_back(startHouse);
    if (!gameCanvas) gameCanvas = engine().Find("GameCanvasEndless");
    // The start house already fills one place: with a limit of 5, four segments are added here.
    for (int i = 0; i < maxObstaclesAtOnce - 1; ++i) AddObstacle();
}

void EndlessModeManager::Start() {
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get()) pogo = spawner->SelectedPogoInstance;
    // Score is measured from here. Without a rider the score stays 0 and the chain does not grow
    // beyond what Awake built.
    if (pogo) startPoint = pogo->transform().position();
    else engine::Log::Error("EndlessModeManager: no pogo in the scene (a PogoSpawner must spawn one)");
}

void EndlessModeManager::Update() {
    SetCurrentScore();
    SetCurrentCoinsGained();
    NotifyIfHighscore();
    ObstaclesLoop();
}

// ---- the chain ----

void EndlessModeManager::ObstaclesLoop() {
    if (!pogo || !LastObstacleSpawned) return;
    // Measured to the last segment's own position, not its end point. At most one segment is added
    // per frame.
    if (LastObstacleSpawned->transform().position().x - pogo->transform().position().x < kSpawnAhead) AddObstacle();
}

void EndlessModeManager::AddObstacle() {
    if (obstacleBeingCreated) return;
    // Guards against a nested call while a segment is being spawned, which would otherwise change
    // the chain halfway. It must be cleared on the way out, or no segment would be added again.
    obstacleBeingCreated = true;
    if (EndlessObstacle* added = SpawnObstacle()) {
        ColorObstacle(*added);
        obstacleStack.emplace_back(added);
        // With a limit of 5, the sixth entry pushes out the front one. The entry is erased even if
        // its object is already gone, so the count stays true.
        if (static_cast<int>(obstacleStack.size()) > maxObstaclesAtOnce) {
            if (EndlessObstacle* oldest = obstacleStack.front().Get()) engine().Destroy(oldest->object());
            obstacleStack.erase(obstacleStack.begin());
        }
    }
    obstacleBeingCreated = false;
}

// Searches in stage order with the power-ups last, so a fallback prefers the easiest stage that
// has segments.
const EndlessModeManager::TemplateList* EndlessModeManager::FirstNonEmptyList() const {
    for (const TemplateList* l : {&stage1Parts, &stage2Parts, &stage3Parts, &stage4Parts, &stage5Parts, &powerUps})
        if (!l->empty()) return l;
    return nullptr;
}

EndlessObstacle* EndlessModeManager::SpawnObstacle() {
    const TemplateList* list = &GambleObstacleListBasedOnScore(CurrentScore);
    if (list->empty()) {
        const TemplateList* fallback = FirstNonEmptyList();
        if (!loggedEmptyList_) {
            loggedEmptyList_ = true;
            engine::Log::Warning("EndlessModeManager: a segment list drawn at score {} is empty; drawing from the first non-empty list",
                                 CurrentScore);
        }
        if (!fallback) {
            engine::Log::Error("EndlessModeManager: every segment list is empty; no segment added");
            return nullptr;
        }
        list = fallback;
    }
    // Records the list really used, after any fallback. The roll compares this address with
    // &powerUps, so it must point at the member list and not at a copy.
    lastListUsed = list;

    // Leaves out the template spawned last, by name, so the same segment does not come twice in a
    // row.
    std::vector<const engine::Template*> candidates;
    for (const engine::TemplateRef& t : *list)
        if (t && t->name() != LastPrefabSpawned) candidates.push_back(t.ptr);
    if (candidates.empty()) {
        if (!loggedNoCandidate_) {
            loggedNoCandidate_ = true;
            engine::Log::Warning("EndlessModeManager: no segment other than \"{}\" in the drawn list; drawing from the whole list",
                                 LastPrefabSpawned);
        }
        // Reached when the list holds just the template used last, for example a list of one; a
        // repeat is then better than a gap in the chain.
        for (const engine::TemplateRef& t : *list)
            if (t) candidates.push_back(t.ptr);
        if (candidates.empty()) return nullptr;
    }
    const engine::Template& chosen = *candidates[engine().random.Range(0, static_cast<int>(candidates.size()))];

    // The new segment starts at the last one's EndPoint, or at its own position if it has none.
    // Without any previous segment the manager's position is used.
    Vec3 at = object().transform().position();
    if (LastObstacleSpawned) {
        Object* end = LastObstacleSpawned->EndPoint.Get();
        at = end ? end->transform().position() : LastObstacleSpawned->transform().position();
    }
    Object* copy = engine().Spawn(chosen, at, engine::Quat(1, 0, 0, 0));
    EndlessObstacle* obstacle = copy ? copy->Get<EndlessObstacle>() : nullptr;
    if (!obstacle) {
        engine::Log::Error("EndlessModeManager: segment template \"{}\" has no EndlessObstacle at its root", chosen.name());
        if (copy) engine().Destroy(*copy);
        return nullptr;
    }
    // Updated only after a successful spawn, so a broken template leaves the chain's end where it
    // was and the next attempt continues from there.
    LastPrefabSpawned = chosen.name();
    LastObstacleSpawned = obstacle;
    return obstacle;
}

const EndlessModeManager::TemplateList& EndlessModeManager::GambleObstacleListBasedOnScore(int score) {
    return GambleObstacleListBasedOnScore(score, engine().random.Range(0, 100));
}

// Takes the roll as a parameter, so the power-up and band decisions follow from the arguments and
// lastListUsed; only the pick among lower stages draws another random number.
const EndlessModeManager::TemplateList& EndlessModeManager::GambleObstacleListBasedOnScore(int score, int r) {
    // Rolls 0 to 8 give a power-up, but not as the first segment, when lastListUsed is still null,
    // and not straight after another power-up.
    if (r <= 8 && lastListUsed && lastListUsed != &powerUps) return powerUps;
    // Bands: upper score bound, the roll must exceed `over` for the higher list, else a random lower list.
    struct Band {
        int upTo;
        int over;
        const TemplateList* higher;
        int lowerStages;  // 1: stage1Parts itself; otherwise a random pick of stages 1..lowerStages
    };
    // Must stay sorted by upTo, because the first band that fits wins. Within each stage the
    // threshold falls from 65 to 25, so the harder list becomes more likely as the score grows.
    const Band bands[] = {
        {1200, 65, &stage2Parts, 1}, {2200, 50, &stage2Parts, 1}, {3200, 25, &stage2Parts, 1},
        {3600, 65, &stage3Parts, 2}, {4600, 50, &stage3Parts, 2}, {5600, 25, &stage3Parts, 2},
        {6000, 65, &stage4Parts, 3}, {7000, 50, &stage4Parts, 3}, {8000, 25, &stage4Parts, 3},
        {8400, 65, &stage5Parts, 4}, {9400, 50, &stage5Parts, 4}, {10400, 25, &stage5Parts, 4},
    };
    if (score <= 800) return stage1Parts;
    Band band{0, 20, &stage5Parts, 4};  // above 10400
    for (const Band& b : bands)
        if (score <= b.upTo) {
            band = b;
            break;
        }
    // At score 1000 the first band applies: roll 66 gives stage 2 and roll 65 gives stage 1. At
    // score 3500 the band up to 3600 applies, so roll 40 picks between stages 1 and 2.
    if (r > band.over) return *band.higher;
    return band.lowerStages == 1 ? stage1Parts : GetRandomObstacleList(band.lowerStages);
}

const EndlessModeManager::TemplateList& EndlessModeManager::GetRandomObstacleList(int type) {
    // The bound is type + 1 because Range leaves out its upper end: type 3 yields 1, 2 or 3.
    switch (engine().random.Range(1, type + 1)) {
        case 1: return stage1Parts;
        case 2: return stage2Parts;
        case 3: return stage3Parts;
        case 4: return stage4Parts;
        default: return stage5Parts;
    }
}

// Gives a segment a main colour different from the previous segment's, and a secondary colour
// different from its own main. With a single material in the palette both become that material.
void EndlessModeManager::ColorObstacle(EndlessObstacle& obstacle) {
    // Picks from the palette, avoiding `avoid`; with nothing else left, from the whole palette.
    auto pick = [this](const engine::Material* avoid) -> const engine::Material* {
        std::vector<const engine::Material*> candidates;
        for (const auto& m : materials)
            if (m && m.ptr != avoid) candidates.push_back(m.ptr);
        if (candidates.empty()) {
            if (!loggedMaterials_) {
                loggedMaterials_ = true;
                engine::Log::Warning("EndlessModeManager: the palette needs two different materials; colours may repeat");
            }
            for (const auto& m : materials)
                if (m) candidates.push_back(m.ptr);
            if (candidates.empty()) return nullptr;
        }
        return candidates[engine().random.Range(0, static_cast<int>(candidates.size()))];
    };
    const engine::Material* main = pick(LastMainMaterialUsed);
    if (!main) return;  // no palette: segments keep their template look
    for (const auto& r : obstacle.mainMeshRenderers)
        if (r) r->SetSharedMaterial(main);
    const engine::Material* secondary = pick(main);
    for (const auto& r : obstacle.secondaryMeshRenderers)
        if (r) r->SetSharedMaterial(secondary);
    // Only the main colour is remembered, so a secondary colour may return as the next segment's
    // main.
    LastMainMaterialUsed = main;
}

// ---- scoring and the run end ----

void EndlessModeManager::SetCurrentScore() {
    if (!pogo) return;
    positionFromStart = pogo->transform().position() - startPoint;
    float d = std::sqrt(positionFromStart.x * positionFromStart.x + positionFromStart.y * positionFromStart.y +
                        positionFromStart.z * positionFromStart.z);
    // Short of the gate the distance counts as 0, so riding away to the left earns nothing. Beyond
    // it, an offset of (30, 40, 0) is a distance of 50.
    if (positionFromStart.x < kScoreGateX) d = 0;
    distanceFromStart = d;
    // The score keeps the furthest distance, with the fraction cut off, and does not drop when the
    // rider goes back.
    if (static_cast<int>(d) > CurrentScore) CurrentScore = static_cast<int>(d);
}

// Computed afresh from both sources instead of added to, so running it every frame does not count
// the same points twice.
void EndlessModeManager::SetCurrentCoinsGained() { CurrentCoinsGained = CoinsCollected + CurrentScore / kPointsPerCoin; }

void EndlessModeManager::NotifyIfHighscore() {
    // The flag limits the notice to one per run. With no gold record stored, the first point
    // already triggers it.
    if (CurrentScore > GoldRecord && !highScoreSetThisRound) {
        highScoreSetThisRound = true;
        if (FollowerUI* bubble = FollowerUI::Instance.Get()) bubble->Notify("Highscore!");
    }
}

void EndlessModeManager::RiderDied() { Death(); }

void EndlessModeManager::CoinTaken() { ++CoinsCollected; }

void EndlessModeManager::RunFinished() {}

engine::Object* EndlessModeManager::Rider() const { return pogo.Get(); }

void EndlessModeManager::Death() {
    SaveStats();
    FinishCanvas();
}

void EndlessModeManager::SaveStats() {
    GameDataTarvo::Batch batch;  // the run's end is one commit
    SetMedalAchieved();
    SaveScore(CurrentScore);
    GameDataTarvo::AddPlayerCoins(CurrentCoinsGained);
    GameDataTarvo::AddEndlessRun(static_cast<float>(CurrentScore));
    batch.Commit();
}

void EndlessModeManager::SetMedalAchieved() {
    // Unset records read as 0, so without this check a score of 0 would match gold.
    if (CurrentScore <= 0) return;
    if (CurrentScore >= GameDataTarvo::EndlessModeGold()) medalAchieved = Medal::Gold;
    else if (CurrentScore >= GameDataTarvo::EndlessModeSilver()) medalAchieved = Medal::Silver;
    else if (CurrentScore >= GameDataTarvo::EndlessModeBronze()) medalAchieved = Medal::Bronze;
}

// Inserts the score into the top three and passes the displaced record down. With 500, 300 and 100
// stored, a score of 400 replaces 300, then the 300 goes round again and replaces 100, leaving
// 500, 400 and 300. The amount shrinks on each pass, so the loop ends.
void EndlessModeManager::SaveScore(int amount) {
    for (;;) {
        const int gold = GameDataTarvo::EndlessModeGold();
        const int silver = GameDataTarvo::EndlessModeSilver();
        const int bronze = GameDataTarvo::EndlessModeBronze();
        if (gold < amount) {
            GameDataTarvo::SetEndlessModeGold(amount);
            amount = gold;
        } else if (silver < amount) {
            GameDataTarvo::SetEndlessModeSilver(amount);
            amount = silver;
        } else {
            if (bronze < amount) GameDataTarvo::SetEndlessModeBronze(amount);
            return;
        }
    }
}

void EndlessModeManager::FinishCanvas() {
    if (gameCanvas) gameCanvas->SetActive(false);
    if (!deathCanvasPrefab) {
        engine::Log::Error("EndlessModeManager on \"{}\": deathCanvasPrefab is not set", object().Path());
        return;
    }
    // Inside this class the plain name FinishCanvas means this method, so the component type needs
    // its full ::game:: qualification below.
    Object* copy = engine().Spawn(*deathCanvasPrefab);
    ::game::FinishCanvas* screen = copy ? copy->Get<::game::FinishCanvas>() : nullptr;
    if (!screen) {
        engine::Log::Error("EndlessModeManager: run-end template \"{}\" has no FinishCanvas at its root", deathCanvasPrefab->name());
        return;
    }
    screen->object().SetActive(true);
    auto set = [](const engine::Ref<engine::Text>& label, std::string text) {
        if (label) label->text = std::move(text);
    };
    set(screen->levelTxt, "ENDLESS");
    // Read from the store and not from GoldRecord, which still holds the value from before the
    // run; a new best therefore shows at once.
    const int best = GameDataTarvo::EndlessModeGold();
    set(screen->bestTimeTxt, "Best: " + (best == 0 ? std::string("---") : std::to_string(best)));
    set(screen->currentTimeTxt, CurrentScore == 0 ? std::string("...") : std::to_string(CurrentScore));
    set(screen->coinsGainedTxt, "Coins gained: +" + std::to_string(CurrentCoinsGained));
    set(screen->coinsTotalTxt, "Coins total: " + std::to_string(GameDataTarvo::PlayerCoins()));
    set(screen->complimentTxt, medalAchieved == Medal::None ? std::string("Ouch!") : LevelFinish::Compliment(medalAchieved, engine().random));
    if (medalAchieved == Medal::Gold && screen->goldMedal) screen->goldMedal->SetActive(true);
    if (medalAchieved == Medal::Silver && screen->silverMedal) screen->silverMedal->SetActive(true);
    if (medalAchieved == Medal::Bronze && screen->bronzeMedal) screen->bronzeMedal->SetActive(true);
}

}  // namespace game
