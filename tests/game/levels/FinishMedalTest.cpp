// The shipped finish screen's medal arrives: it pops in from nothing, overshoots and settles, with its
// own chime through the effects group, also while the game is frozen behind another screen.

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/levels/FinishCanvas.h"
#include "tests/support/GameWorld.h"

namespace {

TEST(FinishMedal, PopsInWithItsOwnChime) {
    struct Case { const char* medal; const char* chime; };
    for (const Case c : {Case{"BronzeMedal", "medalBronze"}, Case{"SilverMedal", "medalSilver"}, Case{"GoldMedal", "medalGold"}}) {
        SCOPED_TRACE(c.medal);
        test::GameWorld w;
        w.Load("Sandbox");
        const engine::Template* tmpl = w.engine().sceneSource()->FindTemplate("FinishCanvas");
        ASSERT_NE(tmpl, nullptr);
        engine::Object* screen = w.engine().Spawn(*tmpl);
        engine::Object* medal = screen->FindChild(std::string("Panel/") + c.medal);
        ASSERT_NE(medal, nullptr);
        w.engine().time.timeScale = 0;  // the endless announcement may freeze the game meanwhile
        EXPECT_EQ(w.runtime().audio().PlayCount(c.chime), 0);
        medal->SetActive(true);  // what the finish line does for the run's medal
        ASSERT_EQ(w.runtime().audio().PlayCount(c.chime), 1);
        EXPECT_EQ(w.runtime().audio().LastPlay(c.chime)->group, "Effects") << "the effects switch silences it";
        float smallest = 10, largest = 0;
        for (int i = 0; i < 60; ++i) {
            w.Frames(1);
            const float s = medal->transform().localScale().x;
            smallest = std::min(smallest, s);
            largest = std::max(largest, s);
        }
        EXPECT_LT(smallest, 0.05f) << "it starts from nothing";
        EXPECT_GT(largest, 1.2f) << "and overshoots";
        EXPECT_NEAR(medal->transform().localScale().x, 1, 1e-4f) << "then settles at its own size";
        for (const char* other : {"medalBronze", "medalSilver", "medalGold"}) {
            if (std::string(other) == c.chime) continue;
            EXPECT_EQ(w.runtime().audio().PlayCount(other), 0) << other;
        }
    }
}

}  // namespace
