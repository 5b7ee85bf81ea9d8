// The shipped endless scene: its lists satisfy the draw rules, every segment is authored entry to exit
// with coins, and a rider carried along the track keeps the chain at its cap until the run ends.


#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/CoinCollectable.h"
#include "tests/game/endless/EndlessWorld.h"

namespace endlesstest {
namespace {

// Checks the shipped endless scene in three ways: its lists and palette, the shape of its
// segments, and the running chain with a rider. The fixture builds a fresh world for each test and
// loads the scene, after which M() reaches the manager through its static Instance, so M() must
// not be used before the load. Segments are examined by spawning them from the manager's lists,
// well away from the live chain. Two tests move the rider by hand, one with gravity off to
// exercise chain and score, the other under real physics to test the ground.
class ShippedEndless : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<test::GameWorld>();
        // This has to come before the load: with 24 finished levels the endless mode sends the
        // player back to the menu.
        game::GameDataTarvo::SetLevelsFinished(25);
        world->Load("EndlessMode");
    }
    game::EndlessModeManager& M() { return *game::EndlessModeManager::Instance; }
    std::unique_ptr<test::GameWorld> world;
};

// Adds nothing to the fixture; it gives the slower physics test a suite name of its own, so it can
// be filtered separately.
class ShippedEndlessPhysics : public ShippedEndless {};

TEST_F(ShippedEndless, ListsAndPaletteSatisfyTheDrawRules) {
    using List = game::EndlessModeManager::TemplateList;
    for (const List* l : {&M().stage1Parts, &M().stage2Parts, &M().stage3Parts, &M().stage4Parts, &M().stage5Parts}) {
        std::set<std::string> names;
        for (const auto& t : *l) names.insert(t->name());
        EXPECT_GE(names.size(), 4u);
        // A set drops duplicates, so equal sizes mean that no name occurs twice. A repeated
        // template would be drawn more often and could defeat the rule against spawning the same
        // one twice in a row.
        EXPECT_EQ(names.size(), l->size()) << "a stage list repeats a template";
    }
    EXPECT_GE(M().powerUps.size(), 3u);
    std::set<const engine::Material*> palette;
    for (const auto& m : M().materials) palette.insert(m.ptr);
    // The palette is counted by material address, so a material listed twice counts once.
    EXPECT_GE(palette.size(), 4u);
    EXPECT_EQ(M().maxObstaclesAtOnce, 8);
    EXPECT_EQ(M().obstacleStack.size(), 8u);
}

TEST_F(ShippedEndless, EverySegmentRunsFromItsOriginToItsEndPointWithCoins) {
    using List = game::EndlessModeManager::TemplateList;
    for (const List* l : {&M().stage1Parts, &M().stage2Parts, &M().stage3Parts, &M().stage4Parts, &M().stage5Parts, &M().powerUps}) {
        for (const auto& t : *l) {
            engine::Object* o = world->engine().Spawn(*t, {0, -200, 0}, engine::Quat(1, 0, 0, 0));
            auto* seg = o->Get<game::EndlessObstacle>();
            ASSERT_NE(seg, nullptr) << t->name();
            ASSERT_TRUE(seg->EndPoint) << t->name();
            // Taken relative to the spawned origin, because the next segment is placed at this end
            // point. A height other than 0 would add up along the chain.
            const engine::Vec3 end = seg->EndPoint->transform().position() - o->transform().position();
            EXPECT_GE(end.x, 15.0f) << t->name();
            EXPECT_NEAR(end.y, 0.0f, 1e-4f) << t->name() << ": the track stays level from one segment to the next";
            EXPECT_FALSE(seg->mainMeshRenderers.empty()) << t->name();
            EXPECT_FALSE(seg->secondaryMeshRenderers.empty()) << t->name();
            EXPECT_GE(o->GetAllInChildren<game::CoinCollectable>().size(), 2u) << t->name();
            // Removed at once, since the next template is spawned at the very same place.
            world->engine().DestroyImmediate(*o);
        }
    }
}

