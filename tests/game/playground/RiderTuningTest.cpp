// The feel of each pogo model on the Playground's flat start, measured headless: the steady hop, the lift
// of a boost, a full flip from a held tilt, and which landings kill. docs/tuning.md explains the values;
// the printed lines are the figures it quotes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/game/playground/RiderRun.h"

namespace {

struct Touch {
    const char* keys;  // "L", "R" or "LR"
    float from, to;    // seconds since the scene started
};

// Runs `seconds` of the Playground holding the given touches (a manual source, set frame by frame).
test::RiderRun* Ride(const char* model, std::vector<Touch> touches, float seconds) {
    auto* run = new test::RiderRun(model, engine::InputModule::Options{});
    const int frames = static_cast<int>(seconds / test::RiderRun::kDt + 0.5f);
    for (int f = 0; f < frames; ++f) {
        const float t = run->time();
        std::vector<engine::Contact> contacts;
        for (const Touch& tc : touches) {
            if (t < tc.from || t >= tc.to) continue;
            const std::string k = tc.keys;
            if (k.find('L') != std::string::npos) contacts.push_back({1, {320, 360}});
            if (k.find('R') != std::string::npos) contacts.push_back({2, {960, 360}});
        }
        run->input->SetContacts(contacts);
        run->Step();
    }
    return run;
}

// Time of the n-th bounce (0-based), or -1.
float BounceTime(const test::RiderRun& run, size_t n) {
    auto b = run.All("bounce");
    return n < b.size() ? b[n]->time : -1;
}

// The rider's height when its foot meets the flat ground (the second bounce; the first follows the drop
// from the spawn point).
float StandingHeight(const test::RiderRun& run) {
    auto b = run.All("bounce");
    return b.size() > 1 ? b[1]->position.y : 0;
}

class Tuning : public ::testing::TestWithParam<const char*> {};

TEST_P(Tuning, StandingRiderHopsSteadilyInPlace) {
    std::unique_ptr<test::RiderRun> run(Ride(GetParam(), {}, 8));
    ASSERT_GE(run->apexes.size(), 5u);
    float lo = 1e9f, hi = -1e9f;
    for (size_t i = 1; i < run->apexes.size(); ++i) {
        lo = std::min(lo, run->apexes[i].height);
        hi = std::max(hi, run->apexes[i].height);
        EXPECT_NEAR(run->apexes[i].angle, 0, 1) << "an untouched rider stays upright";
    }
    const float gap = BounceTime(*run, 2) - BounceTime(*run, 1);
    const float hop = hi - StandingHeight(*run);
    std::printf("[tuning] %s hop: %.2f m high, %.2f s between bounces\n", GetParam(), hop, gap);
    EXPECT_LT(hi - lo, 0.05f) << "every hop as high as the last";
    EXPECT_GT(hop, 1.2f) << "a hop lifts the foot well clear of bumps";
    EXPECT_LT(hop, 3.0f) << "and keeps the rider on the screen";
    EXPECT_GT(gap, 0.9f);
    EXPECT_LT(gap, 1.5f);
    EXPECT_NEAR(run->position().x, 0, 0.05f);
    EXPECT_TRUE(run->All("death").empty());
    EXPECT_EQ(run->Problems(), std::vector<std::string>{}) << "the model's data loads and binds cleanly";
}

TEST_P(Tuning, BoostFromABounceLiftsWellAboveAHop) {
    std::unique_ptr<test::RiderRun> plain(Ride(GetParam(), {}, 4));
    const float t1 = BounceTime(*plain, 1);
    ASSERT_GT(t1, 0);
    std::unique_ptr<test::RiderRun> boosted(Ride(GetParam(), {{"LR", t1 + 0.05f, t1 + 0.9f}}, 4));
    float hop = 0, lift = 0;
    for (const auto& a : plain->apexes) hop = std::max(hop, a.height);
    for (const auto& a : boosted->apexes) lift = std::max(lift, a.height);
    hop -= StandingHeight(*plain);
    lift -= StandingHeight(*plain);
    std::printf("[tuning] %s boost: %.2f m high against a hop's %.2f m\n", GetParam(), lift, hop);
    EXPECT_GT(lift, 2 * hop) << "a full tank at least doubles the hop";
    EXPECT_LT(lift, 6 * hop) << "and does not launch the rider out of the level";
    EXPECT_LT(boosted->pogo->boostCurrentFuel, 100) << "the boost burnt fuel";
    EXPECT_TRUE(boosted->All("death").empty());
}

TEST_P(Tuning, AHeldTiltTurnsAFullFlipAndLandsUpright) {
    std::unique_ptr<test::RiderRun> plain(Ride(GetParam(), {}, 3));
    const float t1 = BounceTime(*plain, 1);
    ASSERT_GT(t1, 0);
    // Some hold between 0.6 and 1.2 s after a bounce must give a clean flip: "Flip!", then an upright
    // hop, and no death. Print the window so the tuning notes can quote it.
    std::string clean;
    for (int ms = 500; ms <= 1300; ms += 50) {
        const float hold = 0.001f * static_cast<float>(ms);
        std::unique_ptr<test::RiderRun> run(Ride(GetParam(), {{"R", t1 + 0.02f, t1 + 0.02f + hold}}, t1 + 4));
        const auto* flip = run->First("notice", "Flip!");
        if (!flip || !run->All("death").empty()) continue;
        bool upright = false;
        for (const auto& a : run->apexes)
            if (a.time > flip->time) {
                upright = std::fabs(a.angle) < 25;
                break;
            }
        if (upright) clean += (clean.empty() ? "" : ", ") + std::to_string(ms) + " ms";
    }
    std::printf("[tuning] %s flip: clean full flips with holds of %s\n", GetParam(), clean.c_str());
    EXPECT_FALSE(clean.empty());
}

TEST_P(Tuning, ASideLandingFromAHopIsSurvivedAHeadFirstFallFromABoostIsNot) {
    std::unique_ptr<test::RiderRun> plain(Ride(GetParam(), {}, 3));
    const float t1 = BounceTime(*plain, 1);
    ASSERT_GT(t1, 0);
    // Half a flip's worth of tilt: the rider comes down on its side from an ordinary hop.
    std::unique_ptr<test::RiderRun> side(Ride(GetParam(), {{"R", t1 + 0.02f, t1 + 0.5f}}, t1 + 3));
    EXPECT_GT(std::fabs(side->angle()), 45) << "the tilt was enough to topple the rider";
    EXPECT_TRUE(side->All("death").empty()) << "toppling over from a hop is not a death";

    // Boost up, then hold a tilt until landing: the body meets the ground at the top of a boosted jump.
    std::unique_ptr<test::RiderRun> crash(
        Ride(GetParam(), {{"LR", t1 + 0.02f, t1 + 0.75f}, {"R", t1 + 0.75f, t1 + 1.4f}}, t1 + 4));
    EXPECT_FALSE(crash->All("death").empty()) << "coming down head first from a boost kills";
}

INSTANTIATE_TEST_SUITE_P(Models, Tuning, ::testing::Values("pogo01", "pogo02", "pogo03"));

}  // namespace
