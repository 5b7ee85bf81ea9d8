// The timed and random utilities: removing an animator or an object after a delay, destruction by
// chance, spawning on disable, and a random initial shift.

#include <algorithm>

#include "engine/anim/Animator.h"
#include "game/scenery/DestroyAnimatorAfter.h"
#include "game/scenery/DestroySelfAfter.h"
#include "game/scenery/DestroySelfChance.h"
#include "game/scenery/InitialPositionOffset.h"
#include "game/scenery/SpawnOnDisable.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace scenerytest {
namespace {

// Divides the test delays evenly: 0.25, 1 and 2.5 s are 8, 32 and 80 frames, so "one frame before"
// is exact.
constexpr float kDt = 1.0f / 32;

class UtilitiesTest : public SceneryWorld {
protected:
    const engine::Template& Tmpl(const char* name) { return *E().sceneSource()->FindTemplate(name); }
    size_t Markers() { return E().FindAllWithTag("Marker").size(); }
};

// --- Delays ----------------------------------------------------------------------------------------

struct DelayCase {
    const char* name;
    float seconds;
};

class DelayTest : public UtilitiesTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTest, AnimatorGoesAfterTheDelayAndThePoseStays) {
    const float s = GetParam().seconds;
    // Built from the template without going live, so the delay is in place before Live starts the
    // component.
    engine::Object& o = Tmpl("Slider").Build(E(), nullptr);
    o.Get<game::DestroyAnimatorAfter>()->seconds = s;
    Live(o);
    engine::Ref<engine::Animator> animator = o.Get<engine::Animator>();
    engine::Ref<game::DestroyAnimatorAfter> self = o.Get<game::DestroyAnimatorAfter>();
    Frames(1, kDt);  // the first frame: the delay counts from here
    // With a delay of 0 the removal is due within the first frame already, so there is no frame
    // before it to check.
    if (s > 0) {
        Seconds(s - kDt, kDt);
        EXPECT_TRUE(animator) << "still there just before the delay";
        Frames(1, kDt);
    }
    EXPECT_FALSE(animator) << "gone by the end of the frame the delay ends in";
    EXPECT_FALSE(self) << "the utility removes itself too";
    ASSERT_TRUE(o.IsAlive());
    // The slide lasts 0.5 s; the animator was set to reset on disable, yet the pose it reached stays.
    const float expectedX = std::min(s, 0.5f) / 0.5f * 3;
    // A quarter of a second reaches half the slide, x = 1.5; delays of 1 and 2.5 s are capped at
    // the full 3, and 0 leaves x at 0.
    EXPECT_NEAR(o.transform().localPosition().x, expectedX, 0.01f);
    const float x = o.transform().localPosition().x;
    Seconds(1, kDt);
    EXPECT_EQ(o.transform().localPosition().x, x);
}

TEST_P(DelayTest, ObjectAndChildrenGoAfterTheDelay) {
    const float s = GetParam().seconds;
    engine::Object& o = Build("Debris");
    engine::Ref<engine::Object> child = &Build("Piece", {1, 0, 0}, &o);
    o.Add<game::DestroySelfAfter>().seconds = s;
    engine::Ref<engine::Object> ref = &Live(o);
    Frames(1, kDt);
    if (s > 0) {
        Seconds(s - kDt, kDt);
        EXPECT_TRUE(ref) << "still there just before the delay";
        Frames(1, kDt);
    }
    EXPECT_FALSE(ref) << "destroyed within the frame the delay ends in";
    EXPECT_FALSE(child);
}

INSTANTIATE_TEST_SUITE_P(Delays, DelayTest,
                         ::testing::Values(DelayCase{"Zero", 0}, DelayCase{"Quarter", 0.25f}, DelayCase{"One", 1},
                                           DelayCase{"TwoAndAHalf", 2.5f}),
                         Named{});

TEST_F(UtilitiesTest, DelaysStandStillWhileThePauseLasts) {
    engine::Object& o = Build("Debris");
    o.Add<game::DestroySelfAfter>().seconds = 1;
    engine::Ref<engine::Object> ref = &Live(o);
    Frames(1, kDt);
    E().time.timeScale = 0;
    // These 160 frames pass at time scale 0. A delay measured in real time would end five times
    // over, so the object surviving shows that scaled time counts.
    Seconds(5, kDt);
    EXPECT_TRUE(ref);
    E().time.timeScale = 1;
    Seconds(1.1f, kDt);
    EXPECT_FALSE(ref);
}

// --- DestroySelfChance -----------------------------------------------------------------------------

