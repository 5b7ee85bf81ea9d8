// What a state shows at a point of its time line, and how the time line moves with frames.

#include <cmath>

#include "AnimFixture.h"

namespace animtest {
namespace {

// Checks the pose an animator writes at chosen points of a state, and how its time moves with
// frames, speed and time scale. The tests share this one controller: they load it with Use, jump
// with Play or advance with Frames, then read the transforms, the active flag and the Tint fields
// back. Bounce lasts 1 s, so its normalized time equals seconds; Tinted and Spin last 2 s, so
// seconds are halved there. Idle has no length and keys only the scale, which leaves the other
// properties as a test set them.
constexpr const char* kStates = R"({
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "length": 0, "tracks": [
        { "property": "scale", "keys": [[0, 1]] } ] },
    { "name": "Bounce", "length": 1, "tracks": [
        { "property": "scale", "keys": [[0, [1, 1]], [0.5, [2, 0.5]], [1, [1, 1]]] },
        { "path": "Face", "property": "position.y", "keys": [[0, 0], [1, 4]] },
        { "path": "Face", "property": "rotation", "keys": [[0, 0], [1, 90]] },
        { "path": "Face/Eyes", "property": "active", "keys": [[0, true], [0.25, false], [0.75, true]] },
        { "path": "Face/Eyes", "component": "Tint", "field": "color.a", "keys": [[0, 1], [1, 0]] },
        { "path": "Face/Eyes", "component": "Tint", "field": "flag", "keys": [[0, false], [0.5, true]] },
        { "path": "Face/Eyes", "component": "Tint", "field": "count", "keys": [[0, 0], [1, 10]] },
        { "path": "Face/Eyes", "component": "Tint", "field": "level", "interpolation": "step",
          "keys": [[0, 0], [0.5, 5], [1, 7]] } ] },
    { "name": "Tinted", "length": 2, "tracks": [
        { "path": "Face/Eyes", "component": "Tint", "field": "color", "keys": [[0, [1, 0, 0]], [2, [0, 0, 1]]] },
        { "path": "Face/Eyes", "component": "Tint", "field": "offset", "keys": [[1, [2, 4]], [2, [4, 8]]] },
        { "path": "Face", "property": "position", "keys": [[0, [0, 0]], [2, [10, -10]]] } ] },
    { "name": "Spin", "length": 2, "loop": true, "tracks": [
        { "property": "rotation", "keys": [[0, 0], [2, 360]] } ] }
  ]
})";

// One expected pose: the scale is read from the root, height and degrees from Face, the active
// flag from Eyes, and the rest from the Tint.
struct Row {
    const char* state;
    float time;  // seconds into the state
    float scaleX, scaleY, faceY, faceDegrees;
    bool eyesActive;
    float alpha;
    bool flag;
    // An integer field is interpolated like a float and then rounded, with halves going up in
    // these rows.
    int count;
    // A step track holds each key until the next one is reached: 0 before 0.5 s, 5 up to 1 s, then
    // 7.
    float level;
};

class Sampling : public AnimFixture {};

