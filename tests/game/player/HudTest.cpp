// The fuel bar, the notification bubble and timed notices.

#include <SDL2/SDL.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Text.h"
#include "game/player/BoostFuelBar.h"
#include "tests/game/player/PlayerWorld.h"

namespace playertest {
namespace {

// Reads the bubble of the current scene on each call, so it stays right when a test loads a scene
// again.
class HudTest : public PlayerWorld {
protected:
    const std::string& BubbleText() { return Bubble().textMesh->text; }
    engine::Vec3 BubblePos() { return Bubble().transform().position(); }
};

struct BarCase {
    const char* name;
    float fuel;
    float dt;
    float height;  // the bar's vertical scale after one frame, from a full height of 2
};

class FuelBarTest : public HudTest, public ::testing::WithParamInterface<BarCase> {};

// The bar goes from its height towards 2 x fuel / 100, by a share of 10 x frame time that is
// capped at 1.
TEST_P(FuelBarTest, HeightMovesTowardsTheFuelsShare) {
    const BarCase& c = GetParam();
    Load("Space");
    Frames(1);
    engine::Object& bar = *E().Find("FuelBar");
    EXPECT_EQ(bar.Get<game::BoostFuelBar>()->pogoController.Get(), &Pogo()) << "the spawned pogo when none is set";
    EXPECT_EQ(bar.Get<game::BoostFuelBar>()->fuelBarFullHeight, 2);
    // Set directly and kept for the measured frame, because no refill starts within the first
    // second.
    Pogo().boostCurrentFuel = c.fuel;
    Frames(1, c.dt);
    EXPECT_NEAR(bar.transform().localScale().y, c.height, 1e-4);
    EXPECT_EQ(bar.transform().localScale().x, 0.3f);
    EXPECT_EQ(bar.transform().localScale().z, 1);
}

// With 25 fuel the target is 0.5; a frame of 0.05 s covers half of the way from 2, which gives
// 1.25. At 0.2 s the share would be 2, and the cap keeps the bar from overshooting 1.
INSTANTIATE_TEST_SUITE_P(Fuel, FuelBarTest,
                         ::testing::Values(BarCase{"HalfInOneLongFrame", 50, 0.1f, 1},
                                           BarCase{"LongerFramesClamp", 50, 0.2f, 1},
                                           BarCase{"HalfAtSixtyFps", 50, 1.0f / 60, 2 - 1.0f / 6},
                                           BarCase{"QuarterHalfWay", 25, 0.05f, 1.25f},
                                           BarCase{"Empty", 0, 0.1f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, BubbleFollowsTheRiderAndIsEmptyWhileItIsDead) {
    Load("Space");
    Frames(2);
    EXPECT_EQ(BubblePos(), PogoObject().transform().position() + engine::Vec3(1, 2, 0));
    MovePogo({4, -2, 0});
    Frames(2);
    // The bubble sits at the rider's position plus (1, 2, 0), so (4, -2) gives (5, 0).
    EXPECT_NEAR(glm::length(BubblePos() - engine::Vec3(5, 0, 0)), 0, 1e-5);
    Bubble().Notify("Flip!");
    Frames(1);
    EXPECT_EQ(BubbleText(), "Flip!");

    Pogo().Die();
    Frames(1);
    EXPECT_EQ(BubbleText(), "");
    // Kept to show that the bubble stays where it was during the death instead of going along with
    // anything.
    const engine::Vec3 still = BubblePos();
    Bubble().Notify("Checkpoint!");
    Frames(1);
    EXPECT_EQ(BubbleText(), "") << "a notice during death is wiped at the next frame";
    EXPECT_EQ(BubblePos(), still);

    while (Pogo().isDead) Frames(1);
    Frames(1);
    // The rider is back at the origin, so only the offset is left.
    EXPECT_NEAR(glm::length(BubblePos() - engine::Vec3(1, 2, 0)), 0, 1e-5) << "jumps to the respawned rider";
}

TEST_F(HudTest, EachNoticeReplacesTheTextAndRestartsAnimationAndBurst) {
    Load("Space");
    Frames(2);
    engine::Animator& anim = *Bubble().animator;
    engine::Object& burstObj = *E().Find("NoticeBurst");
    engine::ParticleEmitter& burst = *burstObj.Get<engine::ParticleEmitter>();
    Bubble().Notify("Flip!");
    EXPECT_TRUE(anim.IsInState("Notification"));
    EXPECT_EQ(burstObj.transform().position(), BubblePos()) << "the burst goes where the bubble is";
    Frames(30);
    EXPECT_GT(anim.NormalizedTime(), 0.3f);
    // Particles of the first burst may still be alive, so only the increase is checked below. No
    // frame runs in between, so none can expire.
    const int live = burst.particleCount();
    Bubble().Notify("Double Flip!");
    Bubble().Notify("Quad Flip!");
    EXPECT_EQ(BubbleText(), "Quad Flip!");
    // Exactly zero, as the animation has not advanced since the last notice.
    EXPECT_EQ(anim.NormalizedTime(), 0) << "back at the start of the animation";
    EXPECT_EQ(burst.particleCount(), live + 12) << "two more bursts of 6";
}

TEST_F(HudTest, TimedNoticeShowsOnceAfterItsWait) {
    Load("Notices");
    while (Now() < 1.45f) Frames(1);
    // The checks at 1.45 s and 1.55 s enclose the wait of the timed notice.
    EXPECT_EQ(BubbleText(), "") << "the timed notice without texts shows nothing";
    EXPECT_FALSE(Bubble().animator->IsInState("Notification"));
    while (Now() < 1.55f) Frames(1);
    const std::set<std::string> texts{"Go!", "Hop!", "Ride!"};
    // The text is picked at random, so one of the three is accepted.
    EXPECT_EQ(texts.count(BubbleText()), 1u) << BubbleText();
    // Emptied by hand, so that a repeat within the next 3 s would be seen.
    Bubble().textMesh->text.clear();
    Seconds(3);
    EXPECT_EQ(BubbleText(), "") << "once per scene start";
}

// The load readies the glyphs of what the bubble will show: the timed notices' texts are named to its
// label while the scene wakes, whether they come before or after the bubble in the scene.
TEST_F(HudTest, TimedNoticesNameTheirTextsToTheBubbleAtLoad) {
    const struct {
        const char* scene;
        std::vector<std::string> texts;
    } cases[] = {{"Notices", {"Go!", "Hop!", "Ride!", "Go by keys!", "Hop by keys!", "Ride by keys!"}},
                 {"NoticesFirst", {"Go!", "Go by keys!"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        const std::string& later = Bubble().textMesh->showsLater;
        // Searched as a part of the whole string, which leaves its order and separators open. No
        // frame has run, so the names must come from the load itself.
        for (const std::string& t : c.texts) EXPECT_NE(later.find(t), std::string::npos) << t << " in " << later;
    }
}

TEST_F(HudTest, TimedNoticeNamesTheKeysWhenThePlayerUsesThem) {
    std::string picks[2];
    Load("Notices");
    // The touch run comes first, since both runs share one world and its input.
    for (const bool keys : {false, true}) {
        world->Load("Notices");
        // Seeded after the load with the same number in both runs, so both make the same pick.
        E().random.Seed(7);
        if (keys) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_RIGHT;
            world->runtime().input().HandleEvent(e);
        }
        Seconds(1.6f);
        picks[keys] = BubbleText();
    }
    // For example, "Go!" loses its last character and becomes "Go by keys!".
    EXPECT_EQ(picks[false].find("by keys"), std::string::npos) << picks[false];
    // The same pick either way: the key text is the touch text's counterpart.
    EXPECT_EQ(picks[true], picks[false].substr(0, picks[false].size() - 1) + " by keys!");
}

TEST_F(HudTest, TimedNoticePicksAnyTextOfItsList) {
    Load("Notices");
    std::set<std::string> seen;
    for (int seed = 1; seed <= 40; ++seed) {
        world->Load("Notices");
        E().random.Seed(static_cast<uint64_t>(seed));
        Seconds(1.6f);
        seen.insert(BubbleText());
    }
    // Equality also rules out key texts and an empty bubble. The seeds are fixed, so the result
    // does not vary between runs.
    EXPECT_EQ(seen, (std::set<std::string>{"Go!", "Hop!", "Ride!"}));
}

}  // namespace
}  // namespace playertest
