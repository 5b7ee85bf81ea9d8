// Every sandbox scene of the level objects loads and runs with the rider without a logged error.

#include <algorithm>

#include "tests/game/objects/ObjectWorld.h"

namespace objectstest {
namespace {

class SandboxScenesTest : public ObjectWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(SandboxScenesTest, LoadsAndRunsCleanly) {
    Load(GetParam());
    Seconds(3);
    ASSERT_TRUE(game::PogoSpawner::Instance);
    for (const std::string& line : world->log())
        EXPECT_TRUE(line.rfind("error", 0) == std::string::npos && line.rfind("warning", 0) == std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Sandbox, SandboxScenesTest,
                         ::testing::Values("Switches", "TempBlock", "DestroyableBlock", "JumpPad", "Bumper",
                                           "MovingPlatform", "TouchAdvancePlatform", "HangingBlock", "Stalactites",
                                           "Turret", "Portals", "RollCage", "EnemyWheel"));

}  // namespace
}  // namespace objectstest