TEST_F(Sampling, StatePoseAtTimeMatchesTable) {
    Use(kStates);
    // At 0.70 s the scale is 0.2 / 0.5 = 0.4 of the way from [2, 0.5] to [1, 1], which gives 1.6
    // and 0.7. Bool tracks do not blend: a key counts from exactly its own time, so the eyes go
    // off at 0.25 s and come back at 0.75 s.
    const Row rows[] = {
        // state    time   sx    sy    faceY faceDeg eyes   alpha  flag   count level
        {"Bounce", 0.00f, 1.0f, 1.0f, 0.0f, 0.0f, true, 1.0f, false, 0, 0},
        {"Bounce", 0.25f, 1.5f, 0.75f, 1.0f, 22.5f, false, 0.75f, false, 3, 0},  // 2.5 rounds to 3
        {"Bounce", 0.50f, 2.0f, 0.5f, 2.0f, 45.0f, false, 0.5f, true, 5, 5},
        {"Bounce", 0.70f, 1.6f, 0.7f, 2.8f, 63.0f, false, 0.3f, true, 7, 5},
        {"Bounce", 0.75f, 1.5f, 0.75f, 3.0f, 67.5f, true, 0.25f, true, 8, 5},  // 7.5 rounds to 8
        {"Bounce", 1.00f, 1.0f, 1.0f, 4.0f, 90.0f, true, 0.0f, true, 10, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.state << " at " << r.time << " s");
        // Play writes the pose at once, so no frame is needed before reading it. The divisor is
        // Bounce's length; a row for a state of another length would need that length here.
        animator->Play(r.state, 0, r.time / 1.0f);
        const Transform& t = root->transform();
        EXPECT_NEAR(t.localScale().x, r.scaleX, 1e-5);
        EXPECT_NEAR(t.localScale().y, r.scaleY, 1e-5);
        EXPECT_FLOAT_EQ(t.localScale().z, 1.0f);  // a two-number key leaves z alone
        EXPECT_NEAR(face->transform().localPosition().y, r.faceY, 1e-5);
        EXPECT_NEAR(face->transform().localEulerAngles().z, r.faceDegrees, 1e-3);
        EXPECT_EQ(eyes->activeSelf(), r.eyesActive);
        EXPECT_NEAR(tint->color.a, r.alpha, 1e-5);
        EXPECT_FLOAT_EQ(tint->color.r, 1.0f);  // ".a" writes alpha only
        EXPECT_EQ(tint->flag, r.flag);
        EXPECT_EQ(tint->count, r.count);
        EXPECT_FLOAT_EQ(tint->level, r.level);
    }
}

TEST_F(Sampling, PartialVectorsAndHeldEnds) {
    Use(kStates);
    // Alpha and z get values that no Tinted key mentions, so a track that wrote more than its own
    // components would show.
    tint->color.a = 0.25f;
    face->transform().SetLocalPosition({0, 0, 7});
    // At 1.5 s the color is three quarters of the way from red to blue, while the offset, whose
    // keys run from 1 s to 2 s, is only halfway from {2, 4} to {4, 8}.
    struct { float time; Color color; Vec2 offset; Vec3 face; } rows[] = {
        // Before the offset track's first key it holds that key; rgb keys leave alpha alone; z stays.
        {0.0f, {1, 0, 0, 0.25f}, {2, 4}, {0, 0, 7}},
        {0.5f, {0.75f, 0, 0.25f, 0.25f}, {2, 4}, {2.5f, -2.5f, 7}},
        {1.5f, {0.25f, 0, 0.75f, 0.25f}, {3, 6}, {7.5f, -7.5f, 7}},
        {2.0f, {0, 0, 1, 0.25f}, {4, 8}, {10, -10, 7}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "Tinted at " << r.time << " s");
        // Layer -1 finds the state just as layer 0 does. The division by Tinted's 2 s length turns
        // seconds into normalized time.
        animator->Play("Tinted", -1, r.time / 2.0f);
        EXPECT_NEAR(tint->color.r, r.color.r, 1e-5);
        EXPECT_NEAR(tint->color.b, r.color.b, 1e-5);
        EXPECT_FLOAT_EQ(tint->color.a, r.color.a);
        EXPECT_NEAR(tint->offset.x, r.offset.x, 1e-5);
        EXPECT_NEAR(tint->offset.y, r.offset.y, 1e-5);
        EXPECT_NEAR(face->transform().localPosition().x, r.face.x, 1e-5);
        EXPECT_NEAR(face->transform().localPosition().y, r.face.y, 1e-5);
        EXPECT_FLOAT_EQ(face->transform().localPosition().z, r.face.z);
    }
}

