// Buttons and the laser gates that follow them.

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/render/ParticleEmitter.h"
#include "game/objects/ActivatorButton.h"
#include "game/objects/ActivatorButtonTrigger.h"
#include "game/objects/ActivatorLaser.h"
#include "tests/game/objects/ObjectWorld.h"

namespace objectstest {
namespace {

// Fixture for tests of a button, the plate that reports contacts to it, and a laser gate that
// follows the button's state. Presses reach the button in two ways: Press() goes through the
// plate's collision callback, so the minimum gap applies, while a direct Hit() on the button skips
// it. The gate's outward signs, beam and hum, are read from its child objects.
class SwitchesTest : public ObjectWorld {
protected:
    game::ActivatorButton& Button(const char* name = "Button") { return C<game::ActivatorButton>(name); }
    game::ActivatorButtonTrigger& Trigger(const char* name = "Button") {
        return *Obj(name).FindChild("Plate")->Get<game::ActivatorButtonTrigger>();
    }
    game::ActivatorLaser& Laser(const char* name = "Laser") { return C<game::ActivatorLaser>(name); }
    bool BeamOn(const char* name = "Laser") { return Obj(name).FindChild("Beam")->activeInHierarchy(); }
    bool Humming(const char* name = "Laser") { return Obj(name).FindChild("Hum")->Get<engine::ParticleEmitter>()->isPlaying(); }
    void Press(const char* name = "Button") { Trigger(name).OnCollisionEnter(Contact(PogoObject())); }
};

TEST_F(SwitchesTest, PressesCloserThanThreeTenthsOfASecondCountOnce) {
    Load("Switches");
    ParkPogo();
    // Gets well past the first 0.3 s, in which the initial lastHit still blocks presses.
    Until(1.0f);
    Press();
    EXPECT_TRUE(Button().isHit);
    Frames(10);  // 0.2 s
    Press();
    EXPECT_TRUE(Button().isHit) << "a press 0.2 s after the last one is ignored";
    Frames(6);  // 0.32 s after the accepted press
    // This is only 0.12 s after the ignored press, so it can count only if an ignored press leaves
    // lastHit alone.
    Press();
    EXPECT_FALSE(Button().isHit);
    EXPECT_EQ(Sounds("buttonPress"), 2);

    // The gap is inclusive: exactly 0.3 s after the last press counts, a hair less does not.
    const float now = Now();
    // The subtraction may round so that last + kPressGap lands just above now. Stepping down one
    // float at a time restores last + kPressGap <= now.
    float last = now - game::ActivatorButtonTrigger::kPressGap;
    while (last + game::ActivatorButtonTrigger::kPressGap > now) last = std::nextafter(last, -1e9f);
    Trigger().lastHit = std::nextafter(last, 1e9f);
    Press();
    // Still false from the third press; an accepted press would have toggled it to true.
    EXPECT_FALSE(Button().isHit);
    Trigger().lastHit = last;
    Press();
    EXPECT_TRUE(Button().isHit);
}

TEST_F(SwitchesTest, OnlyBodiesPressAndNothingCountsInTheFirstGap) {
    Load("Switches");
    ParkPogo();
    Press();  // time 0: within 0.3 s of the initial lastHit
    EXPECT_FALSE(Button().isHit);
    // With the gap over, the missing body is what stops the next contact from counting.
    Until(1.0f);
    Trigger().OnCollisionEnter(Contact(Obj("Ground")));  // a static collider has no body
    EXPECT_FALSE(Button().isHit);
}

TEST_F(SwitchesTest, APressTogglesWithEffectsAndTheGateFollowsWithinAFrame) {
    Load("Switches");
    ParkPogo();
    Frames(1);
    // Unpressed at start: the gate closed on its first frame, its hum running, the beam on.
    EXPECT_FALSE(Laser().open);
    EXPECT_TRUE(Laser().animator->IsInState("Close"));
    EXPECT_TRUE(BeamOn());
    EXPECT_TRUE(Humming());

    Button().Hit();
    EXPECT_TRUE(Button().animator->IsInState("Hit"));
    EXPECT_TRUE(Obj("Button").FindChild("Sparkle")->Get<engine::ParticleEmitter>()->isPlaying());
    EXPECT_EQ(Sounds("buttonPress"), 1);
    // The gate picks up the button's state when a frame runs, so it is checked only after one; the
    // button's own effects show at once.
    Frames(1);
    EXPECT_TRUE(Laser().open);
    EXPECT_TRUE(Laser().animator->IsInState("Open"));
    EXPECT_FALSE(BeamOn());
    EXPECT_FALSE(Humming());

    // Comes one frame (0.02 s) after the first Hit(), which the plate would have refused.
    Button().Hit();
    EXPECT_TRUE(Button().animator->IsInState("Unhit"));
    Frames(1);
    EXPECT_FALSE(Laser().open);
    EXPECT_TRUE(BeamOn());
}

TEST_F(SwitchesTest, AButtonThatStartsPressedIsSilentAndKeepsItsGateOpen) {
    Load("Switches");
    ParkPogo();
    Frames(2);
    EXPECT_TRUE(Button("ButtonPressed").isHit);
    EXPECT_TRUE(Button("ButtonPressed").animator->IsInState("Hit"));
    EXPECT_FALSE(Obj("ButtonPressed").FindChild("Sparkle")->Get<engine::ParticleEmitter>()->isPlaying());
    EXPECT_EQ(Sounds("buttonPress"), 0);
    EXPECT_TRUE(Laser("LaserPressed").open);
    EXPECT_TRUE(Laser("LaserPressed").animator->IsInState("Open"));
    EXPECT_FALSE(BeamOn("LaserPressed"));
    EXPECT_FALSE(Humming("LaserPressed"));
}

TEST_F(SwitchesTest, AClosedGateKillsTheRiderAndAnOpenOneLetsItPass) {
    Load("Switches", false);
    Frames(2);
    const engine::Vec3 gate = Obj("Laser").transform().position();
    MovePogo(gate + engine::Vec3(0, 1.5f, 0));
    Frames(3);
    EXPECT_TRUE(Pogo().isDead);

    Load("Switches", false);
    Until(1.0f);
    Button().Hit();
    // The gate must have opened before the rider is put into it.
    Frames(2);
    MovePogo(gate + engine::Vec3(0, 1.5f, 0));
    Frames(3);
    EXPECT_FALSE(Pogo().isDead);
}

TEST_F(SwitchesTest, TheRiderLandingOnTheButtonPressesIt) {
    Load("Switches");
    const engine::Vec3 plate = Obj("Button").FindChild("Plate")->transform().position();
    // A landing within the first 0.3 s would not count as a press.
    Until(1.0f);
    MovePogo(plate + engine::Vec3(0, 1.2f, 0));
    PogoRb().velocity = {0, 0};
    // Stops at the first press, or gives up after 60 frames (1.2 s).
    for (int i = 0; i < 60 && Sounds("buttonPress") == 0; ++i) Frames(1);
    EXPECT_GE(Sounds("buttonPress"), 1);
    Frames(1);
    // The landing may press more than once and each press toggles, so the gate is compared with
    // the button rather than with a fixed state.
    EXPECT_EQ(Laser().open, Button().isHit);
}

}  // namespace
}  // namespace objectstest
