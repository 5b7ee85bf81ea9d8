// Coin pickups and the banked coin label.

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/CurrentRun.h"
#include "game/levels/CoinCollectable.h"
#include "game/levels/CoinsDisplayer.h"
#include "tests/game/levels/LevelWorld.h"

namespace leveltest {
namespace {

using game::GameDataTarvo;

class CoinsTest : public LevelWorld {
protected:
    // Counts the objects that carry the burst tag at the moment of the call, so call it within a
    // few frames of the pickup.
    int Bursts() { return static_cast<int>(E().FindAllWithTag("CoinBurst").size()); }
};

TEST_F(CoinsTest, ARiderWithTwoCollidersTakesACoinOnceWithABurstWhereItWas) {
    Load("Level3");
    Frames(1);
    engine::Object& coin = *Find("Coin1");
    // Taken as a copy before the pickup, because two frames later the coin object is gone and can
    // no longer be asked where it was.
    const engine::Vec3 at = coin.FindChild("Pickup")->transform().position();
    MovePogo({5, 1.2f, 0});  // body and foot both overlap the coin
    Frames(1);
    EXPECT_EQ(Level().CoinsCollected, 1);
    ASSERT_EQ(Bursts(), 1);
    engine::Object& burst = *E().FindWithTag("CoinBurst");
    EXPECT_TRUE(engine::NearlyEqual(burst.transform().position(), at));
    EXPECT_NEAR(engine::EulerAngles(burst.transform().rotation()).z, 30, 1e-3) << "the template's own rotation";
    // The count and the burst are checked after the first frame, the coin's removal only after
    // this second one.
    Frames(1);
    EXPECT_EQ(Find("Coin1"), nullptr);
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), 0) << "counted, not banked";
}

TEST_F(CoinsTest, BodiesThatAreNotTheRiderPassThrough) {
    Load("Level3");
    Frames(1);
    engine::Object& crate = E().CreateObject("Crate");
    crate.Add<engine::Rigidbody2D>();
    crate.Add<engine::BoxCollider2D>();
    // x = 10 is where the next test picks up its second coin, so the crate really sits on Coin2.
    // Existence and the collected flag are both checked, as a taken coin can outlive its pickup by
    // a frame.
    crate.transform().SetPosition({10, 1, 0});
    Frames(3);
    EXPECT_NE(Find("Coin2"), nullptr);
    EXPECT_FALSE(Find("Coin2")->FindChild("Pickup")->Get<game::CoinCollectable>()->collected);
    EXPECT_EQ(Level().CoinsCollected, 0);
}

TEST_F(CoinsTest, CoinsTakenBeforeADeathAreBankedAtTheFinish) {
    GameDataTarvo::AddPlayerCoins(20);
    Load("Level3");
    Frames(1);
    for (float x : {5.0f, 10.0f, 15.0f}) {
        MovePogo({x, 1, 0});
        Frames(2);
    }
    ASSERT_EQ(Level().CoinsCollected, 3);
    Pogo().Die();
    // The respawn delay is 2.5 s, so 3 s brings the rider back. The ASSERT stops the test here if
    // it did not, because a dead rider could not finish.
    Seconds(3);
    ASSERT_FALSE(Pogo().isDead);
    EXPECT_EQ(Level().CoinsCollected, 3);
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), 20);
    // 25 s misses the 20 s silver target. The balance goes from 20 to 24, while the label shows
    // only the gain of 4.
    FinishAt(25);  // first finish in bronze: 1 + 3
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), 24);
    EXPECT_EQ(Screen()->coinsGainedTxt->text, "Coins gained: +4");
}

TEST_F(CoinsTest, WithoutAManagerACoinStillBurstsAndVanishes) {
    // Level3 comes first so that a run left over from it would show up in the next scene, which
    // has no level manager of its own.
    Load("Level3");
    Frames(1);
    Load("Meadow");
    EXPECT_FALSE(game::CurrentRun::Instance) << "the level's run went with its scene";
    Frames(1);
    MovePogo({5, 1, 0});
    Frames(2);
    EXPECT_EQ(Find("Coin1"), nullptr);
    EXPECT_EQ(Bursts(), 1);
}

TEST_F(CoinsTest, TheDisplayerShowsTheBankedTotalEachTimeItIsEnabled) {
    GameDataTarvo::AddPlayerCoins(12);
    Load("Level3");
    engine::Object& label = *Find("GameCanvas")->FindChild("Coins");
    // No frame is run between the load and this check, so the text has to be in place by the time
    // Load returns.
    EXPECT_EQ(label.Get<engine::Text>()->text, "12");
    GameDataTarvo::AddPlayerCoins(30);
    Frames(5);
    EXPECT_EQ(label.Get<engine::Text>()->text, "12") << "not refreshed every frame";
    // Switching the label off and on runs its enable step again, which reads the store anew: 12 +
    // 30 = 42.
    label.SetActive(false);
    label.SetActive(true);
    EXPECT_EQ(label.Get<engine::Text>()->text, "42");
}

}  // namespace
}  // namespace leveltest
