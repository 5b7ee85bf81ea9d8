// Events, layers, chained states, reset on disable, and what a broken controller or tree reports.

#include "AnimFixture.h"

namespace animtest {
namespace {

// Steps an Animator frame by frame and checks what its tracks and events do to the small tree,
// with Tint::Ping counting the events that fired. Play applies the pose of its start time at once,
// and the first frame after it still stands at that time, so 1 + n frames reach n / 60 s. Use
// comes before Play, because the states come from the controller that Use parses and binds. Later
// tests swap the controller, switch the root off or hand in broken documents, and read the outcome
// from the tree, the animator or the error text.
class Events : public AnimFixture {};

TEST_F(Events, FireOncePerPass) {
    Use(R"({ "states": [
      { "name": "Loop", "length": 1, "loop": true,
        "events": [ { "time": 0, "path": "Face/Eyes", "component": "Tint", "operation": "Ping" } ] },
      { "name": "Once", "length": 0.5,
        "events": [ { "time": 0.5, "path": "Face/Eyes", "component": "Tint", "operation": "Ping" } ] },
      { "name": "Mid", "length": 1, "loop": true,
        "events": [ { "time": 0.25, "path": "Face/Eyes", "component": "Tint", "operation": "Ping" } ] } ] })");
    // The counts 59 and 60, and 29 and 30, sit on either side of an event: 60 steps of 1/60 s make
    // the loop's full second, and 30 steps the 0.5 s at which Once ends.
    struct { const char* state; int frames; int pings; } rows[] = {
        {"Loop", 1, 1},          // time 0 fires on the first frame after Play
        {"Loop", 1 + 59, 1},     // just short of the second pass
        {"Loop", 1 + 60, 2},     // exactly one pass later
        {"Loop", 1 + 210, 4},    // 3.5 s: passes at 0, 1, 2, 3
        {"Once", 1 + 29, 0},
        {"Once", 1 + 30, 1},     // the end of a clamped state fires once...
        {"Once", 1 + 120, 1},    // ...and never again while it holds
        {"Mid", 1 + 210, 4},     // 0.25, 1.25, 2.25, 3.25
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.state << " for " << r.frames << " frames");
        // The rows share one Tint, so the count is cleared for each. Clearing it before Play means
        // a ping raised by Play itself would be counted too.
        tint->pings = 0;
        // The explicit start time of 0 rewinds a state that is already playing, which happens when
        // consecutive rows name the same state.
        animator->Play(r.state, 0, 0);
        Frames(r.frames);
        EXPECT_EQ(tint->pings, r.pings);
    }
}

TEST_F(Events, LongFrameFiresEachPassAndStartTimeFires) {
    Use(R"({ "states": [ { "name": "Loop", "length": 0.1, "loop": true,
        "events": [ { "time": 0.05, "path": "Face/Eyes", "component": "Tint", "operation": "Ping" } ] } ] })");
    // The third argument is a fraction of the state's length, not seconds: 0.5 x 0.1 s = 0.05 s,
    // the event's time.
    animator->Play("Loop", 0, 0.5f);  // starts right on the event
    engine.Frame(kFrame);
    EXPECT_EQ(tint->pings, 1);
    // The clock goes from 0.05 s to 0.35 s and meets the event at 0.15, 0.25 and 0.35 s, so the
    // count goes from 1 to 4. A step includes its end but not its start, or the event at 0.05 s
    // would fire twice.
    engine.Frame(0.3f);  // one long frame crosses three passes
    EXPECT_EQ(tint->pings, 4);
}

TEST_F(Events, BoolTrackSwitchesAFlagLikeAnIntroBoost) {
    Use(R"({ "defaultState": "Intro", "states": [ { "name": "Intro", "length": 2, "tracks": [
        { "path": "Face/Eyes", "component": "Tint", "field": "flag", "keys": [[0, false], [0.5, true], [1.5, false]] } ] } ] })");
    // 150 frames are 2.5 s, past the state's 2 s, so the final check also covers the last key's
    // value being held after the end.
    int onFrames = 0;
    for (int i = 0; i < 150; ++i) {
        engine.Frame(kFrame);
        onFrames += tint->flag ? 1 : 0;
    }
    // The flag is on from 0.5 s to 1.5 s, which is 60 frames; the margin of one allows for
    // rounding that puts a key just before or after a frame.
    EXPECT_NEAR(onFrames, 60, 1);  // one second on, stepped, never in between
    EXPECT_FALSE(tint->flag);
}

class Layers : public AnimFixture {};

