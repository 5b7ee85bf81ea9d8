// A death in the middle of a ride (burst, wreck pieces given their bodies, fade, the respawn 2.5 s
// later) takes nothing from the heap once the pools are warm: in a shipped level from the first death
// on (the warmed wreck pieces have room for the body each gets added). In the small test scene the
// first death still takes one block, the burst's object itself: by then no spare object block is left
// (the rider is spawned after the load).

#include "engine/core/BlockPool.h"
#include "tests/support/heap/HeapCount.h"
#include "tests/game/player/PlayerWorld.h"

namespace playertest {
namespace {

struct Ride {
    const char* what;
    bool shippedData;
    const char* scene;
    int firstFreeDeath;  // 1: the first death already takes nothing
};

void PrintTo(const Ride& r, std::ostream* os) { *os << r.what; }

class DeathAllocation : public PlayerWorld, public ::testing::WithParamInterface<Ride> {
protected:
    void LoadRide(const Ride& r) {
        if (!r.shippedData) {
            Load(r.scene);
            return;
        }
        world = std::make_unique<test::GameWorld>();
        input = &world->runtime().input();
        world->Load(r.scene);
        world->runtime().physics().SetGravity({0, 0});  // the rider hangs where it spawned
    }
};

TEST_P(DeathAllocation, ADeathAndItsRespawnTakeNoHeapBlockOnceThePoolsAreWarm) {
    if (!heap::Counts() || !engine::blocks::Reuses()) GTEST_SKIP() << "blocks are not kept or not counted in this build";
    const Ride& ride = GetParam();
    LoadRide(ride);
    Frames(60);
    for (int death = 1; death <= 3; ++death) {
        SCOPED_TRACE("death " + std::to_string(death));
        const long before = heap::Blocks();
        heap::Count(true);
        Pogo().Die();
        const bool died = Pogo().isDead;
        Frames(200);  // the respawn at 2.5 s, the burst and fade ended by 4 s
        heap::Count(false);
        ASSERT_TRUE(died);
        ASSERT_FALSE(Pogo().isDead) << "respawned";
        if (death >= ride.firstFreeDeath) {
            EXPECT_EQ(heap::Blocks() - before, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Riders, DeathAllocation,
                         ::testing::Values(Ride{"ShippedRiderInALevel", true, "Level20", 1},
                                           Ride{"TestRiderInSpace", false, "Space", 2}),
                         [](const ::testing::TestParamInfo<Ride>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace playertest