class ChanceTest : public UtilitiesTest {
protected:
    /// Creates an object with the given chance; true when it was destroyed by the end of a frame.
    bool Destroyed(int chance) {
        engine::Object& o = Build("Bush");
        o.Add<game::DestroySelfChance>().chance = chance;
        engine::Ref<engine::Object> ref = &Live(o);
        Frames(1);
        return !ref;
    }
    /// A seed whose first draw in [0, 100) is `r`.
    uint64_t SeedDrawing(int r) {
        // Tries seeds upwards until one fits. A match is the only way out, so r has to lie in 0 to
        // 99. Each try uses up the first draw, so the caller has to seed again with the result.
        for (uint64_t seed = 1;; ++seed) {
            E().random.Seed(seed);
            if (E().random.Range(0, 100) == r) return seed;
        }
    }
};

struct ChanceCase {
    const char* name;
    int chance;
    int draw;  // the random number drawn
    bool destroyed;
};

class ChanceRuleTest : public ChanceTest, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(ChanceRuleTest, DestroysWhenTheDrawIsAtMostTheChance) {
    const ChanceCase& c = GetParam();
    // Seeding again puts the wanted number back at the front. The component has to make the next
    // draw, so nothing may use the generator in between.
    E().random.Seed(SeedDrawing(c.draw));
    EXPECT_EQ(Destroyed(c.chance), c.destroyed);
}

// The two cases around 50 fix the rule as draw <= chance: 50 destroys, 51 does not. Zero is an
// exception, since by that rule a draw of 0 would destroy at chance 0.
INSTANTIATE_TEST_SUITE_P(Rule, ChanceRuleTest,
                         ::testing::Values(ChanceCase{"DrawEqualsChance", 50, 50, true},
                                           ChanceCase{"DrawJustAbove", 50, 51, false},
                                           ChanceCase{"DrawZeroWithChanceOne", 1, 0, true},
                                           ChanceCase{"DrawTwoWithChanceOne", 1, 2, false},
                                           ChanceCase{"ChanceZeroNeverDraws", 0, 0, false},
                                           ChanceCase{"NinetyNineTakesTheTopDraw", 99, 99, true}),
                         Named{});

TEST_F(ChanceTest, ZeroKeepsEveryObjectAndHundredDestroysEvery) {
    int kept = 0, destroyed = 0;
    for (int i = 0; i < 100; ++i) {
        kept += !Destroyed(0);
        destroyed += Destroyed(100);
    }
    EXPECT_EQ(kept, 100);
    EXPECT_EQ(destroyed, 100);
}

TEST_F(ChanceTest, ChanceZeroDrawsNothing) {
    E().random.Seed(7);
    const int expected = E().random.Range(0, 1000);
    E().random.Seed(7);
    // Only the effect on the generator matters here, not the result: after the same seed, the next
    // draw has to be the first one again.
    Destroyed(0);
    EXPECT_EQ(E().random.Range(0, 1000), expected) << "the generator is untouched, so replays stay aligned";
}

TEST_F(ChanceTest, OutOfRangeChanceIsReported) {
    EXPECT_TRUE(Destroyed(150));
    EXPECT_TRUE(world->Logged("Bush: DestroySelfChance.chance is 150, expected 0 to 100"));
    EXPECT_FALSE(Destroyed(-3));
}

// --- SpawnOnDisable --------------------------------------------------------------------------------

class SpawnOnDisableTest : public UtilitiesTest {
protected:
    game::SpawnOnDisable& Make(engine::Vec3 position, bool withPrefab = true, engine::Object* parent = nullptr) {
        engine::Object& o = Build("Crate", position, parent);
        auto& s = o.Add<game::SpawnOnDisable>();
        if (withPrefab) s.prefabToSpawn = &Tmpl("Marker");
        Live(o);
        return s;
    }
};

TEST_F(SpawnOnDisableTest, SpawnsOnceForEachSwitchOff) {
    game::SpawnOnDisable& s = Make({4, 2, 0});
    engine::Object& o = s.object();
    Frames(1);
    EXPECT_EQ(Markers(), 0u);
    o.SetActive(false);
    EXPECT_EQ(Markers(), 1u) << "deactivated";
    // Switched on again so that destroying the crate disables a running component, which is the
    // second switch-off the test counts.
    o.SetActive(true);
    Frames(1);
    EXPECT_EQ(Markers(), 1u) << "reactivating spawns nothing";
    E().Destroy(o);
    Frames(1);
    EXPECT_EQ(Markers(), 2u) << "destroyed";
    for (engine::Object* m : E().FindAllWithTag("Marker")) {
        EXPECT_EQ(m->transform().position(), engine::Vec3(4, 2, 0));
        EXPECT_NEAR(m->transform().eulerAngles().z, 30, 1e-3) << "the template's own rotation";
        EXPECT_EQ(m->parent(), nullptr);
    }
}