TEST_F(Sampling, DefaultStateRunsOnEnableAndQueriesReportIt) {
    // A scale other than 1 proves that the default state's pose is written by the time Use
    // returns, with no frame run. A single number sets z too, unlike a two-number key.
    root->transform().SetLocalScale({3, 3, 3});
    Use(kStates);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(root->transform().localScale(), Vec3(1, 1, 1));  // uniform "scale": 1
    EXPECT_TRUE(animator->HasState("Spin"));
    // State names are case-sensitive.
    EXPECT_FALSE(animator->HasState("spin"));
    EXPECT_EQ(animator->CurrentState(1), "");  // no such layer
}

TEST_F(Sampling, ClampedStateHoldsItsEndWhileLoopingStateWraps) {
    Use(kStates);
    animator->Play("Bounce", 0, 0);
    Frames(1 + 90);  // the frame after Play starts the clock; then 1.5 s
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.0f);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_NEAR(face->transform().localPosition().y, 4.0f, 1e-5);
    // Held, not written: code may now take the property over.
    face->transform().SetLocalPosition({0, -1, 0});
    // If the finished state were still being written, these frames would pull y back to 4.
    Frames(5);
    EXPECT_FLOAT_EQ(face->transform().localPosition().y, -1.0f);

    animator->Play("Spin", 0, 0);
    Frames(1 + 150);  // 2.5 s of a 2 s loop
    // The reported time of a looping state counts whole loops: 2.5 s / 2 s = 1.25. Only the
    // sampled pose wraps, to a quarter of 360 degrees.
    EXPECT_NEAR(animator->NormalizedTime(), 1.25f, 1e-4);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_NEAR(root->transform().localEulerAngles().z, 90.0f, 0.05);
}

TEST_F(Sampling, PlayWithNormalizedTimeAndKeepTime) {
    Use(kStates);
    animator->Play("Bounce", 0, 0.5f);
    EXPECT_EQ(animator->CurrentState(), "Bounce");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    EXPECT_NEAR(face->transform().localPosition().y, 2.0f, 1e-5);
    Frames(1 + 15);  // 0.25 s on
    EXPECT_NEAR(animator->NormalizedTime(), 0.75f, 1e-4);
    animator->Play("Bounce");  // already the current state: keeps its time
    EXPECT_NEAR(animator->NormalizedTime(), 0.75f, 1e-4);
    animator->Play("Bounce", -1, 0);  // explicit time restarts
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);
    EXPECT_NEAR(face->transform().localPosition().y, 0.0f, 1e-5);
    // 2.25 wraps to 0.25 of the loop, and so to 90 degrees.
    animator->Play("Spin", 0, 2.25f);  // a looping state wraps the time it is given
    EXPECT_NEAR(root->transform().localEulerAngles().z, 90.0f, 1e-3);
    animator->Play("Bounce");  // another state: from its start
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);
}

TEST_F(Sampling, UnknownStateChangesNothing) {
    Use(kStates);
    animator->Play("Bounce", 0, 0.5f);
    animator->Play("Nope");
    // Bounce exists, but layer 3 does not, so even a known state name is ignored and the time
    // stays at 0.5 instead of restarting.
    animator->Play("Bounce", 3, 0);
    EXPECT_EQ(animator->CurrentState(), "Bounce");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
}

TEST_F(Sampling, ScaledTimeStandsStillUnlessUnscaled) {
    Use(kStates);
    animator->Play("Spin", 0, 0);
    engine.time.timeScale = 0;
    // One of these frames is the one that starts the clock after Play, so the later runs of 30
    // need no extra frame.
    Frames(31);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);
    animator->unscaledTime = true;
    Frames(30);  // 0.5 s of real time
    EXPECT_NEAR(animator->NormalizedTime(), 0.25f, 1e-4);
    animator->unscaledTime = false;
    engine.time.timeScale = 1;
    animator->speed = 2;
    // 0.5 s at speed 2 is 1 s of the 2 s state, which adds 0.5 to the 0.25 already reached.
    Frames(30);
    EXPECT_NEAR(animator->NormalizedTime(), 0.75f, 1e-4);
}

}  // namespace
}  // namespace animtest
