/*
 * Runs short scripts against a fresh engine and checks which hooks fire, in which order, and what
 * the frame clock shows. In the parameterized part a script drives objects carrying Recorder
 * components, the recorders append lines to a journal, and the script adds its own "--" markers to
 * show between which steps a hook ran. The whole journal is then compared with the expected list,
 * so a missing, extra or swapped call fails. The Frame tests below look at the time fields
 * instead: fixed steps, time scale and the cap on long frames.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using engine::Engine;
using engine::Object;
using test::Journal;
using test::Recorder;

namespace {

// Builds "A" with children "A1" (one recorder each) as a not-yet-live tree, like a loader does.
Object& BuildTree(Engine& e, Journal& j, bool childActive = true) {
    Object& a = e.NewObject("A");
    a.Add<Recorder>(j, "A");
    Object& a1 = e.NewObject("A1", &a);
    a1.Add<Recorder>(j, "A1");
    // The flag is set while the tree is not yet live, so it journals nothing by itself; it decides
    // whether A1 wakes together with A.
    a1.SetActive(childActive);
    return a;
}

// One script with its full expected journal. The name becomes the suffix of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct LifecycleCase {
    const char* name;
    std::function<void(Engine&, Journal&)> act;
    Journal expected;
};

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallsHooksInOrder) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    GetParam().act(e, j);
    // Compared while the engine is still alive, so the disable and destroy lines of its teardown
    // are not part of the expected lists.
    EXPECT_EQ(j, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Lifecycle,
    ::testing::Values(
        LifecycleCase{"SceneLoadThenFirstFrame",
                      [](Engine& e, Journal& j) {
                          // Activate wakes and enables A completely before it reaches A1, and both
                          // are done before the marker. Start is left for the first frame.
                          e.Activate(BuildTree(e, j));
                          j.push_back("--frame");
                          e.Frame(1 / 60.f);
                      },
                      {"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "--frame", "A.Start", "A1.Start"}},
        LifecycleCase{"InactiveChildWakesWhenActivated",
                      [](Engine& e, Journal& j) {
                          Object& a = BuildTree(e, j, false);
                          e.Activate(a);
                          e.Frame(1 / 60.f);
                          j.push_back("--activate");
                          // FindChild has to return the child although it is inactive, or there
                          // would be nothing to switch on.
                          a.FindChild("A1")->SetActive(true);
                          e.Frame(1 / 60.f);
                      },
                      {"A.Awake", "A.OnEnable", "A.Start", "--activate", "A1.Awake", "A1.OnEnable", "A1.Start"}},
        LifecycleCase{"DeactivateParentDisablesSubtreeOnce",
                      [](Engine& e, Journal& j) {
                          Object& a = BuildTree(e, j);
                          e.Activate(a);
                          e.Frame(1 / 60.f);
                          j.push_back("--off");
                          a.SetActive(false);
                          // The repeated call changes nothing and must journal nothing: OnDisable
                          // appears once per object after "--off". Switching on again brings
                          // OnEnable without a second Awake.
                          a.SetActive(false);
                          j.push_back("--on");
                          a.SetActive(true);
                      },
                      {"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "A.Start", "A1.Start", "--off",
                       "A.OnDisable", "A1.OnDisable", "--on", "A.OnEnable", "A1.OnEnable"}},
        LifecycleCase{"SpawnDuringUpdateStartsNextFrame",
                      [](Engine& e, Journal& j) {
                          Object& a = e.NewObject("A");
                          auto& r = a.Add<Recorder>(j, "A");
                          r.onUpdate = [&e, &j](Recorder& self) {
                              self.onUpdate = nullptr;
                              // CreateObject gives an object that is already live, so adding the
                              // recorder wakes and enables it in the middle of A's Update. Its
                              // Start still waits for the next frame.
                              Object& b = e.CreateObject("B");
                              auto& rb = b.Add<Recorder>(j, "B");
                              rb.recordFrames = true;
                          };
                          e.Activate(a);
                          e.Frame(1 / 60.f);
                          j.push_back("--frame2");
                          // After two frames the clock stands at about 0.033 s, past the first
                          // fixed step at 0.02 s. That is why B gets one FixedUpdate here, after
                          // its Start and before its Update.
                          e.Frame(1 / 60.f);
                      },
                      {"A.Awake", "A.OnEnable", "A.Start", "B.Awake", "B.OnEnable", "--frame2", "B.Start", "B.FixedUpdate",
                       "B.Update", "B.LateUpdate"}},
        LifecycleCase{"DestroyRunsDisableThenDestroyAtFrameEnd",
                      [](Engine& e, Journal& j) {
                          Object& a = BuildTree(e, j);
                          e.Activate(a);
                          e.Frame(1 / 60.f);
                          // Destroy only queues the object; no hook may appear before the marker.
                          // At the end of the frame the whole subtree is disabled first, and then
                          // OnDestroy runs from the parent down.
                          e.Destroy(a);
                          j.push_back("--queued");
                          e.Frame(1 / 60.f);
                      },
                      {"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "A.Start", "A1.Start", "--queued",
                       "A.OnDisable", "A1.OnDisable", "A.OnDestroy", "A1.OnDestroy"}},
        LifecycleCase{"DisabledComponentStartsWhenEnabled",
                      [](Engine& e, Journal& j) {
                          Object& a = e.NewObject("A");
                          auto& r = a.Add<Recorder>(j, "A");
                          // A component that is disabled before activation still gets Awake with
                          // its object. OnEnable and Start are held back until it is enabled.
                          r.SetEnabled(false);
                          e.Activate(a);
                          e.Frame(1 / 60.f);
                          j.push_back("--enable");
                          r.SetEnabled(true);
                          e.Frame(1 / 60.f);
                      },
                      {"A.Awake", "--enable", "A.OnEnable", "A.Start"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Frame, FixedStepsFollowScaledTimeAndStopAtZeroScale) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine e;
    Object& a = e.CreateObject("A");
    auto& r = a.Add<Recorder>(j, "A");
    r.recordFrames = true;
    auto count = [&](const char* hook) { return std::count(j.begin(), j.end(), std::string("A.") + hook); };
    // Sixty frames of 1/60 s make one second, which holds 1 / 0.02 = 50 fixed steps. Some frames
    // therefore run no fixed step at all.
    for (int i = 0; i < 60; ++i) e.Frame(1 / 60.f);
    EXPECT_EQ(count("FixedUpdate"), 50);  // one second of 0.02 s steps
    EXPECT_EQ(count("Update"), 60);
    EXPECT_NEAR(e.time.time, 1.0f, 1e-4f);

    e.time.timeScale = 0;
    // Emptied so that the counts below cover the frozen frames alone.
    j.clear();
    for (int i = 0; i < 30; ++i) e.Frame(1 / 60.f);
    EXPECT_EQ(count("FixedUpdate"), 0);
    EXPECT_EQ(count("Update"), 30);
    EXPECT_NEAR(e.time.time, 1.0f, 1e-4f);
    // The unscaled clock goes on through the freeze: 1 s before it plus 30 / 60 = 0.5 s during it,
    // while the scaled clock stays at 1 s.
    EXPECT_NEAR(e.time.unscaledTime, 1.5f, 1e-4f);
}

TEST(Frame, LongFramesAreCutToTheCap) {
    Engine e;
    // Of the five seconds only a third of a second is counted, and the clock moves by that cut
    // delta, so a long stall cannot set off a long run of fixed steps.
    e.Frame(5.0f);
    EXPECT_NEAR(e.time.deltaTime, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(e.time.time, 1.0f / 3.0f, 1e-6f);
}

TEST(Frame, FixedPhaseReadsTheFixedClock) {
    struct Probe : engine::Component {
        std::vector<std::pair<float, float>> seen;  // (time, deltaTime) in FixedUpdate
        // Samples the clock from inside the hook, because after the frame the same fields hold the
        // frame's values again.
        void FixedUpdate() override { seen.emplace_back(engine().time.time, engine().time.deltaTime); }
    };
    Engine e;
    auto& p = e.CreateObject("P").Add<Probe>();
    e.Frame(0.05f);  // two steps at 0.02 and 0.04
    ASSERT_EQ(p.seen.size(), 2u);
    EXPECT_NEAR(p.seen[0].first, 0.02f, 1e-6f);
    EXPECT_NEAR(p.seen[1].first, 0.04f, 1e-6f);
    EXPECT_FLOAT_EQ(p.seen[0].second, 0.02f);
    // Outside the fixed phase the clock reads the frame's time, 0.05, and not the 0.04 of the last
    // step.
    EXPECT_NEAR(e.time.time, 0.05f, 1e-6f);
}

}  // namespace
