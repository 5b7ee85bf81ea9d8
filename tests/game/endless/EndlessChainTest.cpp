// The segment chain: the score-dependent draw, no repeats, colouring, the cap and the 75-unit rule.

#include <algorithm>
#include <set>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "tests/game/endless/EndlessWorld.h"

namespace endlesstest {
namespace {

using game::EndlessModeManager;
using List = EndlessModeManager::TemplateList;

enum Which { S1 = 1, S2, S3, S4, S5, PU, NONE };

const List* ListOf(EndlessModeManager& m, Which w) {
    switch (w) {
        case S1: return &m.stage1Parts;
        case S2: return &m.stage2Parts;
        case S3: return &m.stage3Parts;
        case S4: return &m.stage4Parts;
        case S5: return &m.stage5Parts;
        case PU: return &m.powerUps;
        default: return nullptr;
    }
}

class ChainTest : public EndlessWorld {};

TEST_F(ChainTest, DrawTableAtItsBandEdges) {
    Load();
    struct Case {
        int score, roll;
        Which last;                // list used before this draw
        std::set<Which> allowed;   // the lists the draw may give
    };
    const Case cases[] = {
        {800, 99, S1, {S1}},   {800, 9, S1, {S1}},   {800, 8, S1, {PU}},    {800, 0, NONE, {S1}},
        {801, 65, S1, {S1}},   {801, 66, S1, {S2}},  {1200, 66, S1, {S2}},  {1201, 50, S1, {S1}},
        {1201, 51, S1, {S2}},  {2200, 51, S1, {S2}}, {2201, 25, S1, {S1}},  {2201, 26, S1, {S2}},
        {3200, 26, S1, {S2}},  {3201, 65, S1, {S1, S2}}, {3201, 66, S1, {S3}}, {3601, 51, S1, {S3}},
        {4601, 25, S1, {S1, S2}}, {4601, 26, S1, {S3}}, {5600, 26, S1, {S3}}, {5601, 65, S1, {S1, S2, S3}},
        {5601, 66, S1, {S4}},  {7001, 26, S1, {S4}}, {8000, 25, S1, {S1, S2, S3}}, {8001, 65, S1, {S1, S2, S3, S4}},
        {8001, 66, S1, {S5}},  {9401, 25, S1, {S1, S2, S3, S4}}, {10400, 25, S1, {S1, S2, S3, S4}},
        {10400, 26, S1, {S5}}, {10401, 20, S1, {S1, S2, S3, S4}}, {10401, 21, S1, {S5}},
        // power-up refusals: right after a power-up, or before any list was used; the band rule then uses the same roll
        {10401, 8, PU, {S1, S2, S3, S4}}, {801, 8, PU, {S1}}, {10401, 8, S5, {PU}}, {10401, 0, NONE, {S1, S2, S3, S4}},
    };
    for (const Case& c : cases) {
        std::set<Which> seen;
        for (int i = 0; i < 40; ++i) {  // the lower branch of the high bands draws its stage at random
            M().lastListUsed = ListOf(M(), c.last);
            const List* got = &M().GambleObstacleListBasedOnScore(c.score, c.roll);
            Which w = NONE;
            for (Which k : {S1, S2, S3, S4, S5, PU})
                if (ListOf(M(), k) == got) w = k;
            seen.insert(w);
        }
        EXPECT_EQ(seen, c.allowed) << "score " << c.score << " roll " << c.roll;
    }
}

TEST_F(ChainTest, RandomLowerStagesAreEvenAndBounded) {
    Load();
    for (int type : {2, 3, 4}) {
        std::vector<int> counts(6, 0);
        for (int i = 0; i < 4000; ++i) {
            const List* got = &M().GetRandomObstacleList(type);
            for (int k = 1; k <= 5; ++k)
                if (got == ListOf(M(), static_cast<Which>(k))) ++counts[k];
        }
        for (int k = 1; k <= 5; ++k) {
            if (k <= type) EXPECT_NEAR(counts[k], 4000 / type, 4000 / type / 5) << "type " << type << " stage " << k;
            else EXPECT_EQ(counts[k], 0) << "type " << type << " stage " << k;
        }
    }
}

TEST_F(ChainTest, CreationFillsTheChainFromStageOneWithNoRepeats) {
    Load();
    ASSERT_EQ(M().obstacleStack.size(), 5u);
    EXPECT_EQ(M().obstacleStack.front().Get(), M().startHouse.Get());
    EXPECT_EQ(M().LastObstacleSpawned.Get(), M().obstacleStack.back().Get());
    EXPECT_EQ(E().FindAllWithTag("Segment").size(), 4u);
    // The first segment is never a power-up; the rest come from stage 1 or the power-ups; each one sits at
    // its predecessor's end point.
    EXPECT_NE(M().obstacleStack[1]->object().name().rfind("S1", 0), std::string::npos);
    for (size_t i = 1; i < M().obstacleStack.size(); ++i) {
        const std::string& name = M().obstacleStack[i]->object().name();
        EXPECT_TRUE(name.rfind("S1", 0) == 0 || name == "P1") << name;
        EXPECT_NEAR(M().obstacleStack[i]->transform().position().x, 10.0f * static_cast<float>(i), 1e-4f);
    }
}

TEST_F(ChainTest, NeverTheSameTemplateTwiceInARowAlsoAcrossLists) {
    Load();
    // Far along, every list is in play; consecutive names never match and power-ups never follow power-ups.
    M().CurrentScore = 20000;
    std::string last = M().LastPrefabSpawned;
    const List* lastList = M().lastListUsed;
    for (int i = 0; i < 300; ++i) {
        M().AddObstacle();
        EXPECT_NE(M().LastPrefabSpawned, last);
        EXPECT_FALSE(lastList == &M().powerUps && M().lastListUsed == &M().powerUps);
        last = M().LastPrefabSpawned;
        lastList = M().lastListUsed;
    }
    // A template listed in every stage is excluded after it was spawned from any of them.
    const engine::TemplateRef shared = M().stage1Parts[0];
    for (List* l : {&M().stage1Parts, &M().stage2Parts, &M().stage3Parts, &M().stage4Parts, &M().stage5Parts}) (*l)[0] = shared;
    for (int i = 0; i < 100; ++i) {
        M().LastPrefabSpawned = shared->name();
        M().lastListUsed = &M().powerUps;  // no power-up this time
        M().AddObstacle();
        EXPECT_NE(M().LastPrefabSpawned, shared->name());
    }
}

TEST_F(ChainTest, AnEmptyDrawFallsBackToTheWholeListAndLogsOnce) {
    Load();
    M().stage1Parts.resize(1);  // only S1a left
    const std::string only = M().stage1Parts[0]->name();
    for (int i = 0; i < 3; ++i) {
        M().LastPrefabSpawned = only;
        M().lastListUsed = &M().powerUps;
        M().AddObstacle();
        EXPECT_EQ(M().LastPrefabSpawned, only);
    }
    EXPECT_EQ(std::count_if(world->log().begin(), world->log().end(),
                            [](const std::string& l) { return l.find("drawing from the whole list") != std::string::npos; }),
              1);
}

TEST_F(ChainTest, TwoMaterialsAlternateMainAndTheOtherIsSecondary) {
    Load();
    const engine::Material* previous = nullptr;
    for (int i = 0; i < 12; ++i) {
        if (i > 0) M().AddObstacle();
        game::EndlessObstacle& seg = *M().LastObstacleSpawned;
        ASSERT_EQ(seg.mainMeshRenderers.size(), 1u);  // the inactive marked part is not collected
        ASSERT_EQ(seg.secondaryMeshRenderers.size(), 1u);
        const engine::Material* main = seg.mainMeshRenderers[0]->sharedMaterial();
        const engine::Material* secondary = seg.secondaryMeshRenderers[0]->sharedMaterial();
        ASSERT_TRUE(main && secondary);
        EXPECT_TRUE(main->name == "Red" || main->name == "Blue") << main->name;
        EXPECT_NE(main, secondary);
        EXPECT_TRUE(secondary->name == "Red" || secondary->name == "Blue") << secondary->name;
        if (previous) {
            EXPECT_NE(main, previous) << "segment " << i;
        }
        EXPECT_EQ(M().LastMainMaterialUsed, main);
        EXPECT_EQ(seg.object().FindChild("Hidden")->Get<engine::MeshRenderer>()->sharedMaterial()->name, "Plain");
        previous = main;
    }
    // The start house keeps its own look.
    EXPECT_EQ(M().startHouse->mainMeshRenderers.at(0)->sharedMaterial()->name, "Plain");
}

TEST_F(ChainTest, SpawnsBelowSeventyFiveUnitsAheadAndDropsTheOldest) {
    Load();
    const float newest = M().LastObstacleSpawned->transform().position().x;  // 40
    MoveTo({newest - 100, 1, 0});                                             // far behind: the chain rests
    MoveTo({newest - 75.0f, 1, 0});                                           // exactly 75 ahead: nothing
    EXPECT_EQ(M().obstacleStack.size(), 5u);
    EXPECT_TRUE(M().startHouse);
    MoveTo({newest - 74.99f, 1, 0});
    EXPECT_EQ(M().obstacleStack.size(), 5u);
    EXPECT_FALSE(M().startHouse) << "the first segment added in play pushes out the start house";
    EXPECT_NEAR(M().LastObstacleSpawned->transform().position().x, newest + 10, 1e-4f);
    // One per frame at most, oldest first, the live count stays at the cap.
    game::EndlessObstacle* second = M().obstacleStack[0].Get();
    MoveTo({newest + 100, 1, 0});
    EXPECT_EQ(M().obstacleStack.size(), 5u);
    EXPECT_NEAR(M().LastObstacleSpawned->transform().position().x, newest + 20, 1e-4f);
    EXPECT_NE(M().obstacleStack[0].Get(), second);
    Frames(30);
    EXPECT_EQ(E().FindAllWithTag("Segment").size(), 5u);
    EXPECT_NEAR(M().LastObstacleSpawned->transform().position().x, newest + 180, 1e-4f);  // one a frame until 75 ahead: 220 - 140 = 80
}

TEST_F(ChainTest, EndPointFromDataWinsOverTheNamedChild) {
    Load();
    const engine::Template* t = E().sceneSource()->FindTemplate("EndSet");
    ASSERT_NE(t, nullptr);
    engine::Object* o = E().Spawn(*t, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(o->Get<game::EndlessObstacle>()->EndPoint->name(), "Exit");
    EXPECT_EQ(M().startHouse->EndPoint->name(), "END_POINT");
}

}  // namespace
}  // namespace endlesstest
