#pragma once
// The endless scene's manager, in two halves.
//
// Track: when created it reads the stored top three, takes the start house as the first link of the
// chain and adds segments until the chain holds maxObstaclesAtOnce. Each frame (after the scoring
// steps) it adds one segment when the newest one's origin is less than 75 units ahead of the rider, and
// destroys the oldest when the chain grows beyond the cap. A segment is drawn from one of five stage
// lists or the power-up list by a roll of 0..99 and the score; it never repeats the previous segment's
// template name, is placed at the previous segment's END_POINT and gets a main colour different from
// the previous segment's and a secondary colour different from its own main one.
//
// Scoring: the score is the largest whole straight-line distance from the rider's start reached so far
// (nothing while the rider is less than 9 units right of it); the run banks the picked-up coins plus
// one per 300 points. "Highscore!" is shown once when the stored best is beaten. Death() judges the
// medal against the stored top three, inserts the score there, banks the coins and opens the run-end
// screen (a template with a FinishCanvas).
//
// A draw that finds no candidate (a list of one name, one material) falls back to the whole list and
// logs it once; an empty list falls back to the first non-empty one.
//
// Data keys (defaults): maxObstaclesAtOnce (8), deathCanvasPrefab, gameCanvas (the object named
// "GameCanvasEndless"), materials, stage1Parts ... stage5Parts, powerUps, startHouse (EndlessObstacle
// already in the scene). Operations: Death, SetCurrentScore, NotifyIfHighscore.
//
// It is the endless scene's CurrentRun: the rider's death ends the run (Death), a coin taken adds to
// CoinsCollected; there is no finish line.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/data/Schema.h"
#include "game/core/CurrentRun.h"
#include "game/core/LevelResult.h"

namespace engine {
class Material;
class Object;
}  // namespace engine

namespace game {

class EndlessObstacle;

class EndlessModeManager : public CurrentRun {
public:
    using TemplateList = std::vector<engine::TemplateRef>;

    /// A new segment is added while the newest one's origin is less than this far ahead of the rider.
    static constexpr float kSpawnAhead = 75;
    /// No score while the rider is less than this far right of the start.
    static constexpr float kScoreGateX = 9;
    /// Points per bonus coin.
    static constexpr int kPointsPerCoin = 300;

    /// Cap on live segments, the start house included.
    int maxObstaclesAtOnce = 8;
    /// Run-end screen; its root carries a FinishCanvas.
    engine::TemplateRef deathCanvasPrefab;
    /// In-run user interface root, hidden at the end of the run.
    engine::Ref<engine::Object> gameCanvas;
    /// Colouring palette.
    std::vector<engine::Asset<engine::Material>> materials;
    /// Segment templates by difficulty, stage 1 the easiest.
    TemplateList stage1Parts;
    TemplateList stage2Parts;
    TemplateList stage3Parts;
    TemplateList stage4Parts;
    TemplateList stage5Parts;
    /// Power-up segments (at most one in a row).
    TemplateList powerUps;
    /// The fixed first segment, already placed in the scene.
    engine::Ref<EndlessObstacle> startHouse;
    /// Live segments, oldest first.
    std::vector<engine::Ref<EndlessObstacle>> obstacleStack;
    /// The newest segment; the next one attaches to its end point.
    engine::Ref<EndlessObstacle> LastObstacleSpawned;
    /// Main material of the newest coloured segment (nullptr while none).
    const engine::Material* LastMainMaterialUsed = nullptr;
    /// The rider's pogo, taken before the first frame.
    engine::Ref<engine::Object> pogo;
    /// The pogo's world position before the first frame.
    engine::Vec3 startPoint{0, 0, 0};
    engine::Vec3 positionFromStart{0, 0, 0};
    float distanceFromStart = 0;
    bool highScoreSetThisRound = false;
    /// The run's score; never decreases.
    int CurrentScore = 0;
    /// Coins picked up in this run (the coins add to it).
    int CoinsCollected = 0;

    /// The manager of the loaded endless scene.
    static inline engine::Ref<EndlessModeManager> Instance;

    /// Stored top three as read at creation.
    int BronzeRecord = 0;
    int SilverRecord = 0;
    int GoldRecord = 0;
    /// Coins this run banks at its end.
    int CurrentCoinsGained = 0;
    bool obstacleBeingCreated = false;
    /// Template name of the newest spawned segment.
    std::string LastPrefabSpawned;
    /// The list the newest segment was drawn from (nullptr while none).
    const TemplateList* lastListUsed = nullptr;
    Medal medalAchieved = Medal::None;

    static void Describe(engine::Schema<EndlessModeManager>& s);

    /// Publishes itself (also as the CurrentRun) and builds the first segments of the chain.
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Death(): one death ends the run.
    void RiderDied() override;
    /// Adds 1 to CoinsCollected.
    void CoinTaken() override;
    /// Nothing: an endless run has no finish line.
    void RunFinished() override;
    bool Finished() const override { return false; }
    /// The pogo taken before the first frame.
    engine::Object* Rider() const override;

    /// Ends the run: saves it, then opens the run-end screen. Called once, by the rider's death.
    void Death();
    /// Score step of the frame.
    void SetCurrentScore();
    /// "Highscore!" once per run, when the score passes the stored best.
    void NotifyIfHighscore();
    /// Coins step of the frame: CoinsCollected + CurrentScore / 300.
    void SetCurrentCoinsGained();

    /// Adds one segment at the end of the chain, dropping the oldest beyond the cap.
    void AddObstacle();
    /// Draws, places and returns a new segment (nullptr when no list holds a template).
    EndlessObstacle* SpawnObstacle();
    /// Gives the segment's parts their main and secondary materials.
    void ColorObstacle(EndlessObstacle& obstacle);
    /// The list for the next segment at `score`, with one roll of 0..99 drawn here.
    const TemplateList& GambleObstacleListBasedOnScore(int score);
    /// The same with the roll `r` (0..99) given.
    const TemplateList& GambleObstacleListBasedOnScore(int score, int r);
    /// A list drawn evenly from stages 1 to `type`.
    const TemplateList& GetRandomObstacleList(int type);
    /// Adds a segment when the newest one is less than 75 units ahead of the rider.
    void ObstaclesLoop();

    /// Inserts `amount` into the stored top three, pushing lower entries down.
    static void SaveScore(int amount);

private:
    void SaveStats();
    void SetMedalAchieved();
    void FinishCanvas();
    const TemplateList* FirstNonEmptyList() const;

    bool loggedNoCandidate_ = false;
    bool loggedEmptyList_ = false;
    bool loggedMaterials_ = false;
};

}  // namespace game
