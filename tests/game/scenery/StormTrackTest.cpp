// The storm style lights its track: along a storm track, lamps and lanterns stand close enough that the
// riding line is never long in the dark, none stands in a pit, and each throws a pool of light onto the
// ground in front of the track (drawn over its fill and edge, under the rider).

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/DataLoader.h"
#include "engine/render/Light.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace scenerytest {
namespace {

TEST(StormTrack, LampsLightTheRidingLineAtNight) {
    test::GameWorld world;
    world.Load("sandbox/Storm");
    // A 300 m storm track of its own, far from the sandbox's, with a pit from 1150 to 1158.
    const std::string scene = R"({"objects": [{"name": "Night", "position": [1000, -60, 0], "components": [{"type": "Track",
        "style": "Storm", "points": [[0, 0], [150, 0], [150, -8], [158, -8], [158, 0], [300, 0]]}]}]})";
    for (engine::Object* r : world.runtime().loader().BuildFromString(world.engine(), scene, "night.json")) world.engine().Activate(*r);
    world.Frames(1);
    engine::Object* decor = world.engine().Find("Night")->FindChild("Decor");
    ASSERT_NE(decor, nullptr) << "the storm style scatters props";
    std::vector<float> lit;
    for (engine::Object* prop : decor->children()) {
        bool pool = false;
        for (engine::Light* light : prop->GetAllInChildren<engine::Light>())
            pool = pool || (light->transform().localPosition().y < 0.5f && light->sortingOrder > -4 && light->sortingOrder < 0);
        if (pool) lit.push_back(prop->transform().position().x - 1000);
    }
    ASSERT_GE(lit.size(), 15u) << "lamps along 300 m of track";
    std::sort(lit.begin(), lit.end());
    for (float x : lit) EXPECT_FALSE(x > 149 && x < 159) << "a lamp in the pit at " << x;
    float longest = lit.front();
    for (size_t i = 1; i < lit.size(); ++i) longest = std::max(longest, lit[i] - lit[i - 1]);
    longest = std::max(longest, 300 - lit.back());
    // Under a view's width at the chapter's cameras (32 m at size 9): a lamp is nearly always in sight.
    EXPECT_LE(longest, 30) << "the longest stretch without a lamp";
}

}  // namespace
}  // namespace scenerytest
