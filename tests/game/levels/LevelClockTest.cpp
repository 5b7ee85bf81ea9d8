// The level clock, the medal badge, the progress percentage and the level number label.

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/core/CurrentRun.h"
#include "game/levels/LevelProgressPercentage.h"
#include "game/levels/LevelText.h"
#include "tests/game/levels/LevelWorld.h"

namespace leveltest {
namespace {

TEST(LevelIndex, IsTheNumberAfterTheFirstFiveCharacters) {
    struct Case {
        const char* name;
        bool ok;
        int index;
    };
    // Only what follows the fifth character decides. Spaces around the number are accepted (" 12",
    // "50 "), but an empty rest, a letter after the digits ("1a") or a rest such as "er2Intro" is
    // refused.
    const Case cases[] = {
        {"Level7", true, 7},   {"Level12", true, 12}, {"Level 12", true, 12}, {"Level50 ", true, 50},
        {"Levelx", false, 0},  {"Level", false, 0},   {"Level1a", false, 0},  {"Chapter2Intro", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, so a success that forgot to write the index would fail
        // the comparison.
        int index = -1;
        EXPECT_EQ(game::LevelManager::ParseLevelIndex(c.name, index), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
}

class LevelClockTest : public LevelWorld {};

TEST_F(LevelClockTest, ReadsItsIdentityFromTheSceneAndRunsFromTheFirstFrame) {
    Load("Level3");
    EXPECT_EQ(Level().levelName, "Level3");
    EXPECT_EQ(Level().levelIndex, 3);
    EXPECT_FALSE(Level().Started);
    // 50 frames of 0.02 s add up to 1 s. The tolerance further down allows for rounding in the
    // repeated float addition.
    Frames(50);
    EXPECT_TRUE(Level().Started);
    EXPECT_EQ(Level().pogoController.Get(), &Pogo());
    EXPECT_EQ(game::CurrentRun::Instance.Get(), &Level()) << "the level is the scene's run";
    EXPECT_EQ(Level().Rider(), &PogoObject());
    EXPECT_NEAR(Level().CurrentTime, 1.0f, 1e-4f);
}

TEST_F(LevelClockTest, AnUnreadableSceneNameIsLoggedAndTheClockStillRuns) {
    // The name has the level prefix but no number, so the index falls back to 0 and the log names
    // the scene. The clock does not depend on the index: 10 frames give 0.2 s.
    Load("Levelx");
    EXPECT_EQ(Level().levelIndex, 0);
    EXPECT_TRUE(world->Logged("Levelx"));
    Frames(10);
    EXPECT_NEAR(Level().CurrentTime, 0.2f, 1e-4f);
}

TEST_F(LevelClockTest, ALevelOfNoNumberByDesignIsNotAFault) {
    Load("Practice");  // as a player's own level or a practice ground is named
    // The index is 0 here too, just as for "Levelx". Only the log tells a damaged level name from
    // a name that never claimed a number.
    EXPECT_EQ(Level().levelIndex, 0);
    EXPECT_FALSE(world->Logged("cannot read a level number"));
    Frames(10);
    EXPECT_NEAR(Level().CurrentTime, 0.2f, 1e-4f);
}

TEST_F(LevelClockTest, StandsStillWhilePausedAndWhileTheRiderIsDead) {
    Load("Level3");
    Frames(50);
    const float before = Level().CurrentTime;

    Ui().Pause();
    // These frames would add 2 s to a running clock. The comparison is exact because not even one
    // step may be counted.
    Frames(100);
    EXPECT_EQ(Level().CurrentTime, before);
    Ui().Unpause();
    Frames(50);
    const float alive = Level().CurrentTime;
    EXPECT_NEAR(alive, before + 1.0f, 1e-4f);

    Pogo().Die();
    Frames(100);  // 2 s of the 2.5 s respawn delay
    EXPECT_EQ(Level().CurrentTime, alive);
    // With the 2 s above this makes 3 s since the death. The respawn comes at 2.5 s, so about 0.5
    // s of riding is counted and the 0.6 bound leaves a little room.
    Seconds(1);
    ASSERT_FALSE(Pogo().isDead);
    EXPECT_GT(Level().CurrentTime, alive);
    EXPECT_LT(Level().CurrentTime, alive + 0.6f);  // only the time since the respawn counted
}

class MedalBadgeTest : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        Load("Level3");
        Frames(1);
        // With the clock running, the frame in LetterAt would add 0.02 s before the badge is
        // checked, and 9.999 would already count as past the 10 s target.
        Level().Started = false;  // the test sets the clock
    }
    game::MedalStatus& Badge() { return *game::MedalStatus::Instance; }
    engine::Animator& Anim() { return *Badge().animator; }
    /// The letter shown one frame after the clock reads `t`.
    std::string LetterAt(float t) {
        Level().CurrentTime = t;
        Frames(1);
        return Badge().text->text;
    }
};

TEST_F(MedalBadgeTest, ShowsTheBestMedalInReachStrictlyBelowEachTargetAndLocksAtBronze) {
    struct Case {
        float time;
        const char* letter;
        bool locked;
    };
    // Gold below 10 s, silver below 20 s; once bronze shows it stays.
    const Case cases[] = {
        {0, "G", false},      {9.999f, "G", false}, {10, "S", false}, {5, "G", false}, {19.999f, "S", false},
        {20, "B", true},      {0, "B", true},       {15, "B", true},
    };
    // The rows share one badge and must stay in this order. Going from 10 back to 5 returns to G,
    // as silver does not lock, while 0 and 15 after 20 still show B because bronze does.
    for (const Case& c : cases) {
        EXPECT_EQ(LetterAt(c.time), c.letter) << c.time;
        EXPECT_EQ(Badge().locked, c.locked) << c.time;
    }
    EXPECT_TRUE(engine::NearlyEqual(Badge().medal->color, Badge().bronzeColor));
}

TEST_F(MedalBadgeTest, PlaysTheChangeAnimationOncePerChangeAndNeverAfterLocking) {
    // The first frame changed white to gold.
    EXPECT_TRUE(engine::NearlyEqual(Badge().medal->color, Badge().goldColor));
    EXPECT_EQ(Badge().text->text, "G");
    EXPECT_TRUE(Anim().IsInState("MedalChange"));
    // The clock stands still for this second while the badge goes on updating. If each update
    // restarted the animation, it would never get from MedalChange to Shown.
    Seconds(1);
    EXPECT_TRUE(Anim().IsInState("Shown")) << "same colour every frame must not replay the animation";

    EXPECT_EQ(LetterAt(10), "S");
    EXPECT_TRUE(Anim().IsInState("MedalChange"));
    Seconds(1);
    EXPECT_EQ(LetterAt(25), "B");
    EXPECT_TRUE(Anim().IsInState("MedalChange"));
    Seconds(1);
    // A time of 0 would mean gold again. The locked badge keeps its B and starts no new animation,
    // so it is still in Shown a few frames later.
    EXPECT_EQ(LetterAt(0), "B");
    Frames(5);
    EXPECT_TRUE(Anim().IsInState("Shown"));
}

TEST(ProgressPercentage, IsTruncatedAndClamped) {
    struct Case {
        float x;
        int percent;
    };
    // Start at 0, end (marker less 1.5) at 30.
    const Case cases[] = {{-4, 0}, {0, 0}, {0.2f, 0}, {14.97f, 49}, {15, 50}, {29.99f, 99}, {30, 100}, {45, 100}};
    // The share of the track is cut off, not rounded: 14.97 of 30 is 49.9 percent and shows 49.
    // Positions before the start give 0 and those past the end give 100.
    for (const Case& c : cases) EXPECT_EQ(game::LevelProgressPercentage::Percentage(c.x, 0, 30), c.percent) << c.x;
    // Start and end coincide, so there is no length to divide by, and the result is 0 even with
    // the rider standing on the end.
    EXPECT_EQ(game::LevelProgressPercentage::Percentage(3, 3, 3), 0) << "a zero-length track";
}

class ProgressTest : public LevelWorld {};

TEST_F(ProgressTest, FollowsTheRiderInXOnly) {
    Load("Level3");
    engine::Object& canvas = *Find("GameCanvas");
    Frames(1);
    EXPECT_EQ(Label(canvas, "Progress"), "0%");
    struct Step {
        engine::Vec3 at;
        const char* shown;
    };
    // Track positions run from 0 to 30, so 7.5 gives 25 and 29.7 gives 99. The second step changes
    // only the height and must leave the text as it was.
    const Step steps[] = {{{15, 1, 0}, "50%"}, {{15, 9, 0}, "50%"}, {{-6, 1, 0}, "0%"}, {{29.7f, 12, 0}, "99%"}, {{40, 12, 0}, "100%"}, {{7.5f, 1, 0}, "25%"}};
    // (Above the finish line's trigger, so the display stays up.)
    for (const Step& s : steps) {
        MovePogo(s.at);
        Frames(1);
        EXPECT_EQ(Label(canvas, "Progress"), s.shown) << s.at.x << ", " << s.at.y;
    }
}

TEST(LevelTextFormat, PadsSingleDigitsOnly) {
    const std::pair<int, const char*> cases[] = {{0, "00"}, {5, "05"}, {9, "09"}, {10, "10"}, {12, "12"}, {50, "50"}};
    for (auto [n, shown] : cases) EXPECT_EQ(game::LevelText::Format(n), shown) << n;
}

TEST_F(ProgressTest, TheLevelNumberLabelShowsTheScenesNumber) {
    Load("Level3");
    Frames(1);
    EXPECT_EQ(Label(*Find("GameCanvas"), "Number"), "03");
}

}  // namespace
}  // namespace leveltest
