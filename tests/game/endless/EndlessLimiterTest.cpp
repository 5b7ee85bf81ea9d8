// The trailing wall: waits until the rider is 75 units past the start, then keeps 75 behind its
// furthest x and follows its height; freezes while the rider is dead or back within 75.

#include "game/endless/EndlessLeftSideLimiter.h"
#include "tests/game/endless/EndlessWorld.h"

namespace endlesstest {
namespace {

class LimiterTest : public EndlessWorld {};

TEST_F(LimiterTest, FollowsSeventyFiveBehindTheFurthestX) {
    Load();
    Frames(1);
    engine::Object& wall = *E().Find("Limiter");
    const engine::Vec3 start = Pogo().object().transform().position();
    struct Step {
        float dx, dy;
        engine::Vec3 wall;  // relative to the start for x; absolute y
    };
    const engine::Vec3 home = wall.transform().position();
    auto at = [&](float dx, float y) { return engine::Vec3(start.x + dx, y, 0); };
    const Step steps[] = {
        {74.9f, 3, home},            // not yet
        {75, 3, at(0, 3)},           // active at exactly 75
        {90, 5, at(15, 5)},          // forward
        {80, 8, at(15, 8)},          // back left: x stays, height follows
        {74, 2, at(15, 8)},          // within 75 again: no move at all
        {100, 4, at(25, 4)},
    };
    for (const Step& s : steps) {
        MoveTo({start.x + s.dx, s.dy, 0});
        const engine::Vec3 p = wall.transform().position();
        EXPECT_NEAR(p.x, s.wall.x, 1e-3f) << s.dx;
        EXPECT_NEAR(p.y, s.wall.y, 1e-3f) << s.dx;
    }
    Pogo().Die();
    MoveTo({start.x + 200, 20, 0});
    EXPECT_NEAR(wall.transform().position().x, start.x + 25, 1e-3f) << "frozen after death";
    EXPECT_NEAR(wall.transform().position().y, 4, 1e-3f);
}

}  // namespace
}  // namespace endlesstest
