// The thunder loop: first strike 3.5 s after the first frame, then every 7 to 19 whole seconds; each
// strike restarts the lightning state and plays the sound at a pitch in [0.9, 1.1].

#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/scenery/ThunderEffect.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace scenerytest {
namespace {

constexpr float kDt = 1.0f / 32;  // sums exactly, so strike times are exact

class ThunderTest : public SceneryWorld {
protected:
    game::ThunderEffect& SpawnStorm() {
        const engine::Template* t = E().sceneSource()->FindTemplate("TestStorm");
        storm = E().Spawn(*t);
        return *storm->Get<game::ThunderEffect>();
    }
    int Plays() { return world->runtime().audio().PlayCount("thunder"); }
    engine::Object& Flash() { return *storm->FindChild("Flash"); }

    struct Strike {
        float time;
        float pitch;
    };
    /// Runs `seconds` and records each frame in which the sound started.
    std::vector<Strike> Run(float seconds) {
        std::vector<Strike> strikes;
        int plays = Plays();
        for (int i = 0, n = static_cast<int>(seconds / kDt); i < n; ++i) {
            Frames(1, kDt);
            if (Plays() != plays) {
                EXPECT_EQ(Plays(), plays + 1) << "one sound per strike";
                plays = Plays();
                strikes.push_back({E().time.time, storm->Get<engine::AudioSource>()->pitch});
            }
        }
        return strikes;
    }
    engine::Object* storm = nullptr;
};

TEST_F(ThunderTest, FirstStrikeComesThreeAndAHalfSecondsAfterTheFirstFrame) {
    SpawnStorm();
    Frames(1, kDt);
    const float firstFrame = E().time.time;
    const std::vector<Strike> strikes = Run(3.6f);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_FLOAT_EQ(strikes[0].time - firstFrame, 3.5f);
}

TEST_F(ThunderTest, StrikesRepeatWholeSecondsApartWithVaryingPitch) {
    SpawnStorm();
    const std::vector<Strike> strikes = Run(400);
    ASSERT_GE(strikes.size(), 20u) << "at most 19 s apart";
    bool shortGap = false, longGap = false, pitchVaries = false;
    for (size_t i = 0; i < strikes.size(); ++i) {
        EXPECT_GE(strikes[i].pitch, 0.9f);
        EXPECT_LE(strikes[i].pitch, 1.1f);
        if (i == 0) continue;
        const float gap = strikes[i].time - strikes[i - 1].time;
        EXPECT_FLOAT_EQ(gap, std::round(gap)) << "strike " << i;
        EXPECT_GE(gap, 7);
        EXPECT_LE(gap, 19);
        shortGap |= gap <= 9;
        longGap |= gap >= 17;
        pitchVaries |= strikes[i].pitch != strikes[i - 1].pitch;
    }
    EXPECT_TRUE(shortGap && longGap) << "gaps spread over the whole range";
    EXPECT_TRUE(pitchVaries);
}

TEST_F(ThunderTest, EachStrikeRestartsTheLightningFlash) {
    game::ThunderEffect& t = SpawnStorm();
    auto& animator = *storm->Get<engine::Animator>();
    Frames(1, kDt);
    EXPECT_FALSE(Flash().activeSelf());
    ASSERT_EQ(Run(3.5f).size(), 1u);
    EXPECT_TRUE(animator.IsInState("Thunder"));
    EXPECT_TRUE(Flash().activeSelf()) << "the flash shows as the sound starts";
    Frames(8, kDt);  // 0.25 s: the flash's 0.2 s are over
    EXPECT_FALSE(Flash().activeSelf());
    // A strike in the middle of a flash starts it over.
    Frames(2, kDt);
    t.Thunder();
    Frames(4, kDt);
    EXPECT_TRUE(Flash().activeSelf());
    // The state's clock starts at the animator's first update after the strike.
    EXPECT_NEAR(animator.NormalizedTime() * 0.3f, 3 * kDt, 1e-4) << "the state's clock started again";
}

TEST_F(ThunderTest, FreezesWithTheGameAndStopsWithItsObject) {
    SpawnStorm();
    Frames(1, kDt);
    E().time.timeScale = 0;
    EXPECT_TRUE(Run(10).empty());
    E().time.timeScale = 1;
    EXPECT_EQ(Run(3.6f).size(), 1u);
    storm->SetActive(false);
    storm->SetActive(true);
    EXPECT_TRUE(Run(30).empty()) << "deactivation drops the loop; Start does not run twice";
}

TEST_F(ThunderTest, WithoutAnimatorOrSoundItStillRuns) {
    game::ThunderEffect& t = SpawnStorm();
    t.animator = nullptr;
    t.audio = nullptr;
    Frames(1, kDt);
    Seconds(30, kDt);
    EXPECT_EQ(Plays(), 0);
    EXPECT_FALSE(Flash().activeSelf());
}

}  // namespace
}  // namespace scenerytest
