#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/core/GameDataTarvo.h"
#include "tools/pilot/FlightPlan.h"
#include "tools/pilot/Pilot.h"
#include "tools/pilot/Search.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(SPRINGLINE_SOURCE_DIR) + "/data";

tools::PilotOptions Options(float limit = 120) {
    tools::PilotOptions o;
    o.dataDir = kData;
    o.limit = limit;
    return o;
}

/// A proof's touches without its comment lines.
std::string Touches(const fs::path& proof) {
    std::ifstream in(proof);
    std::string line, out;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out += line + "\n";
    return out;
}

// A plan is the source of the proof beside it: after a change to the track or the rider, fly it again
// (build/tools/pilot/pilot LevelN --out data/proofs/LevelN.txt) and set the medal times from the ride.
TEST(Pilot, EveryPlanFliesTheProofBesideIt) {
    int plans = 0;
    for (const auto& entry : fs::directory_iterator(kData + "/proofs")) {
        if (entry.path().extension() != ".plan") continue;
        ++plans;
        const std::string level = entry.path().stem().string();
        SCOPED_TRACE(level);
        const tools::Flight f = tools::Fly(level, tools::FlightPlan::Load(entry.path().string()), Options());
        EXPECT_TRUE(f.finished) << "furthest x " << f.furthestX;
        EXPECT_LE(f.deaths, 2);
        fs::path proof = entry.path();
        proof.replace_extension(".txt");
        EXPECT_EQ(f.script, Touches(proof)) << "the plan no longer flies " << proof.filename() << "; fly it again";
    }
    EXPECT_GT(plans, 0);
    EXPECT_EQ(game::GameDataTarvo::store(), nullptr) << "a flight leaves no save in use";
}

TEST(Pilot, BoostRangesAndTapsAreWhatGetARideThrough) {
    // Level3 jumps gaps too wide for a hop: its plan rides it in under 30 s, without the boosts not in 45.
    tools::FlightPlan noBoosts = tools::FlightPlan::Load(kData + "/proofs/Level3.plan");
    noBoosts.boosts.clear();
    const tools::Flight grounded = tools::Fly("Level3", noBoosts, Options(45));
    EXPECT_FALSE(grounded.finished);

    // Level1 freezes under its tutorial until GOT IT! is tapped.
    tools::FlightPlan noTap = tools::FlightPlan::Load(kData + "/proofs/Level1.plan");
    noTap.taps.clear();
    const tools::Flight frozen = tools::Fly("Level1", noTap, Options(20));
    EXPECT_FALSE(frozen.finished);
    EXPECT_LT(frozen.time, 3) << "the level clock stood still under the tutorial";
}

TEST(Pilot, AWaitStopsTheRiderAtItsSpotForItsTime) {
    // Level22 starts on flat ground: 9 s in, a rider going on is far down the track, one told to wait at
    // x = 8 for 5 s has braked, come back and is still hopping near there; the whole ride is that much later.
    const tools::FlightPlan onwards = tools::FlightPlan::Parse("lean -13\n", "onwards");
    const tools::FlightPlan waiting = tools::FlightPlan::Parse("lean -13\nwait 8 5\n", "waiting");
    EXPECT_GT(tools::Fly("Level22", onwards, Options(9)).furthestX, 40);
    EXPECT_LT(tools::Fly("Level22", waiting, Options(9)).furthestX, 16);
    const tools::Flight on = tools::Fly("Level22", onwards, Options());
    const tools::Flight waited = tools::Fly("Level22", waiting, Options());
    ASSERT_TRUE(on.finished && waited.finished);
    EXPECT_GT(waited.time, on.time + 4) << "the wait lasts its 5 s, less what braking and coming back took";
}

TEST(Pilot, JumpsTheWheelsOnPatrol) {
    // Level33's spiked wheels roll across the rider's way; its plan boosts only over the cracks, and the
    // pilot clears each wheel with a boosted hop. Riding straight at them costs more lives than a proof has.
    const tools::FlightPlan plan = tools::FlightPlan::Load(kData + "/proofs/Level33.plan");
    const tools::Flight jumped = tools::Fly("Level33", plan, Options());
    EXPECT_TRUE(tools::Proves(jumped)) << "furthest x " << jumped.furthestX << ", " << jumped.deaths << " deaths";
    tools::PilotOptions blind = Options();
    blind.jumpWheels = false;
    const tools::Flight hit = tools::Fly("Level33", plan, blind);
    EXPECT_FALSE(tools::Proves(hit)) << "finished in " << hit.time << " s with " << hit.deaths << " deaths";
    EXPECT_GT(hit.deaths, jumped.deaths);
}

TEST(Pilot, RidesSlowlyWhereThePlanSetsASpeed) {
    // Level37's switch plates are pressed once by a rider slowed to their pace; at full lean it skips a
    // plate or lands on it twice, and the laser gate beyond stays shut.
    const tools::FlightPlan plan = tools::FlightPlan::Load(kData + "/proofs/Level37.plan");
    ASSERT_TRUE(std::any_of(plan.leans.begin(), plan.leans.end(), [](const auto& l) { return l.bySpeed(); }));
    EXPECT_TRUE(tools::Proves(tools::Fly("Level37", plan, Options())));
    tools::FlightPlan hurried = plan;
    for (auto& l : hurried.leans)
        if (l.bySpeed()) l = {l.fromX, -13};
    const tools::Flight f = tools::Fly("Level37", hurried, Options());
    EXPECT_FALSE(tools::Proves(f)) << "finished in " << f.time << " s with " << f.deaths << " deaths";
}

TEST(Pilot, SearchMendsAPlanThatBoostsTooLate) {
    // Level3's boosts 3 m late: the rider stalls under the first cliff; moved back, it rides through.
    const tools::FlightPlan late = tools::FlightPlan::Load(kData + "/proofs/Level3.plan").Varied(0, 3);
    const tools::Flight stalled = tools::Fly("Level3", late, Options(40));
    ASSERT_FALSE(tools::Proves(stalled));
    const tools::SearchResult found = tools::Search("Level3", late, Options(40), nullptr, 0);
    EXPECT_TRUE(tools::Proves(found.flight)) << "furthest x " << found.flight.furthestX;
    ASSERT_EQ(found.plan.boosts.size(), late.boosts.size());
    EXPECT_LT(found.plan.boosts[0].fromX, late.boosts[0].fromX);
    EXPECT_GT(found.flights, 1);
}

}  // namespace