TEST_F(Layers, HigherLayerWinsAndPlayFindsTheLayer) {
    // Both layers write the root's scale.y, while scale.x and Face's position belong to Base
    // alone. That shows a higher layer overriding only the values it has tracks for.
    Use(R"({ "layers": [
      { "name": "Base", "defaultState": "Grow", "states": [ { "name": "Grow", "length": 1, "loop": true, "tracks": [
          { "property": "scale", "keys": [[0, 1], [1, 3]] },
          { "path": "Face", "property": "position.x", "keys": [[0, 5]] } ] } ] },
      { "name": "Top", "states": [ { "name": "Squash", "length": 1, "loop": true, "tracks": [
          { "property": "scale.y", "keys": [[0, 0.5]] } ] } ] } ] })");
    // 31 frames put Grow at 30 / 60 = 0.5 s, halfway from 1 to 3, hence a scale of 2.
    Frames(31);
    EXPECT_NEAR(root->transform().localScale().y, 2.0f, 1e-3);
    EXPECT_EQ(animator->layerCount(), 2);
    // Top names no default state, so it plays nothing and reports an empty name until Play picks a
    // state on it.
    EXPECT_EQ(animator->CurrentState(1), "");
    animator->Play("Squash");  // -1: the first layer holding it
    EXPECT_EQ(animator->CurrentState(1), "Squash");
    EXPECT_EQ(animator->CurrentState(0), "Grow");
    engine.Frame(kFrame);
    EXPECT_FLOAT_EQ(root->transform().localScale().y, 0.5f);  // from the frame after Play on
    Frames(14);
    EXPECT_FLOAT_EQ(root->transform().localScale().y, 0.5f);
    // Grow has now had 31 + 1 + 14 = 46 frames, or 0.75 s: 1 + 2 x 0.75 = 2.5. Playing Squash on
    // the other layer must not restart it.
    EXPECT_NEAR(root->transform().localScale().x, 2.5f, 1e-3);  // base layer still moves x
    EXPECT_FLOAT_EQ(face->transform().localPosition().x, 5.0f);
}

TEST_F(Layers, NextStateFollowsTheEnd) {
    Use(R"({ "defaultState": "Idle", "states": [
      { "name": "Idle", "tracks": [ { "property": "scale", "keys": [[0, 1]] } ] },
      { "name": "MedalChange", "length": 0.5, "next": "Idle", "tracks": [ { "property": "scale", "keys": [[0, 2], [0.5, 2]] } ] } ] })");
    // The second round starts from an Idle that was reached through "next", so the chain has to
    // work again and not just once.
    for (int round = 0; round < 2; ++round) {
        animator->Play("MedalChange");
        EXPECT_FLOAT_EQ(root->transform().localScale().x, 2.0f);
        // The 30 steps after the first frame reach the 0.5 s length exactly. Idle must take over
        // and write its scale of 1 within that same frame.
        Frames(1 + 30);
        EXPECT_EQ(animator->CurrentState(), "Idle");
        EXPECT_FLOAT_EQ(root->transform().localScale().x, 1.0f);
    }
}

// Binding again (a new controller, or back to the old one) starts from clean lists: each layer's
// states reach their own tracks, whatever the last controller held.
TEST_F(Layers, RebindingKeepsEachLayersStatesApart) {
    // Each layer has two states, and every state writes a value of its own, so a state bound to
    // another's tracks shows up as a wrong number: Wide would set scale.x to 2, Left would set
    // position.x to -4. "Up" also exists in the one-layer controller, with a different track and
    // no event.
    constexpr const char* kTwoLayers = R"({ "layers": [
      { "name": "Base", "states": [
          { "name": "Wide", "tracks": [ { "property": "scale.x", "keys": [[0, 2]] } ] },
          { "name": "Tall", "tracks": [ { "property": "scale.y", "keys": [[0, 3]] } ] } ] },
      { "name": "Top", "states": [
          { "name": "Left", "tracks": [ { "path": "Face", "property": "position.x", "keys": [[0, -4]] } ] },
          { "name": "Up", "events": [ { "time": 0, "path": "Face/Eyes", "component": "Tint", "operation": "Ping" } ],
            "tracks": [ { "path": "Face", "property": "position.y", "keys": [[0, 6]] } ] } ] } ] })";
    constexpr const char* kOneLayer = R"({ "states": [
      { "name": "Up", "tracks": [ { "property": "scale.z", "keys": [[0, 9]] } ] } ] })";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The tree keeps what the last round wrote. Without this, scale.y would still be 3 and
        // Face's y still 6, and the checks below could pass with tracks that do nothing.
        root->transform().SetLocalScale(Vec3(1, 1, 1));
        face->transform().SetLocalPosition(Vec3(0, 0, 0));
        Use(kTwoLayers);
        // Tint's count runs on across rounds, so the checks compare against the value from just
        // before Play.
        const int pings = tint->pings;
        animator->Play("Up");
        animator->Play("Tall");
        engine.Frame(kFrame);
        EXPECT_EQ(animator->CurrentState(1), "Up");
        EXPECT_FLOAT_EQ(face->transform().localPosition().y, 6.0f);
        EXPECT_FLOAT_EQ(face->transform().localPosition().x, 0.0f);  // Left's track untouched
        EXPECT_FLOAT_EQ(root->transform().localScale().y, 3.0f);
        EXPECT_FLOAT_EQ(root->transform().localScale().x, 1.0f);  // Wide's track untouched
        EXPECT_EQ(tint->pings, pings + 1);
        Use(kOneLayer);
        EXPECT_EQ(animator->layerCount(), 1);
        animator->Play("Up");
        EXPECT_FLOAT_EQ(root->transform().localScale().z, 9.0f);
        EXPECT_FLOAT_EQ(face->transform().localPosition().y, 6.0f);  // the old layer's track is gone
        engine.Frame(kFrame);
        EXPECT_EQ(tint->pings, pings + 1);  // and so is its event
    }
}