TEST_F(ShippedEndless, CarriedRiderKeepsTheChainAtItsCapAndEndsTheRun) {
    // Without gravity the rider stays on the path set by hand instead of falling between frames.
    world->runtime().physics().SetGravity({0, 0});
    world->Frames(1, kStep);
    game::PogoController& pogo = *game::PogoSpawner::Instance->SelectedPogoController;
    const engine::Vec3 start = pogo.transform().position();
    // Segments made: each spawn replaces the newest one (addresses of destroyed ones are reused, so
    // counting distinct objects would undercount).
    int made = 0;
    engine::Ref<game::EndlessObstacle> newest = M().LastObstacleSpawned;
    for (int i = 1; i <= 3000; ++i) {
        // The position is computed from the start and not added up, so physics cannot make it
        // drift. Half a unit a frame gives 1,500 units after 3,000 frames.
        pogo.object().transform().SetPosition(start + engine::Vec3(0.5f * static_cast<float>(i), 6, 0));
        world->Frames(1, kStep);
        ASSERT_LE(M().obstacleStack.size(), 8u);
        if (M().LastObstacleSpawned.Get() != newest.Get()) {
            ++made;
            newest = M().LastObstacleSpawned;
        }
        // The newest segment's origin must stay well ahead, so the rider never catches up with the
        // end of the track.
        ASSERT_GE(M().LastObstacleSpawned->transform().position().x - pogo.transform().position().x, 40.0f) << "frame " << i;
    }
    EXPECT_EQ(M().obstacleStack.size(), 8u);
    // 1,500 / 35 is about 42.9, hence at least 42 whole segments.
    EXPECT_GE(made, 42) << "about 1,500 units of track in segments of at most ~35 units";
    // Counts live objects by tag, which shows that segments dropped from the stack were also
    // destroyed and not just forgotten.
    EXPECT_EQ(world->engine().FindAllWithTag("EndlessSegment").size(), 8u);
    EXPECT_FALSE(M().startHouse) << "pushed out by the first segment added in play";
    // Leaves ten units of slack below the 1,500 travelled.
    EXPECT_GE(M().CurrentScore, 1490);
    pogo.Die();
    world->Frames(1, kStep);
    engine::Object* screen = world->engine().FindWithTag("FinishScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Get<game::FinishCanvas>()->levelTxt->text, "ENDLESS");
    EXPECT_EQ(screen->FindChild("Panel/NextButton"), nullptr);
    // No record was stored beforehand, so this first run becomes gold whatever its score.
    EXPECT_EQ(game::GameDataTarvo::EndlessModeGold(), M().CurrentScore);
    // The endless mode keeps its runs and their distance beside the top three.
    EXPECT_EQ(game::GameDataTarvo::EndlessStats(), (engine::KeyValueStore::EndlessStats{1, double(M().CurrentScore)}));
}

}  // namespace
}  // namespace endlesstest

namespace endlesstest {
namespace {

// Under real physics, the untouched rider set down at the entry of every segment keeps hopping there
// without dying or falling through: the ground is solid where the track begins.
TEST_F(ShippedEndlessPhysics, EverySegmentEntryCarriesTheHoppingRider) {
    using List = game::EndlessModeManager::TemplateList;
    game::PogoController& pogo = *game::PogoSpawner::Instance->SelectedPogoController;
    auto* body = pogo.Get<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    // Segments are set 200 units apart, starting at x 5200, and 300 units below the start height,
    // so that the rider meets the segment under test and not the chain.
    float x = 5000;
    for (const List* l : {&M().stage1Parts, &M().stage2Parts, &M().stage3Parts, &M().stage4Parts, &M().stage5Parts, &M().powerUps}) {
        for (const auto& t : *l) {
            x += 200;
            const engine::Vec3 entry(x, -300, 0);
            engine::Object* o = world->engine().Spawn(*t, entry, engine::Quat(1, 0, 0, 0));
            // Upright, a little inside the entry and above the ground, so the rider drops onto the
            // segment's first stretch.
            pogo.object().transform().SetPositionAndRotation(entry + engine::Vec3(2.5f, 1.8f, 0), engine::Quat(1, 0, 0, 0));
            // The same rider is reused for the whole loop; speed or spin left from the previous
            // segment would otherwise carry into this one.
            body->velocity = {0, 0};
            body->angularVelocity = 0;
            world->Seconds(3, kStep);
            // Nothing here revives the rider, so after one death the later segments fail as well;
            // the first name reported is the one to look at.
            EXPECT_FALSE(pogo.isDead) << t->name();
            // Half a unit of tolerance below the entry height; anything lower means the rider fell
            // through or off.
            EXPECT_GT(pogo.transform().position().y, entry.y - 0.5f) << t->name();
            world->engine().DestroyImmediate(*o);
        }
    }
}

}  // namespace
}  // namespace endlesstest
