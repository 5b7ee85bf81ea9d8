// Vanishing and breakable blocks, jump pads, projectiles and contact effects.

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/render/ParticleEmitter.h"
#include "game/objects/CollisionEffect.h"
#include "game/objects/DestroyableBlock.h"
#include "game/objects/JumpPad.h"
#include "game/objects/Sticker.h"
#include "game/objects/TempBlock.h"
#include "tests/game/objects/ObjectWorld.h"

namespace objectstest {
namespace {

using engine::Animator;
using engine::Rigidbody2D;

// Most tests here call OnCollisionEnter directly with a made-up contact, which fixes the moment,
// the mass and the speed exactly. The rest let the physics produce the contact and wait for it in
// a loop with a frame limit.
class BlocksTest : public ObjectWorld {
protected:
    /// A free body of this mass and velocity (no collider), for contacts made by hand.
    engine::Object& Body(float mass, engine::Vec2 velocity) {
        // The engine owns the object, so the caller only borrows the reference.
        engine::Object& o = E().CreateObject("TestBody");
        auto& rb = o.Add<Rigidbody2D>();
        rb.mass = mass;
        rb.velocity = velocity;
        return o;
    }
};

// --- Vanishing block -------------------------------------------------------------------------

TEST_F(BlocksTest, EveryTouchOfAVanishingBlockStartsItsOwnReturn) {
    Load("TempBlock");
    ParkPogo();
    Until(1.0f);
    auto& block = C<game::TempBlock>("TempBlock");
    auto* collider = Obj("TempBlock").Get<engine::Collider2D>();
    // All later times count from this first touch. Each touch brings the block back 4 seconds
    // after itself: touches at 0, 3 and 5 give returns at 4, 7 and 9, and the checks bracket 4 and
    // 7 by 0.05 s.
    const float t0 = Now();
    block.OnCollisionEnter(Contact(PogoObject()));
    EXPECT_TRUE(block.animator->IsInState("Hit"));
    EXPECT_FALSE(collider->enabled()) << "a vanished block lets bodies through";
    EXPECT_EQ(Named("TempBlockPuff"), 1u);

    Until(t0 + 3);
    // Counted again instead of assumed, because the first puff may or may not still exist after
    // three seconds.
    const size_t puffs = Named("TempBlockPuff");
    // The block is still in its Hit state here, a second before the first return, so this touch
    // must add a puff without postponing that return.
    block.OnCollisionEnter(Contact(PogoObject()));
    EXPECT_EQ(Named("TempBlockPuff"), puffs + 1);
    Until(t0 + 3.95f);
    EXPECT_TRUE(block.animator->IsInState("Hit"));
    Until(t0 + 4.05f);
    EXPECT_TRUE(block.animator->IsInState("Unhit"));
    // The collider is given a little time after the state change and is not expected to be back in
    // the same instant.
    Seconds(0.3f);
    EXPECT_TRUE(collider->enabled());

    // Touched again at 5: the return started at 3 still comes at 7, not at 9.
    Until(t0 + 5);
    block.OnCollisionEnter(Contact(PogoObject()));
    Until(t0 + 6.95f);
    EXPECT_TRUE(block.animator->IsInState("Hit"));
    Until(t0 + 7.05f);
    EXPECT_TRUE(block.animator->IsInState("Unhit"));
}

TEST_F(BlocksTest, AVanishingBlockIgnoresContactsWithoutABody) {
    Load("TempBlock");
    ParkPogo();
    Frames(2);
    C<game::TempBlock>("TempBlock").OnCollisionEnter(Contact(Obj("Ground")));
    EXPECT_FALSE(C<game::TempBlock>("TempBlock").animator->IsInState("Hit"));
    EXPECT_EQ(Named("TempBlockPuff"), 0u);
}

// --- Breakable block -------------------------------------------------------------------------

TEST_F(BlocksTest, ABreakableBlockBreaksFromAMomentumOfAQuarter) {
    struct Case {
        float mass, speed;
        bool breaks;
    };
    // Mass times speed must reach 0.25, the limit included: 1 × 0.2 = 0.2 holds, 0.5 × 0.49 =
    // 0.245 holds, 0.5 × 0.5 = 0.25 breaks and 2 × 0.13 = 0.26 breaks. The two rows at the limit
    // use values that a float holds exactly, so rounding cannot tip them.
    const Case cases[] = {{1, 0.2f, false}, {1, 0.25f, true}, {0.5f, 0.49f, false}, {0.5f, 0.5f, true}, {2, 0.13f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " speed " << c.speed);
        // Loaded again for each case, since a broken crate would otherwise be missing from the
        // next one.
        Load("DestroyableBlock", false);
        ParkPogo();
        Frames(1);
        engine::Object& body = Body(c.mass, {0, -c.speed});
        C<game::DestroyableBlock>("Crate").OnCollisionEnter(Contact(body));
        // The block does not decide inside the handler but after the next step, so the counts are
        // only valid after this frame.
        Frames(1);
        EXPECT_EQ(Named("Crate"), c.breaks ? 0u : 1u);
        EXPECT_EQ(Named("BlockShards"), c.breaks ? 1u : 0u);
        EXPECT_EQ(Named("Crate2"), 1u) << "only the struck block breaks";
    }
}

// The momentum is read after the step that made the contact, so a straight drop (stopped by the
// solver) leaves a crate whole, while a rider coming in at an angle keeps its speed along the top.
TEST_F(BlocksTest, ARiderComingInAtAnAngleBreaksACrate) {
    Load("DestroyableBlock");
    Until(0.5f);
    const engine::Vec3 crate = Obj("Crate2").transform().position();
    // Starts up and to the left of the crate. At 4 units per second the 1.5 units across take
    // about 0.4 s, well within the 50 frames (1 s) allowed below.
    MovePogo(crate + engine::Vec3(-1.5f, 2.5f, 0));
    PogoRb().velocity = {4, -5};
    for (int i = 0; i < 50 && Named("Crate2") == 1; ++i) Frames(1);
    EXPECT_EQ(Named("Crate2"), 0u);
    EXPECT_EQ(Sounds("blockBreak"), 1);
}

// --- Jump pad ------------------------------------------------------------------------------------

TEST_F(BlocksTest, AJumpPadAddsJumpForceOverMassAlongItsUpOncePerTenthOfASecond) {
    Load("JumpPad", false);
    ParkPogo();
    Until(1.0f);
    struct Case {
        const char* pad;
        float mass;
    };
    for (const Case& c : {Case{"JumpPad", 1}, Case{"JumpPadTilted", 0.5f}}) {
        SCOPED_TRACE(c.pad);
        auto& pad = C<game::JumpPad>(c.pad);
        engine::Object& body = Body(c.mass, {1, -3});
        body.transform().SetPosition({-12, 6, 0});
        Frames(1);
        const engine::Vec3 up3 = Obj(c.pad).transform().up();
        // The launch is added to the velocity the body already has and does not replace it. With a
        // mass of 0.5 the tilted pad adds twice its jumpForce.
        const engine::Vec2 expected = engine::Vec2(1, -3) + engine::Vec2(up3.x, up3.y) * (pad.jumpForce / c.mass);
        pad.OnCollisionEnter(Contact(body));
        Frames(1);
        auto& rb = *body.Get<Rigidbody2D>();
        EXPECT_NEAR(rb.velocity.x, expected.x, 1e-3f);
        EXPECT_NEAR(rb.velocity.y, expected.y, 1e-3f);
        Frames(2);  // 0.06 s after the launch
        pad.OnCollisionEnter(Contact(body));
        Frames(1);
        EXPECT_NEAR(rb.velocity.y, expected.y, 1e-3f) << "a second contact within 0.1 s adds nothing";
        // The third contact comes seven frames (0.14 s) after the launch but only four (0.08 s)
        // after the ignored contact. It must launch again, so an ignored contact may not restart
        // the 0.1 s break.
        Frames(3);
        pad.OnCollisionEnter(Contact(body));
        Frames(1);
        EXPECT_GT(rb.velocity.y, expected.y + 1);
    }
}

TEST_F(BlocksTest, TheRiderLandingOnAJumpPadIsLaunched) {
    Load("JumpPad");
    Until(0.5f);
    const engine::Vec3 pad = Obj("JumpPad").transform().position();
    MovePogo(pad + engine::Vec3(0, 2, 0));
    PogoRb().velocity = {0, 0};
    auto& jump = C<game::JumpPad>("JumpPad");
    // lastHit stays 0 until the pad is hit, which ends the loop early. The limit of 60 frames
    // keeps a miss from hanging the test.
    for (int i = 0; i < 60 && jump.lastHit == 0; ++i) Frames(1);
    ASSERT_GT(jump.lastHit, 0) << "the rider never touched the pad";
    EXPECT_EQ(Sounds("jumpPad"), 1);
    EXPECT_GE(Named("JumpPadBurst"), 1u);
}

// --- Projectile ----------------------------------------------------------------------------------

TEST_F(BlocksTest, AProjectileEndsInTheFirstFrameMoreThanItsLifetimeAfterItsFirst) {
    Load("Turret", false);
    ParkPogo();
    Until(1.0f);
    engine::Object* shot = E().Spawn(*E().sceneSource()->FindTemplate("Sticker"), {0, 5, 0}, engine::Quat(1, 0, 0, 0));
    // shot dangles once the projectile is destroyed, so the later checks go through this Ref,
    // which then tests false.
    engine::Ref<engine::Object> ref = shot;
    Frames(1);
    // startTime is set in the projectile's first frame, so it can be read only after the frame
    // above.
    const float start = shot->Get<game::Sticker>()->startTime;
    EXPECT_NEAR(start, Now(), kStep + 1e-4f);
    // Just short of the 4 s lifetime the projectile must still exist. The two frames that follow,
    // 0.04 s, carry it past the limit.
    Until(start + 4 - 0.01f);
    EXPECT_TRUE(ref);
    Frames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Named("StickerBurst"), 1u);
}

TEST_F(BlocksTest, AProjectileKillsTheRiderOnAnyContactAndAWallOnlyEndsIt) {
    Load("Turret", false);
    Until(1.0f);
    const engine::Template& sticker = *E().sceneSource()->FindTemplate("Sticker");
    engine::Ref<engine::Object> a = E().Spawn(sticker, {0, 5, 0}, engine::Quat(1, 0, 0, 0));
    Frames(1);
    // A contact by hand with the ground: the projectile ends, but the rider, who is not part of
    // this contact, stays alive.
    a->Get<game::Sticker>()->OnCollisionEnter(Contact(Obj("Ground")));
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(Pogo().isDead);

    // Fired at the rider's foot, slowly: any touch of the rider's hierarchy kills.
    const engine::Vec3 foot = PogoObject().FindChild("Foot")->transform().position();
    engine::Ref<engine::Object> b = E().Spawn(sticker, foot + engine::Vec3(-1, 0, 0), engine::Quat(1, 0, 0, 0));
    // One unit at 1.5 units per second takes about 0.67 s, or 34 frames, inside the limit of 60.
    b->Get<Rigidbody2D>()->velocity = {1.5f, 0};
    for (int i = 0; i < 60 && b; ++i) Frames(1);
    EXPECT_FALSE(b);
    EXPECT_TRUE(Pogo().isDead);
    // One burst from the ground hit and one from the rider hit.
    EXPECT_EQ(Named("StickerBurst"), 2u);
}

// --- Contact effect ----------------------------------------------------------------------------

TEST_F(BlocksTest, AContactEffectSparksFlashesAndSoundsAtMostOncePerBreak) {
    Load("Bumper", false);
    ParkPogo();
    Until(1.0f);
    auto& effect = C<game::CollisionEffect>("Bumper");
    effect.OnCollisionEnter(Contact(PogoObject(), {10.3f, 2.5f}));
    ASSERT_EQ(Named("BumperSpark"), 1u);
    engine::Object* spark = E().Find("BumperSpark");
    EXPECT_NEAR(spark->transform().position().x, 10.3f, 1e-4f);
    EXPECT_NEAR(spark->transform().position().y, 2.5f, 1e-4f);
    // Its burst (world space, emitted as it wakes) starts there too, not where the template stands.
    engine::Vec2 lo, hi;
    // The particles are in world space, so a correct position of the spark's object does not prove
    // that they were emitted there. The centre of their bounds does, to within half a unit.
    ASSERT_TRUE(spark->Get<engine::ParticleEmitter>()->WorldBounds(lo, hi));
    EXPECT_NEAR((lo.x + hi.x) / 2, 10.3f, 0.5f);
    EXPECT_NEAR((lo.y + hi.y) / 2, 2.5f, 0.5f);
    EXPECT_TRUE(C<Animator>("Bumper").IsInState("Flash"));
    EXPECT_EQ(Sounds("click"), 1);
    Frames(5);  // 0.1 s < spawnBreakTime 0.15
    effect.OnCollisionEnter(Contact(PogoObject()));
    EXPECT_EQ(Sounds("click"), 1);
    // Now eight frames, 0.16 s, after the first effect and only 0.06 s after the ignored contact,
    // so the break has to count from the last effect and not from the last contact.
    Frames(3);
    effect.OnCollisionEnter(Contact(PogoObject()));
    EXPECT_EQ(Sounds("click"), 2);

    // No break: every contact counts, even two in one frame; the copy may take the object's rotation.
    effect.spawnBreakTime = 0;
    effect.hasObjectsRotation = true;
    Obj("Bumper").transform().SetRotation(engine::RotationZ(40));
    effect.OnCollisionEnter(Contact(PogoObject()));
    effect.OnCollisionEnter(Contact(PogoObject()));
    EXPECT_EQ(Sounds("click"), 4);
    // Find would return a single object, so all untagged objects are gathered and filtered by
    // name. The sparks made before hasObjectsRotation was set are not turned by 40 degrees, which
    // leaves exactly the last two.
    const auto sparks = E().FindAllWithTag("Untagged");
    int turned = 0;
    for (engine::Object* o : sparks)
        if (o->name() == "BumperSpark" && std::fabs(engine::EulerAngles(o->transform().rotation()).z - 40) < 1e-3f) ++turned;
    EXPECT_EQ(turned, 2);
}

}  // namespace
}  // namespace objectstest
