// The rider's drawn-only life: squash and stretch on each bounce, dust scaled by the landing, and the
// streak at speed. None of it may move or resize anything that collides.

#include <cmath>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/ImpactDust.h"
#include "game/player/RiderSquash.h"
#include "game/player/SpeedTrail.h"
#include "tests/game/player/PlayerWorld.h"

namespace playertest {
namespace {

using game::RiderSquash;

// Each test feeds a landing or a velocity straight to the rider, steps frames, then reads sprites,
// local positions or trail points. The accessors dereference what they find, so the scene's parts
// must carry the expected components.
class RiderLookTest : public PlayerWorld {
protected:
    void SetUp() override { Load("Rider"); Frames(2); }
    // Calls the foot's collision handler directly, so no fall has to be simulated. The speed is
    // positive towards the ground: Land(10) passes {0, -10} against the upward {0, 1}.
    void Land(float speedInto) { Bit().OnCollisionEnter(Contact(FootCollider(), {0, -speedInto}, {0, -0.75f}, {0, 1})); }
    engine::SpriteRenderer& Sprite(const char* path) { return *Part(path).Get<engine::SpriteRenderer>(); }
    RiderSquash& Squash() { return *PogoObject().Get<RiderSquash>(); }
    engine::LineRenderer& Trail() { return *Part("Trail").Get<engine::LineRenderer>(); }
    // The leg hangs from its top; its lowest point, in the body's frame.
    float LegBottom() {
        // Size and scale are multiplied so that a change in either shows up; the top may sink only
        // as far as the leg shortens.
        const engine::Transform& t = Part("Body/Leg").transform();
        return t.localPosition().y - Sprite("Body/Leg").size.y * t.localScale().y;
    }
    // The pivot is a fraction of the height: 0.5 of 0.8 puts the bottom at -0.4. A body squashed
    // to 0.64 keeps that edge only if its pivot moves to 0.625.
    float BodyBottom() { const auto& s = Sprite("Body"); return -s.pivot.y * s.size.y; }
};

TEST(RiderSquashCurve, SquashesAtTheContactStretchesAfterAndSettles) {
    // Positive values squash and negative ones stretch. Equal bounds demand an exact value.
    struct Case { float t; float low, high; };
    const float amount = 0.2f, length = 0.4f;
    for (const Case& c : {Case{0, 0.2f, 0.2f},              // squashed by the whole amount at the contact
                          Case{0.08f, -1e-6f, 1e-6f},       // back through rest at a fifth
                          Case{0.16f, -0.08f, -0.06f},      // taller than at rest at two fifths
                          Case{0.4f, 0, 0}, Case{2, 0, 0},  // at rest from the end on
                          Case{-0.01f, 0, 0}}) {
        const float k = RiderSquash::SquashAt(c.t, amount, length);
        EXPECT_GE(k, c.low) << "t " << c.t;
        EXPECT_LE(k, c.high) << "t " << c.t;
    }
    EXPECT_EQ(RiderSquash::SquashAt(0.1f, amount, 0), 0) << "no length, no squash";
}

TEST(RiderSquashCurve, HarderLandingsSquashMoreUpToTheFullAmount) {
    RiderSquash s;
    s.squash = 0.2f;
    s.hardImpact = 10;
    // The value at 5 tells a floor from a blend: half of 0.2 is 0.1, while blending from 0.05 to
    // 0.2 would give 0.125.
    EXPECT_FLOAT_EQ(s.AmountFor(0), 0.05f) << "a touch still squashes a quarter";
    EXPECT_FLOAT_EQ(s.AmountFor(5), 0.1f);
    EXPECT_FLOAT_EQ(s.AmountFor(10), 0.2f);
    EXPECT_FLOAT_EQ(s.AmountFor(40), 0.2f);
}

TEST_F(RiderLookTest, ABounceSinksTheUpperBodyKeepsTheBootsAndMovesNothingThatCollides) {
    // The rest values are copied before the landing, because the squash changes these same fields.
    const engine::Vec2 size = Sprite("Body").size;
    const float head = Part("Body/Head").transform().localPosition().y;
    const float legBottom = LegBottom(), bodyBottom = BodyBottom();
    const engine::Vec3 shield = Part("Body/Shield").transform().localPosition();
    const engine::Vec3 bodyScale = Part("Body").transform().localScale();

    Land(10);
    // Sampled after a single frame, since the curve is already back through rest at a fifth of its
    // length.
    Frames(1);
    EXPECT_LT(Sprite("Body").size.y, size.y * 0.9f);
    EXPECT_GT(Sprite("Body").size.x, size.x);
    EXPECT_NEAR(BodyBottom(), bodyBottom, 1e-5) << "the body squashes from its bottom edge";
    EXPECT_LT(Part("Body/Head").transform().localPosition().y, head - 0.05f);
    EXPECT_NEAR(LegBottom(), legBottom, 1e-5) << "the boot stays on the peg";
    EXPECT_EQ(Part("Body/Shield").transform().localPosition(), shield) << "a part with a collider never moves";
    EXPECT_EQ(Part("Body").transform().localScale(), bodyScale);
    EXPECT_EQ(static_cast<engine::BoxCollider2D&>(BodyCollider()).size, engine::Vec2(0.6f, 0.8f));

    // Half a second must outlast the squash. The exact comparisons below leave no room for
    // rounding drift building up over bounces.
    Seconds(0.5f);
    EXPECT_EQ(Sprite("Body").size, size) << "back to rest after the squash";
    EXPECT_EQ(Part("Body/Head").transform().localPosition().y, head);
}

TEST_F(RiderLookTest, ASofterLandingSquashesLess) {
    const float head = Part("Body/Head").transform().localPosition().y;
    Land(2);
    Frames(1);
    const float soft = head - Part("Body/Head").transform().localPosition().y;
    // The head must be at rest again, or what is left of the soft squash would count towards the
    // hard one.
    Seconds(0.5f);
    Land(10);
    Frames(1);
    const float hard = head - Part("Body/Head").transform().localPosition().y;
    EXPECT_GT(soft, 0);
    EXPECT_GT(hard, 2 * soft);
}

TEST_F(RiderLookTest, LandingDustGrowsWithTheSpeedIntoTheGround) {
    // A speed of 5 is halfway, so the scale is 1.25: 12.5 particles round to 13 and the top speed
    // of 2 becomes 2.5. Speeds above 10 stay at scale 2.
    struct Case { float speedInto; int burst; float maxSpeed; };
    // softScale 0.5 to hardScale 2 over 0..10 units per second; the template bursts 10 at speeds 1-2.
    for (const Case& c : {Case{0, 5, 1}, Case{5, 13, 2.5f}, Case{10, 20, 4}, Case{30, 20, 4}}) {
        SCOPED_TRACE(c.speedInto);
        Seconds(0.3f);
        // Older dust goes at once, so the count and the tag lookup below can only meet this
        // landing's.
        for (engine::Object* o : E().FindAllWithTag("Stomp")) E().DestroyImmediate(*o);
        Land(c.speedInto);
        ASSERT_EQ(Count("Stomp"), 1u);
        auto* dust = E().FindWithTag("Stomp")->Get<engine::ParticleEmitter>();
        EXPECT_EQ(dust->burstCount, c.burst);
        EXPECT_EQ(dust->particleCount(), c.burst) << "the emitter starts with the scaled burst";
        EXPECT_FLOAT_EQ(dust->startSpeed.y, c.maxSpeed);
    }
}

TEST_F(RiderLookTest, DustNotSpawnedByABounceKeepsItsOwnData) {
    Land(10);
    Frames(1);
    // A hard landing's scale would make this burst 20, so 10 shows that nothing carried over to a
    // later spawn.
    engine::Object& late = *E().Spawn(*E().sceneSource()->FindTemplate("TestRiderDust"));
    EXPECT_EQ(late.Get<engine::ParticleEmitter>()->burstCount, 10);
}

TEST_F(RiderLookTest, TheTrailShowsOnlyAtSpeedAndNeverJoinsTheDeathToTheRespawn) {
    struct Case { float speed; int points; float alpha; };
    for (const Case& c : {Case{3, 0, 0}, Case{9, 8, 0.25f}, Case{20, 8, 0.5f}}) {
        SCOPED_TRACE(c.speed);
        Rb().velocity = {c.speed, 0};
        Frames(10);
        EXPECT_EQ(Trail().positionCount(), c.points);
        if (c.points > 0) {
            EXPECT_NEAR(Trail().color.a, c.alpha, 1e-4);
            // The rider moves towards positive x, so the newest point has the largest x.
            EXPECT_GT(Trail().GetPosition(0).x, Trail().GetPosition(c.points - 1).x) << "newest point first";
        }
    }
    Pogo().Die();
    Frames(2);
    EXPECT_EQ(Trail().positionCount(), 0) << "hidden with the rider";
    // Just longer than the 2.5 s between death and respawn.
    Seconds(2.6f);
    ASSERT_FALSE(Pogo().isDead);
    Rb().velocity = {20, 0};
    // One frame only: at 20 units per second, 0.05 s of genuine trail would already reach the 1
    // unit limit below.
    Frames(1);
    // With no points the loop below would pass without checking anything.
    ASSERT_GT(Trail().positionCount(), 0);
    for (int i = 0; i < Trail().positionCount(); ++i)
        EXPECT_LT(std::fabs(Trail().GetPosition(i).x - PogoObject().transform().position().x), 1.0f)
            << "no point left from before the death";
}

}  // namespace
}  // namespace playertest
