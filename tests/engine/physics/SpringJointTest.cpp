// Spring joints: hanging from a world point or another body, rigid rods, and switching on and off.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestWorld.h"
#include "engine/physics/SpringJoint2D.h"

namespace {

using engine::Rigidbody2D;
using engine::SpringJoint2D;
using test::PhysicsWorld;
using test::Vec2;
using test::Vec3;

// Hangs its object 0.3 above where it was placed, the way level data sets up swinging platforms:
// body and joint off while the anchors are placed, then both on.
class HangAbovePlacement : public engine::Component {
public:
    void Awake() override {
        auto* rb = Get<Rigidbody2D>();
        auto* joint = Get<SpringJoint2D>();
        rb->simulated = false;
        joint->SetEnabled(false);
        const Vec3 p = transform().position();
        joint->anchor = {0, 0};
        joint->connectedAnchor = {p.x, p.y + 0.3f};
        rb->simulated = true;
        joint->SetEnabled(true);
    }
};

TEST(SpringJoint2D, HangsFromAWorldPointWhenItHasNoConnectedBody) {
    PhysicsWorld w;
    engine::Object& o = w.Make("Platform", {4, 2});
    o.Add<engine::BoxCollider2D>().size = {0.5f, 0.5f};
    o.Add<Rigidbody2D>();
    auto& joint = o.Add<SpringJoint2D>();
    joint.frequency = 5;
    joint.dampingRatio = 1;
    o.Add<HangAbovePlacement>();
    w.Step(150);
    auto* rb = o.Get<Rigidbody2D>();
    EXPECT_NEAR(joint.distance, 0.3f, 1e-4f) << "rest length taken from the anchors";
    // Static sag of a spring at 5 Hz: g / (2 pi f)^2.
    const float sag = 9.81f / std::pow(2 * 3.14159265f * 5, 2.0f);
    EXPECT_NEAR(rb->position().x, 4, 1e-3f);
    EXPECT_NEAR(rb->position().y, 2 - sag, 0.01f);
    EXPECT_LT(glm::length(rb->velocity), 0.01f) << "damped to rest";
}

TEST(SpringJoint2D, ConnectsTwoBodiesAndFrequencyZeroIsARigidRod) {
    struct Case {
        float frequency;
        Vec2 start;          // of the weight; the hook is at (0, 5)
        float expectedLength;
    } cases[] = {
        {0, {1.5f, 5}, 1.5f},                                             // swings on a rod of that length
        {2, {0, 3.5f}, 1.5f + 9.81f / std::pow(2 * 3.14159265f * 2, 2.0f)},  // hangs, stretched by its weight
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        PhysicsWorld w;
        Rigidbody2D& hook = w.Box("Hook", {0, 5});
        hook.bodyType = Rigidbody2D::BodyType::Static;
        Rigidbody2D& weight = w.Box("Weight", c.start);
        auto& joint = weight.object().Add<SpringJoint2D>();
        joint.connectedBody = &hook;
        joint.frequency = c.frequency;
        joint.dampingRatio = 0.7f;
        w.Step(200);
        EXPECT_NEAR(glm::length(weight.position() - hook.position()), c.expectedLength, 0.02f);
        EXPECT_LT(weight.position().y, 5);
    }
}

TEST(SpringJoint2D, DisabledJointLetsGoAndEnabledOneHoldsAgain) {
    PhysicsWorld w;
    engine::Object& o = w.Make("Weight", {0, 0});
    o.Add<engine::BoxCollider2D>();
    auto& rb = o.Add<Rigidbody2D>();
    auto& joint = o.Add<SpringJoint2D>();
    joint.connectedAnchor = {0, 1};
    joint.frequency = 0;
    w.Step(50);
    EXPECT_NEAR(rb.position().y, 0, 0.02f);
    joint.SetEnabled(false);
    w.Step(25);
    EXPECT_LT(rb.position().y, -1) << "falls freely";
    rb.transform().SetPosition(Vec3(0, 0, 0));
    rb.velocity = {0, 0};
    joint.SetEnabled(true);
    w.Step(50);
    EXPECT_NEAR(rb.position().y, 0, 0.02f) << "held again, the length taken anew from where it is";
}

TEST(SpringJoint2D, ReportsAMissingBody) {
    PhysicsWorld w;
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::Log::Level l, std::string_view m) {
        if (l == engine::Log::Level::Error) errors.emplace_back(m);
    });
    w.Make("Loose", {0, 0}).Add<SpringJoint2D>();
    w.Step(5);
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Loose"), std::string::npos);
    EXPECT_NE(errors[0].find("Rigidbody2D"), std::string::npos);
}

}  // namespace
