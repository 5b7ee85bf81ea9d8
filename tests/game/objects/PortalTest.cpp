// Portals: the trip of the rider and of other bodies, the locks, the exit push, abandoned trips.

#include <glm/geometric.hpp>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "game/objects/Portal.h"
#include "game/player/FaceDisplayer.h"
#include "tests/game/objects/ObjectWorld.h"

namespace objectstest {
namespace {

using engine::Rigidbody2D;
using engine::Vec3;

// Sends the rider and plain boxes through a pair of portals and follows the trip from entry
// through the glide to the arrival, the push and the cool-down. The entrance carries the trip,
// while the lock is set on both ends, so the cases look at both. SetUp loads the scene without
// gravity and parks the rider, so a case decides what enters and when. The free function gives the
// eased fraction that the rider's glide is measured against; its input is clamped, so times past
// the end give 1.
float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

class PortalTest : public ObjectWorld {
protected:
    void SetUp() override {
        Load("Portals", false);
        ParkPogo();
        // One frame lets the portals start before a case changes them or puts something inside.
        Frames(1);
    }
    game::Portal& A() { return C<game::Portal>("PortalA"); }
    game::Portal& B() { return C<game::Portal>("PortalB"); }
    Vec3 Pos(engine::Object& o) { return o.transform().position(); }
    /// Puts the rider (dynamic again, floating) into portal A and steps until the trip starts.
    float RiderEntersA() {
        PogoRb().bodyType = Rigidbody2D::BodyType::Dynamic;
        PogoRb().velocity = {0, 0};
        // Off centre and turned by 40 degrees, so that the glide from the point of entry and the
        // upright arrival are really put to the test.
        MovePogo(Pos(Obj("PortalA")) + Vec3(0.3f, -0.2f, 0));
        PogoObject().transform().SetRotation(engine::RotationZ(40));
        // The physics reports the entry during a step, so a few frames are allowed. The time is
        // returned even if no trip began, which is why callers assert isLerping.
        for (int i = 0; i < 5 && !A().isLerping(); ++i) Frames(1);
        return Now();
    }
    engine::Object& Box(Vec3 at) {
        engine::Object& box = E().CreateObject("Box");
        box.transform().SetPosition(at);
        // The body on the root is needed: a collider whose root has none is not carried.
        box.Add<Rigidbody2D>();
        box.Add<engine::BoxCollider2D>().size = {0.4f, 0.4f};
        return box;
    }
    // Counts the parts whose state equals the wanted one. An empty list gives 0 for either state.
    int Count(bool enabledWanted, const std::vector<engine::Component*>& parts) {
        int n = 0;
        for (auto* c : parts) n += c->enabled() == enabledWanted;
        return n;
    }
    template <class T> std::vector<engine::Component*> RiderParts() {
        std::vector<engine::Component*> out;
        for (T* t : PogoObject().GetAllInChildren<T>(true)) out.push_back(t);
        return out;
    }
};

TEST_F(PortalTest, TheRiderGlidesHiddenWithSmoothStepEasingAndArrivesUprightAtThePartner) {
    // Has to be set before the rider enters. A trip of 5 s is 250 frames, long enough to sample
    // the easing on the way.
    A().secondsToTeleport = 5;
    std::vector<bool> shownBefore;  // the face sprites not in use are off already
    for (auto* r : RiderParts<engine::Renderer>()) shownBefore.push_back(r->enabled());
    const Vec3 end = Pos(Obj("PortalB"));
    const float entered = RiderEntersA();
    ASSERT_TRUE(A().isLerping());
    // Read after the entry, because the glide begins where the rider was caught and not at the
    // portal's centre.
    const Vec3 start = Pos(PogoObject());
    EXPECT_TRUE(A().locked);
    EXPECT_TRUE(B().locked);
    EXPECT_EQ(Named("PortalBurst"), 1u);
    EXPECT_EQ(Named("PortalTrail"), 1u);
    // Hidden part by part, its body static.
    EXPECT_EQ(Count(true, RiderParts<engine::Collider2D>()), 0);
    EXPECT_EQ(Count(true, RiderParts<engine::Renderer>()), 0);
    EXPECT_FALSE(Pogo().enabled());
    EXPECT_FALSE(PogoObject().GetInChildren<game::FaceDisplayer>(true)->enabled());
    EXPECT_EQ(PogoRb().bodyType, Rigidbody2D::BodyType::Static);
    EXPECT_TRUE(PogoObject().activeSelf()) << "the rider stays active, only its parts are off";

    for (float at : {1.25f, 2.5f}) {
        SCOPED_TRACE(at);
        Until(entered + at);
        // Projects the rider onto the line between the ends; dividing by the squared length gives
        // 0 at the start and 1 at the partner.
        const float fraction = glm::dot(Pos(PogoObject()) - start, end - start) / glm::dot(end - start, end - start);
        // The sample at 1.25 s tells easing from constant speed, 0.156 against 0.25; at 2.5 s both
        // would give 0.5.
        EXPECT_NEAR(fraction, SmoothStep((Now() - entered) / 5), 0.01f);
        EXPECT_LT(glm::length(Pos(*E().Find("PortalTrail")) - Pos(PogoObject())), 1e-4f) << "the trail follows";
    }
    // Checks the helper itself by hand: 0.25² × (3 − 0.5) = 0.15625.
    EXPECT_NEAR(SmoothStep(0.25f), 0.15625f, 1e-6f);

    while (A().isLerping() && Now() < entered + 6) Frames(1);
    const float arrived = Now();
    EXPECT_NEAR(arrived - entered, 5, 2 * kStep);
    EXPECT_LT(glm::length(Pos(PogoObject()) - end), 0.02f) << "arrives at the partner's position";
    EXPECT_NEAR(engine::EulerAngles(PogoObject().transform().rotation()).z, 0, 1e-3f) << "upright";
    EXPECT_EQ(Count(false, RiderParts<engine::Collider2D>()), 0);
    Frames(1);  // the face display picks its sprite again
    std::vector<bool> shownAfter;
    for (auto* r : RiderParts<engine::Renderer>()) shownAfter.push_back(r->enabled());
    // Compared entry by entry, so a face sprite that was off before the trip must not come back
    // switched on.
    EXPECT_EQ(shownAfter, shownBefore);
    EXPECT_TRUE(Pogo().enabled());
    EXPECT_TRUE(PogoObject().GetInChildren<game::FaceDisplayer>(true)->enabled());
    EXPECT_EQ(PogoRb().bodyType, Rigidbody2D::BodyType::Dynamic);
    EXPECT_EQ(Named("PortalBurst"), 1u) << "the entry burst has played out, the arrival burst shows";
    EXPECT_FALSE(E().Find("PortalTrail")->Get<engine::ParticleEmitter>()->isEmitting());

    // The push is the partner's exitVelocity (40, 10) as a force over one step, not the entry's (100, 15).
    const engine::Vec2 v = PogoRb().velocity;
    EXPECT_GT(v.x, 0);
    // The ratio does not depend on the rider's mass: 40 / 10 = 4, while the entry's values would
    // give about 6.7. It needs a scene without gravity, which would change v.y.
    EXPECT_NEAR(v.x / v.y, 4, 0.2f);

    // Both stay locked until 0.5 s after the arrival, and the rider sitting in B is not sent back.
    Until(arrived + 0.45f);
    EXPECT_TRUE(A().locked);
    EXPECT_TRUE(B().locked);
    Until(arrived + 0.55f);
    EXPECT_FALSE(A().locked);
    EXPECT_FALSE(B().locked);
    Seconds(1);
    EXPECT_FALSE(B().isLerping());
    EXPECT_FALSE(A().isLerping());
}

TEST_F(PortalTest, ASecondBodyIsIgnoredDuringTheTripAndTheCoolDown) {
    const float entered = RiderEntersA();
    ASSERT_TRUE(A().isLerping());
    // Placed at the exit while both ends are locked, so B must not start a trip of its own with
    // it.
    engine::Object& box = Box(Pos(Obj("PortalB")) + Vec3(0, 0.3f, 0));
    Frames(3);
    EXPECT_TRUE(box.activeSelf());
    EXPECT_FALSE(B().isLerping());
    while (A().isLerping() && Now() < entered + 3) Frames(1);
    const float arrived = Now();
    // Another body entering A within the cool-down is not carried either, not even after it.
    engine::Object& late = Box(Pos(Obj("PortalA")));
    // The cool-down ends 0.5 s after the arrival, so for a full second the box sits in an unlocked
    // portal. Being inside is not enough, a body has to enter.
    Until(arrived + 1.5f);
    EXPECT_TRUE(late.activeSelf());
    EXPECT_FALSE(A().isLerping());
    EXPECT_FALSE(B().isLerping());
}

TEST_F(PortalTest, AnotherBodyIsSwitchedOffForTheTripAndOnAgainAtThePartner) {
    engine::Object& box = Box(Pos(Obj("PortalA")) + Vec3(0.2f, 0, 0));
    box.transform().SetRotation(engine::RotationZ(70));
    Frames(2);
    ASSERT_TRUE(A().isLerping());
    // Unlike the rider, which stays active with its parts off, a box is deactivated as a whole.
    EXPECT_FALSE(box.activeSelf());
    Seconds(1);
    EXPECT_FALSE(box.activeSelf());
    // About 1.6 s after the entry the trip is over, while a second earlier it was still under way.
    Seconds(0.6f);
    EXPECT_TRUE(box.activeSelf());
    // The tolerance leaves room for the exit push, which has already moved the box a little.
    EXPECT_LT(glm::length(Pos(box) - Pos(Obj("PortalB"))), 0.2f);
    EXPECT_NEAR(engine::EulerAngles(box.transform().rotation()).z, 0, 0.5f);
}

TEST_F(PortalTest, ATravellerDestroyedMidTripAbandonsItAndUnlocksAtOnce) {
    engine::Object& box = Box(Pos(Obj("PortalA")));
    Frames(2);
    ASSERT_TRUE(A().isLerping());
    E().Destroy(box);
    // Two frames are 0.04 s, far less than the 0.5 s cool-down, so the locks must open without
    // waiting for it.
    Frames(2);
    EXPECT_FALSE(A().isLerping());
    EXPECT_FALSE(A().locked);
    EXPECT_FALSE(B().locked);
    // The trail object outlives the abandoned trip for now; its emitter has stopped.
    EXPECT_FALSE(E().Find("PortalTrail")->Get<engine::ParticleEmitter>()->isEmitting());
}

TEST_F(PortalTest, ACollidersWithoutABodyOnTheirRootPassWithoutLocking) {
    // Handed over directly, so the result does not depend on anything touching the portal.
    A().OnTriggerEnter(*Obj("Ground").Get<engine::Collider2D>());
    EXPECT_FALSE(A().locked);
    EXPECT_FALSE(B().locked);
    EXPECT_FALSE(A().isLerping());
}

TEST_F(PortalTest, AOneWayEntranceCarriesToItsPartnerWhichDoesNotSendBack) {
    engine::Object& box = Box(Pos(Obj("OneWay")));
    Frames(2);
    auto& oneWay = C<game::Portal>("OneWay");
    ASSERT_TRUE(oneWay.isLerping());
    // The exit is locked although the box did not enter there; otherwise its arrival would count
    // as an entry and start a trip back.
    EXPECT_TRUE(B().locked);
    // Long enough for the trip and the 0.5 s cool-down after it, so both ends must be open again.
    Seconds(2.2f);
    EXPECT_TRUE(box.activeSelf());
    // Wider than for the two-way trip, because the box has been drifting since the exit push.
    EXPECT_LT(glm::length(Pos(box) - Pos(Obj("PortalB"))), 1.5f);
    EXPECT_FALSE(B().locked);
    EXPECT_FALSE(oneWay.locked);
}

}  // namespace
}  // namespace objectstest
