// Stalactites: release by the rider, the kill on any contact, the break-and-return cycle.

#include <glm/geometric.hpp>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Renderer.h"
#include "game/objects/Stalactite.h"
#include "tests/game/objects/ObjectWorld.h"

namespace objectstest {
namespace {

using engine::Rigidbody2D;
using engine::Vec3;

// Takes a stalactite through its cycle: hanging, released, landed, broken and hidden, then back in
// place. Two flags mark the stages: triggered goes up with the release and inAction with the
// landing, and both are down again after the return. Cases about the kill use the rider, either
// with a contact handed over or by floating it underneath; cases about the break call Fall with
// the rider parked, and measure their times from the first frame that shows inAction.
class StalactitesTest : public ObjectWorld {
protected:
    game::Stalactite& Stal(const char* name = "Stalactite") { return C<game::Stalactite>(name); }
    Vec3 Pos(const char* name = "Stalactite") { return Obj(name).transform().position(); }
    bool Visible(const char* name = "Stalactite") { return Obj(name).Get<engine::Renderer>()->enabled(); }
    /// How many of the stalactite's drawn parts (its own and its children's) show.
    int PartsShown(const char* name = "Stalactite") {
        int n = 0;
        for (engine::Renderer* r : Obj(name).GetAllInChildren<engine::Renderer>()) n += r->enabled();
        return n;
    }
    /// The rider floats where it is put (it still collides and feels contacts).
    void FloatPogo(Vec3 p) {
        // The body type is left as it is, so this does not undo ParkPogo; a parked rider would
        // stay static.
        MovePogo(p);
        PogoRb().gravityScale = 0;
        PogoRb().velocity = {0, 0};
    }
};

TEST_F(StalactitesTest, AHangingStalactiteKillsOnContactAndStaysWhereItIs) {
    Load("Stalactites");
    ParkPogo();
    Frames(2);
    const Vec3 at = Pos();
    // Gravity is on in this scene, so a contact that wrongly released the stalactite would show in
    // its position a second later.
    Stal().OnCollisionEnter(Contact(PogoObject()));
    EXPECT_TRUE(Pogo().isDead);
    EXPECT_FALSE(Stal().triggered);
    EXPECT_FALSE(Stal().inAction) << "a hanging stalactite starts no break";
    Seconds(1);
    EXPECT_EQ(Pos(), at);
}

TEST_F(StalactitesTest, TheRiderUnderneathReleasesItAndIsKilledByIt) {
    Load("Stalactites");
    Frames(2);
    const Vec3 at = Pos();
    // The same x puts the rider below the stalactite, inside its release area, and without gravity
    // it waits there for the fall.
    FloatPogo({at.x, 2.0f, 0});
    Frames(3);
    EXPECT_TRUE(Stal().triggered);
    EXPECT_EQ(Stal().rb->bodyType, Rigidbody2D::BodyType::Dynamic);
    EXPECT_FALSE(Stal("Stalactite2").triggered) << "only its own area releases a stalactite";
    // The loop ends with the kill, or after 2 s if the stalactite misses.
    for (int i = 0; i < 100 && !Pogo().isDead; ++i) Frames(1);
    EXPECT_TRUE(Pogo().isDead);
    EXPECT_TRUE(Stal().inAction) << "landing on the rider starts the same cycle";
}

TEST_F(StalactitesTest, AnythingElseInTheAreaLeavesItHanging) {
    Load("Stalactites");
    ParkPogo();
    Frames(2);
    engine::Object& box = E().CreateObject("Box");
    box.transform().SetPosition({Pos().x, 3, 0});
    auto& rb = box.Add<Rigidbody2D>();
    // Without gravity the box stays in the area for all ten frames instead of falling out of it.
    rb.gravityScale = 0;
    box.Add<engine::BoxCollider2D>().size = {0.5f, 0.5f};
    Frames(10);
    EXPECT_FALSE(Stal().triggered);
}

TEST_F(StalactitesTest, AReleasedStalactiteBreaksOneSecondAfterLandingAndIsBackThreeSecondsLater) {
    Load("Stalactites");
    ParkPogo();
    Frames(2);
    const Vec3 at = Pos();
    const Vec3 euler = Obj("Stalactite").transform().eulerAngles();
    Stal().Fall();
    // Set after Fall, since the release is what makes the body dynamic.
    Stal().rb->angularVelocity = 200;  // the fall spins it
    float landed = -1;
    // Polls for up to 4 s; landed stays negative if no landing was seen, and the assert below then
    // stops the case.
    for (int i = 0; i < 200 && landed < 0; ++i) {
        Frames(1);
        if (Stal().inAction) landed = Now();
    }
    ASSERT_GT(landed, 0) << "never landed";
    EXPECT_LT(Pos().y, 2.0f);
    Stal().Fall();  // released again while down: nothing
    EXPECT_TRUE(Stal().triggered);

    // Taken while the broken stalactite is still drawn, as the number that must be back after the
    // return.
    const int parts = PartsShown();
    ASSERT_GT(parts, 1) << "the shipped stalactite draws a tip on a child";
    Until(landed + 0.95f);
    EXPECT_TRUE(Visible());
    Until(landed + 1.05f);
    EXPECT_FALSE(Visible());
    EXPECT_EQ(PartsShown(), 0) << "no drawn part is left hanging in the air";
    // Any contact with a stalactite kills, so the collider has to go with the picture or an unseen
    // one could still kill. The static body keeps it from falling on.
    EXPECT_FALSE(Obj("Stalactite").Get<engine::Collider2D>()->enabled());
    EXPECT_EQ(Stal().rb->bodyType, Rigidbody2D::BodyType::Static);
    EXPECT_EQ(Named("StalactiteShards"), 1u);
    EXPECT_EQ(Sounds("stalactiteCrack"), 1);

    // One second until the break and three more until the return make 4 s after the landing.
    Until(landed + 3.95f);
    EXPECT_FALSE(Visible());
    Until(landed + 4.05f);
    EXPECT_TRUE(Visible());
    EXPECT_EQ(PartsShown(), parts);
    EXPECT_TRUE(Obj("Stalactite").Get<engine::Collider2D>()->enabled());
    EXPECT_LT(glm::length(Pos() - at), 1e-5f);
    const Vec3 now = Obj("Stalactite").transform().eulerAngles();
    EXPECT_NEAR(now.z, euler.z, 1e-3f) << "back upright even though the fall spun it";
    EXPECT_FALSE(Stal().triggered);
    EXPECT_FALSE(Stal().inAction);
    // The return must not count as a release; under gravity a body left dynamic would have dropped
    // within this second.
    Seconds(1);
    EXPECT_LT(glm::length(Pos() - at), 1e-5f) << "hangs again until the next release";
}

// A drawn part destroyed while the stalactite is away stays gone; the others come back, on this fall
// and the next.
TEST_F(StalactitesTest, APartDestroyedWhileItIsAwayStaysGoneAndTheRestReturn) {
    Load("Stalactites");
    ParkPogo();
    Frames(2);
    // Counted once before the first fall, so both rounds are compared with the complete
    // stalactite.
    const int parts = PartsShown();
    ASSERT_GT(parts, 1) << "the shipped stalactite draws a tip on a child";
    // The second round works only if the first return cleared the release, because Fall does
    // nothing on a stalactite that is already triggered.
    for (int fall = 0; fall < 2; ++fall) {
        SCOPED_TRACE(fall);
        Stal().Fall();
        float landed = -1;
        for (int i = 0; i < 300 && landed < 0; ++i) {
            Frames(1);
            if (Stal().inAction) landed = Now();
        }
        ASSERT_GT(landed, 0) << "never landed";
        Until(landed + 1.05f);
        EXPECT_EQ(PartsShown(), 0);
        // The part goes while the stalactite is hidden, between its break and its return, so the
        // return meets a part that no longer exists.
        if (fall == 0) {
            engine::Object* tip = nullptr;
            // Picks the last drawn part that is not on the stalactite's own object, whose loss
            // would end the test.
            for (engine::Renderer* r : Obj("Stalactite").GetAllInChildren<engine::Renderer>())
                if (&r->object() != &Obj("Stalactite")) tip = &r->object();
            ASSERT_NE(tip, nullptr);
            E().Destroy(*tip);
            // Lets the destruction take effect well before the return, 4 s after the landing.
            Frames(2);
        }
        Until(landed + 4.05f);
        EXPECT_TRUE(Visible());
        // One less in both rounds: the lost part is not brought back, and the second fall costs no
        // other. This counts on the destroyed object holding a single renderer.
        EXPECT_EQ(PartsShown(), parts - 1);
        Seconds(1);
    }
}

}  // namespace
}  // namespace objectstest