TEST_F(SpawnOnDisableTest, DisablingTheComponentAlsoSpawnsAtTheWorldPosition) {
    engine::Object& parent = Live(Build("Shelf", {10, 0, 0}));
    parent.transform().SetLocalScale({2, 2, 1});
    game::SpawnOnDisable& s = Make({1, 1, 0}, true, &parent);
    s.SetEnabled(false);
    ASSERT_EQ(Markers(), 1u);
    // The parent scales by 2 from x = 10, so local (1, 1) is 10 + 2 * 1 = 12 and 2 * 1 = 2 in the
    // world. Spawning at the local position would give (1, 1, 0).
    EXPECT_EQ(E().FindWithTag("Marker")->transform().position(), engine::Vec3(12, 2, 0));
    s.SetEnabled(false);
    EXPECT_EQ(Markers(), 1u) << "already disabled";
    parent.SetActive(false);
    EXPECT_EQ(Markers(), 1u) << "a disabled component is not disabled again";
}

TEST_F(SpawnOnDisableTest, LeavingTheSceneSpawnsNothingIntoTheNextOne) {
    world->Load("Yard");
    ASSERT_EQ(Markers(), 0u);
    ASSERT_TRUE(E().LoadScene("Empty"));
    Frames(1);
    // Proves that the switch took place; otherwise zero markers could just mean that the old scene
    // was still running.
    EXPECT_EQ(E().activeSceneName(), "Empty");
    EXPECT_EQ(Markers(), 0u);
}

TEST_F(SpawnOnDisableTest, WithoutATemplateNothingIsSpawned) {
    game::SpawnOnDisable& s = Make({0, 0, 0}, false);
    // Counted with the crate already made, so one fewer at the end means the crate went and
    // neither switching it off nor destroying it added anything.
    const size_t before = E().objectCount();
    s.object().SetActive(false);
    E().Destroy(s.object());
    Frames(1);
    EXPECT_EQ(E().objectCount(), before - 1);
}

// --- InitialPositionOffset -------------------------------------------------------------------------

struct OffsetCase {
    const char* name;
    // x is the upper limit of a shift that starts at -5, y the limit in both directions, and z has
    // no effect.
    engine::Vec3 maxValues;
};

class OffsetTest : public UtilitiesTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetTest, ShiftsWithinMinusFiveToMaxXAndSymmetricY) {
    const engine::Vec3 max = GetParam().maxValues;
    const engine::Vec3 placed{20, -3, 7};
    float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
    for (int i = 0; i < 300; ++i) {
        engine::Object& o = Build("Rock", placed);
        o.Add<game::InitialPositionOffset>().maxValues = max;
        Live(o);
        // Read straight after Live, with no frame in between: the shift has to be done by then.
        const engine::Vec3 d = o.transform().localPosition() - placed;
        EXPECT_EQ(d.z, 0);
        lowX = std::min(lowX, d.x);
        highX = std::max(highX, d.x);
        lowY = std::min(lowY, d.y);
        highY = std::max(highY, d.y);
    }
    EXPECT_GE(lowX, -5);
    EXPECT_LE(highX, max.x);
    // The checks above hold the limits; these ask that 300 rocks get near them. If x is drawn
    // evenly, "Wide" spreads it over 8 units, so about 7 rocks should fall within 0.2 of each end.
    EXPECT_LT(lowX, -4.8f) << "reaches down to -5";
    EXPECT_GT(highX, max.x - 0.2f) << "and up to maxValues.x";
    EXPECT_GE(lowY, -max.y);
    EXPECT_LE(highY, max.y);
    // With max.y at 0 there is no spread to test and the shift has to be exactly 0; for "Wide" the
    // extremes must pass -1.8 and 1.8.
    if (max.y > 0) {
        EXPECT_LT(lowY, -0.9f * max.y);
        EXPECT_GT(highY, 0.9f * max.y);
    } else {
        EXPECT_EQ(lowY, 0);
        EXPECT_EQ(highY, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, OffsetTest,
                         ::testing::Values(OffsetCase{"ZeroStillShiftsX", {0, 0, 0}},
                                           OffsetCase{"Wide", {3, 2, 0}},
                                           OffsetCase{"ZIgnored", {1, 0.5f, 40}},
                                           OffsetCase{"NarrowBelowZero", {-4, 1, 0}}),
                         Named{});

// Runs once, outside the parameter sets, so GetParam must not be called here.
TEST_F(OffsetTest, ShiftIsLocalUnderAScaledParent) {
    engine::Object& parent = Live(Build("Cluster", {100, 0, 0}));
    parent.transform().SetLocalScale({2, 2, 1});
    engine::Object& o = Build("Rock", {1, 1, 0}, &parent);
    o.Add<game::InitialPositionOffset>().maxValues = {0, 0, 0};
    Live(o);
    // The random shift is read back from the local position. With -2 the rock is at local -1 and
    // world 100 + 2 * -1 = 98; a shift applied in world space would give 100.
    const float dx = o.transform().localPosition().x - 1;
    EXPECT_EQ(o.transform().localPosition().y, 1);
    EXPECT_NEAR(o.transform().position().x, 100 + 2 * (1 + dx), 1e-4);
}

}  // namespace
}  // namespace scenerytest
