// Death, wreck pieces, respawn, checkpoints and death bounds.

#include "engine/audio/AudioSystem.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/player/Checkpoint.h"
#include "game/player/DeathBounds.h"
#include "tests/game/player/PlayerWorld.h"

namespace playertest {
namespace {

using Mode = game::PogoController::PogoMode;

// These helpers go through the world that Load creates, so a test has to call Load before it uses
// them. They look objects up again on each call, which keeps them valid after a respawn or a
// replaced pogo.
class DeathTest : public PlayerWorld {
protected:
    game::Checkpoint& CheckpointNamed(const char* name) { return *E().Find(name)->Get<game::Checkpoint>(); }
    // Moves the rider onto the object and lets the frames report the touch, so the trigger path
    // through physics is tested as well. Nothing here calls the checkpoint's handler directly.
    void Visit(const char* name) {
        MovePogo(E().Find(name)->transform().position());
        Frames(2);
    }
    int CheckpointSounds() { return world->runtime().audio().PlayCount("checkpoint"); }
    std::vector<engine::Object*> Wreck() { return E().FindAllWithTag("Wreck"); }
    const std::string& BubbleText() { return Bubble().textMesh->text; }
    /// Steps until the rider is alive again; returns false after `limit` seconds.
    bool UntilAlive(float limit = 4) {
        // The limit is in game time, so a respawn that never comes ends the loop and gives false
        // instead of hanging the test. The default of 4 s leaves room beyond the 2.5 s delay.
        const float end = Now() + limit;
        while (Pogo().isDead && Now() < end) Frames(1);
        return !Pogo().isDead;
    }
    // Hands the controller a contact at 40 m/s on the body collider, well above the speed that
    // kills, so no wall is needed. The death happens within the call, before another frame runs.
    void HardHit() { Pogo().OnCollisionEnter(Contact(BodyCollider(), {40, 0})); }
};

// The checks come in two stages: what Die changes within the call itself, then what the following
// frames make of it.
TEST_F(DeathTest, DeathHidesThePogoAndWreckPiecesFlyOnWithItsMotion) {
    Load("Space");
    Frames(5);
    MovePogo({5, 3, 0});
    PogoObject().transform().SetRotation(engine::RotationZ(30));
    Rb().velocity = {3, 4};
    Rb().angularVelocity = 50;
    Frames(1);
    // Read after the step, not taken from the values set above: drag has acted by then, and the
    // pose has moved on a little. The pieces must match the state at the moment of death.
    const engine::Vec2 v = Rb().velocity;
    const float w = Rb().angularVelocity;
    const engine::Vec3 at = PogoObject().transform().position();
    const float angle = PogoAngle();
    // A spin near zero would let the comparison of angular velocities pass without proving
    // anything.
    ASSERT_GT(w, 1);

    Pogo().Die();
    EXPECT_TRUE(Pogo().isDead);
    const auto wreck = Wreck();
    ASSERT_EQ(wreck.size(), 2u);
    for (engine::Object* piece : wreck) {
        const auto* body = piece->Get<engine::Rigidbody2D>();
        ASSERT_NE(body, nullptr) << piece->name();
        // Compared exactly, since no step has run since Die. The upward kick must not show yet
        // either.
        EXPECT_EQ(body->velocity, v);
        EXPECT_EQ(body->angularVelocity, w);
        EXPECT_EQ(body->mass, Rb().mass);
        EXPECT_EQ(body->linearDrag, Rb().linearDrag);
        EXPECT_EQ(body->angularDrag, Rb().angularDrag);
        EXPECT_EQ(body->gravityScale, Rb().gravityScale);
        EXPECT_EQ(body->interpolation, Rb().interpolation);
        EXPECT_NEAR(glm::length(piece->transform().position() - at), 0, 1e-5);
        EXPECT_NEAR(engine::EulerAngles(piece->transform().rotation()).z, angle, 1e-3);
    }
    EXPECT_EQ(Cam().target.Get(), E().Find("TestWreckA")) << "the camera follows the first piece";

    ASSERT_EQ(Count("DeathBurst"), 1u);
    const engine::Transform& burst = E().FindWithTag("DeathBurst")->transform();
    EXPECT_NEAR(glm::length(burst.position() - at), 0, 1e-5);
    // The pogo is turned by about 31 degrees here, so 45 cannot have come from it.
    EXPECT_NEAR(engine::EulerAngles(burst.rotation()).z, 45, 1e-3) << "keeps the template's own rotation";
    EXPECT_EQ(Count("DeathFade"), 1u);

    EXPECT_NEAR(PogoAngle(), 0, 1e-4) << "set upright at once";
    EXPECT_FALSE(Rb().simulated);
    EXPECT_FALSE(BodyCollider().enabled());
    EXPECT_FALSE(FootCollider().enabled());
    EXPECT_FALSE(Part("Body").Get<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(Part("Body").activeSelf()) << "objects with a collider or renderer stay active";
    EXPECT_FALSE(Part("HydroLeft").Get<engine::ParticleEmitter>()->enabled());
    EXPECT_FALSE(Part("Faces").activeSelf()) << "objects with neither are deactivated";

    Frames(1);
    for (engine::Object* piece : wreck) {
        // The kick shows only once a step has run. From about (3, 4) a piece goes on at about (3,
        // 5.2), as this scene has no gravity.
        const engine::Vec2 now = piece->Get<engine::Rigidbody2D>()->velocity;
        EXPECT_NEAR(now.x, v.x, 1e-3) << piece->name();
        EXPECT_NEAR(now.y, v.y + 1.2f, 1e-3) << "the same upward kick for every piece: " << piece->name();
    }
    Frames(10);
    // The pogo was moving when it died, so it would have drifted during these frames if its body
    // were still simulated.
    EXPECT_NEAR(glm::length(PogoObject().transform().position() - at), 0, 1e-5) << "the hidden pogo stays put";
}

TEST_F(DeathTest, RespawnsAtTheSpawnPointTwoAndAHalfSecondsLaterWithAnEmptyTank) {
    Load("Space");
    Frames(5);
    MovePogo({5, 3, 0});
    PogoObject().transform().SetRotation(engine::RotationZ(70));
    // Moving and turned before the death, so that the zeros and the upright pose checked later
    // cannot be leftovers of the start.
    Rb().velocity = {2, 1};
    Frames(1);
    const float died = Now();
    Pogo().Die();
    // Set after Die, so the zero checked later has to come from something that happens after the
    // death itself.
    Bit().WindupRotation = 500;
    while (Now() < died + 2.45f) Frames(1);
    // At 2.45 s the respawn is still more than two frames away.
    EXPECT_TRUE(Pogo().isDead);
    EXPECT_EQ(Wreck().size(), 2u);

    ASSERT_TRUE(UntilAlive());
    // The respawn can only be seen at the end of a frame, so it may appear up to one step late;
    // the rest allows for rounding.
    EXPECT_NEAR(Now(), died + 2.5f, kStep + 1e-4);
    EXPECT_NEAR(glm::length(PogoObject().transform().position()), 0, 1e-5) << "the spawner stands at the origin";
    EXPECT_EQ(Pogo().boostCurrentFuel, 0);
    EXPECT_EQ(Bit().WindupRotation, 0);
    EXPECT_EQ(Bit().flips, 0);
    EXPECT_EQ(Rb().velocity, engine::Vec2(0, 0));
    EXPECT_EQ(Rb().angularVelocity, 0);
    EXPECT_TRUE(Rb().simulated);
    EXPECT_TRUE(BodyCollider().enabled());
    EXPECT_TRUE(FootCollider().enabled());
    EXPECT_TRUE(Part("Body").Get<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(Part("Faces").activeSelf());
    EXPECT_EQ(Cam().target.Get(), &PogoObject());
    // The wreck is looked for one frame after the respawn, so the pieces need not be gone in the
    // respawn's own frame.
    Frames(1);
    EXPECT_TRUE(Wreck().empty());
    EXPECT_NEAR(glm::length(PogoObject().transform().position()), 0, 1e-4) << "standing still after the respawn";
    // An angle just below zero may read as nearly 360, so the shortest difference is compared.
    EXPECT_NEAR(engine::DeltaAngle(0, PogoAngle()), 0, 1e-3) << "upright";
    // The empty tank refills by the usual rule: 20 per second, the last boost frame long past.
    Seconds(1);
    // The frame above and this second make 51 frames of 0.4 fuel, about 20.4, which the tolerance
    // covers.
    EXPECT_NEAR(Pogo().boostCurrentFuel, 20, 0.5f);
}

TEST_F(DeathTest, TheLatestFirstTouchedCheckpointIsTheRespawnPoint) {
    Load("Space");
    Frames(5);
    Visit("CheckpointB");
    EXPECT_TRUE(CheckpointNamed("CheckpointB").checkpointHit);
    EXPECT_EQ(Pogo().lastCheckpoint.Get(), &CheckpointNamed("CheckpointB"));
    EXPECT_EQ(CheckpointSounds(), 1);
    EXPECT_EQ(BubbleText(), "Checkpoint!");
    EXPECT_TRUE(E().Find("CheckpointB")->FindChild("Glow")->Get<engine::ParticleEmitter>()->isPlaying());

    // Skipped on the way, touched later: behind B, but the latest first touch wins.
    Visit("CheckpointA");
    EXPECT_EQ(Pogo().lastCheckpoint.Get(), &CheckpointNamed("CheckpointA"));
    EXPECT_EQ(CheckpointSounds(), 2);

    Pogo().Die();
    ASSERT_TRUE(UntilAlive());
    // Neither the scene's start nor CheckpointB, so the respawn really follows lastCheckpoint.
    EXPECT_NEAR(glm::length(PogoObject().transform().position() - engine::Vec3(10, 1, 0)), 0, 1e-5)
        << "at CheckpointA's respawn point";

    Frames(2);
    // Cleared by hand because the old notice could otherwise be mistaken for a new one.
    Bubble().textMesh->text.clear();
    Visit("CheckpointB");  // taken before: nothing happens
    EXPECT_EQ(Pogo().lastCheckpoint.Get(), &CheckpointNamed("CheckpointA"));
    EXPECT_EQ(CheckpointSounds(), 2);
    EXPECT_EQ(BubbleText(), "");
}

TEST_F(DeathTest, TheStartPointIsAlreadyTakenAndNeverActsAsATrigger) {
    Load("Space");
    Frames(2);
    engine::Object* temp = E().Find("CheckpointTemp");
    ASSERT_NE(temp, nullptr);
    game::Checkpoint* start = temp->Get<game::Checkpoint>();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isStartPoint);
    EXPECT_TRUE(start->checkpointHit);
    EXPECT_EQ(start->respawnPoint.Get(), temp);
    EXPECT_EQ(temp->Get<engine::Collider2D>(), nullptr);
    EXPECT_EQ(Pogo().lastCheckpoint.Get(), start);
    EXPECT_FALSE(CheckpointNamed("CheckpointA").isStartPoint);

    // Another checkpoint is taken first. Without it lastCheckpoint would still be the start point,
    // and the check below could not tell whether the call changed anything.
    Visit("CheckpointA");
    Bubble().textMesh->text.clear();
    // Called by hand, as an object without a collider gets no touch from physics. It is already
    // marked as hit, so the call must change nothing.
    start->OnTriggerEnter(BodyCollider());
    EXPECT_EQ(Pogo().lastCheckpoint.Get(), &CheckpointNamed("CheckpointA"));
    EXPECT_EQ(BubbleText(), "");
}

TEST_F(DeathTest, AReplacedPogoTakesItsStartPointAlong) {
    Load("Space");
    Frames(2);
    game::PogoSpawner& spawner = *game::PogoSpawner::Instance;
    // The same prefab is selected again, so only the replacement itself is tested, not a different
    // pogo.
    spawner.ChangeSelectedPogo(spawner.SelectedPogoPrefab);
    Frames(2);
    int starts = 0;
    // Counts over the roots, since Find returns a single object and would hide a leftover start
    // point. Objects that are destroyed but still listed are skipped.
    for (engine::Object* r : E().roots())
        if (r->IsAlive() && r->name() == "CheckpointTemp") ++starts;
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Pogo().lastCheckpoint->respawnPoint.Get(), E().Find("CheckpointTemp"));
}

TEST_F(DeathTest, TwoCausesInOneStepMakeOneDeath) {
    Load("Space");
    Frames(10);
    // Three causes follow with no frame between them: a hard hit, the death bound and a direct
    // call. Only the first may count.
    HardHit();
    E().Find("Abyss")->Get<game::DeathBounds>()->OnTriggerEnter(FootCollider());
    Pogo().Die();
    // A second death would leave four pieces here.
    EXPECT_EQ(Wreck().size(), 2u);
    EXPECT_EQ(Count("DeathBurst"), 1u);
    EXPECT_EQ(Count("DeathFade"), 1u);
    ASSERT_TRUE(UntilAlive());
    // Longer than the respawn delay, so a second death or respawn still waiting from the extra
    // causes would show.
    Seconds(3);
    EXPECT_FALSE(Pogo().isDead);
    EXPECT_TRUE(Wreck().empty());
}

TEST_F(DeathTest, FallingIntoThePitRespawnsAtTheStart) {
    Load("Flat", true);
    Frames(30);
    MovePogo({35, 2, 0});
    // Clears the speed left from the first bounces, so the fall starts from rest above the pit.
    Rb().velocity = {0, 0};
    const float end = Now() + 3;
    while (!Pogo().isDead && Now() < end) Frames(1);
    ASSERT_TRUE(Pogo().isDead) << "the death bound under the pit kills";
    // The camera comes after the spawner in this scene; the pogo finds it all the same.
    EXPECT_EQ(Cam().target.Get(), E().Find("TestWreckA"));
    ASSERT_TRUE(UntilAlive());
    // Read in the frame that brought the rider back, before gravity has moved it off the spawn
    // position.
    const engine::Vec3 p = PogoObject().transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4) << "the spawner's position";
    Seconds(2);
    EXPECT_FALSE(Pogo().isDead) << "bouncing on at the start";
}

TEST_F(DeathTest, EndlessDeathKeepsThePogoDeadAndStopsTheCameraAfterFiveSeconds) {
    Load("Space");
    Frames(10);
    // Set after the load and before the hit, as the mode decides what the death starts: no fade,
    // no respawn, and a camera that stops later.
    Pogo().pogoMode = Mode::Endless;
    const float died = Now();
    HardHit();
    EXPECT_EQ(Count("DeathFade"), 0u) << "no fade screen in the endless run";
    engine::Object* first = E().Find("TestWreckA");
    EXPECT_EQ(Cam().target.Get(), first);
    while (Now() < died + 4.9f) Frames(1);
    // The checks at 4.9 s and 5.1 s enclose the moment when the camera lets go of the wreck.
    EXPECT_TRUE(Pogo().isDead);
    EXPECT_EQ(Cam().target.Get(), first);
    while (Now() < died + 5.1f) Frames(1);
    EXPECT_EQ(Cam().target.Get(), nullptr);
    // By now more than 8 s have passed since the death, far beyond the 2.5 s after which a respawn
    // would come in the other modes.
    Seconds(3);
    EXPECT_TRUE(Pogo().isDead);
    EXPECT_FALSE(Rb().simulated);
    EXPECT_EQ(Wreck().size(), 2u) << "the wreck stays";
}

struct BoundsCase {
    const char* name;
    Mode mode;
    bool cameraStops;
};

class DeathBoundsTest : public DeathTest, public ::testing::WithParamInterface<BoundsCase> {};

// Gravity is on and the rider simply falls from its spawn until the bound kills it, so the trigger
// is reported by physics here.
TEST_P(DeathBoundsTest, FallingOutOfBounds) {
    Load("Space", true);
    Frames(1);
    Pogo().pogoMode = GetParam().mode;
    const float end = Now() + 4;
    while (!Pogo().isDead && Now() < end) Frames(1);
    ASSERT_TRUE(Pogo().isDead);
    if (GetParam().cameraStops) {
        // This differs from a hard hit in the same mode, where the camera follows the first wreck
        // piece for five more seconds.
        EXPECT_EQ(Cam().target.Get(), nullptr) << "an endless fall stops the camera at once";
        const engine::Vec3 frozen = Cam().transform().position();
        Frames(20);
        // Compared exactly: with no target the camera must not move at all, although the wreck
        // pieces go on.
        EXPECT_EQ(Cam().transform().position(), frozen);
    } else {
        EXPECT_EQ(Cam().target.Get(), E().Find("TestWreckA"));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DeathBoundsTest,
                         ::testing::Values(BoundsCase{"Trials", Mode::Trials, false},
                                           BoundsCase{"Endless", Mode::Endless, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeathTest, DeathBoundsIgnoreBodiesThatAreNotPogos) {
    Load("Space");
    Frames(2);
    engine::Object* crate = E().Find("Crate");
    // The handler is called directly with the crate's collider, so the crate need not fall into
    // the bound.
    E().Find("Abyss")->Get<game::DeathBounds>()->OnTriggerEnter(*crate->Get<engine::Collider2D>());
    EXPECT_FALSE(Pogo().isDead);
    EXPECT_TRUE(E().Find("Abyss")->Get<engine::Collider2D>()->isTrigger) << "made a trigger when created";
}

}  // namespace
}  // namespace playertest