class Reset : public AnimFixture {};

// Idle has no tracks, so returning to it cannot undo what Bounce wrote; only a restore of the
// bound values can. Bounce covers a transform value, an object's active flag and a component
// field.
constexpr const char* kBounce = R"({ "defaultState": "Idle", "states": [
  { "name": "Idle" },
  { "name": "Bounce", "length": 1, "tracks": [
      { "property": "scale", "keys": [[0, [1, 1]], [1, [3, 3]]] },
      { "path": "Face/Eyes", "property": "active", "keys": [[0, false]] },
      { "path": "Face/Eyes", "component": "Tint", "field": "color", "keys": [[0, [0, 0, 0, 0]]] } ] } ] })";

TEST_F(Reset, DisableRestoresTheBoundPoseAndRestartsTheDefault) {
    animator->resetOnDisable = true;
    Use(kBounce);
    animator->Play("Bounce", 0, 0.5f);
    // Read without a frame in between: Play has already applied Bounce's pose.
    EXPECT_FALSE(eyes->activeSelf());
    root->SetActive(false);
    EXPECT_EQ(root->transform().localScale(), Vec3(1, 1, 1));
    // activeSelf is the object's own flag, so it can be true here although the parent chain is
    // switched off.
    EXPECT_TRUE(eyes->activeSelf());
    EXPECT_EQ(tint->color, Color(1, 1, 1, 1));
    root->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.0f);  // a pose state
}

TEST_F(Reset, WithoutResetTheStateResumes) {
    Use(kBounce);
    animator->Play("Bounce", 0, 0.5f);
    root->SetActive(false);
    // Half of Bounce is 1 + (3 - 1) x 0.5 = 2, and that pose stays while the root is off.
    EXPECT_FLOAT_EQ(root->transform().localScale().x, 2.0f);
    root->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "Bounce");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
}

TEST_F(Reset, ActiveTrackOnItsOwnObjectStopsTheAnimator) {
    animator->resetOnDisable = true;
    Use(R"({ "states": [ { "name": "Vanish", "length": 1, "tracks": [
        { "property": "active", "keys": [[0, true], [0.5, false]] },
        { "path": "Face", "property": "position.x", "keys": [[0, 0], [1, 10]] } ] } ] })");
    animator->Play("Vanish", 0, 0);
    // The active track switches the root off 30 steps in, at 0.5 s, and the remaining 5 frames
    // must change nothing.
    Frames(1 + 35);
    // The root was active when bound, yet the reset must leave it off, or the track could never
    // hide its own object.
    EXPECT_FALSE(root->activeSelf());
    // With no default state to restart, the reset leaves the layer without a state.
    EXPECT_EQ(animator->CurrentState(), "");
    // Face's track comes after the active track and stands at 5 at 0.5 s, so a write after the
    // reset would show here.
    EXPECT_FLOAT_EQ(face->transform().localPosition().x, 0.0f);  // reset put it back
}

class Errors : public AnimFixture {};

TEST_F(Errors, BadControllerNamesStateTrackAndProblem) {
    // Each expected text is a part of the message, so rows can check just the piece that matters.
    // Parsing stops at the first mistake: in the second row the empty track 0 is reported, not the
    // misspelt field in track 1. A "." in a message stands for an omitted path, the animator's own
    // object.
    struct { const char* json; const char* expected; } rows[] = {
        {R"({ "states": [ { "name": "Hit", "tracks": [ { "path": "Lamp", "component": "Lamp", "field": "color", "keys": [[0, 1]] } ] } ] })",
         R"(test.json: state "Hit" › track 0 (Lamp › Lamp.color): component type "Lamp" is not registered)"},
        {R"({ "states": [ { "name": "Hit", "tracks": [ {}, { "component": "Tint", "field": "colour", "keys": [[0, 1]] } ] } ] })",
         "state \"Hit\" › track 0"},
        {R"({ "states": [ { "name": "Hit", "tracks": [ { "component": "Tint", "field": "colour", "keys": [[0, 1]] } ] } ] })",
         R"(state "Hit" › track 0 (. › Tint.colour): Tint has no described field "colour" (fields: color, flag, count, level, offset, label; or "enabled"))"},
        {R"({ "states": [ { "name": "Hit", "tracks": [ { "component": "Tint", "field": "label", "keys": [[0, 1]] } ] } ] })",
         "Tint.label is a string field; only bool, int, float, Vec2, Vec3 and Color fields can be animated"},
        {R"({ "states": [ { "name": "Hit", "tracks": [ { "component": "Tint", "field": "flag", "keys": [[0, 1]] } ] } ] })",
         "track 0 (. › Tint.flag) › key 0: values must be true or false, got 1"},
        {R"({ "states": [ { "name": "Hit", "tracks": [ { "component": "Tint", "field": "color.q", "keys": [[0, 1]] } ] } ] })",
         "no component \"q\" to animate (use one of \"rgba\")"},
        {R"({ "states": [ { "name": "Hit", "tracks": [ { "property": "scale", "keys": [[0, [1, 1]], [0.5, [1, 1, 1]]] } ] } ] })",
         "key 1: values must be arrays of 2 numbers like the first key"},
        {R"({ "states": [ { "name": "Hit", "tracks": [ { "property": "rotation", "keys": [[1, 0], [0.5, 1]] } ] } ] })",
         "key 1: time 0.5 comes before the previous key's 1"},
        {R"({ "states": [ { "name": "Hit", "length": 0.5, "tracks": [ { "property": "rotation", "keys": [[0, 0], [1, 1]] } ] } ] })",
         "state \"Hit\": a key or event at 1 s lies past the state's length of 0.5 s"},
        {R"({ "states": [ { "name": "Hit", "tracks": [ { "property": "active", "interpolation": "linear", "keys": [[0, true]] } ] } ] })",
         "true/false values always step"},
        {R"({ "states": [ { "name": "Hit", "tracks": [ { "property": "colour", "keys": [[0, 1]] } ] } ] })",
         "unknown property \"colour\""},
        {R"({ "states": [ { "name": "Hit", "events": [ { "time": 0, "component": "Tint", "operation": "Pong" } ] } ] })",
         R"(state "Hit" › event 0 (. › Tint.Pong): Tint has no described operation "Pong" (operations: Ping))"},
        {R"({ "defaultState": "Idle", "states": [ { "name": "Hit" } ] })", "default state \"Idle\" is not one of the states"},
        {R"({ "states": [ { "name": "Hit" }, { "name": "Hit" } ] })", "two states are named \"Hit\""},
        {R"({ "states": [ { "name": "Hit", "loop": true } ] })", "state \"Hit\": a looping state needs a length above 0"},
        {R"({ "states": [ { "name": "Hit", "next": "Gone" } ] })", "next state \"Gone\" is not a state of this layer"},
        {R"({ "states": [ { "name": "Hit", "lenght": 1 } ] })", "unknown key \"lenght\""},
        {R"({ "states": [ { "name": "Hit" } )", "test.json: not valid JSON"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.json);
        EXPECT_NE(ParseError(r.json).find(r.expected), std::string::npos) << ParseError(r.json);
    }
}

TEST_F(Errors, MissingPathOrComponentIsReportedWhenBoundAndSkipped) {
    // This document parses, since Tint is a registered type; only binding it to the tree shows
    // that Face/Ears and Gone do not exist and that Face has no Tint.
    Use(R"({ "states": [ { "name": "Hit", "length": 1, "tracks": [
        { "path": "Face/Ears", "property": "scale", "keys": [[0, 2]] },
        { "path": "Face", "component": "Tint", "field": "level", "keys": [[0, 2]] },
        { "property": "scale", "keys": [[0, 4]] } ],
      "events": [ { "time": 0, "path": "Gone", "component": "Tint", "operation": "Ping" } ] } ] })");
    // Binding happens in SetController and covers states that have not been played, so the errors
    // are there before Play. Here a state's tracks come first and its events after them.
    const auto& errors = animator->bindErrors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find(R"(Root › Animator: controller "Test" (test.json) › state "Hit" › track 0 (Face/Ears › scale): no object at path "Face/Ears")"),
              std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find(R"(state "Hit" › track 1 (Face › Tint.level): object "Root/Face" has no Tint component)"),
              std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find(R"(state "Hit" › event 0 (Gone › Tint.Ping): no object at path "Gone")"), std::string::npos) << errors[2];
    animator->Play("Hit", 0, 0);  // the good track still plays
    EXPECT_FLOAT_EQ(root->transform().localScale().x, 4.0f);
}

}  // namespace
}  // namespace animtest
