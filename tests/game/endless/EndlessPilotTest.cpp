// A simple automatic pilot on the shipped endless track under real physics: it holds a lean of about
// 12 degrees to the right with one-finger taps and boosts over the pits. Stage 1, stage 2 and the
// power-ups carry it for a minute without a death; the later stages are harder but crossed.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/game/endless/EndlessWorld.h"

namespace endlesstest {
namespace {

struct RideResult {
    float t;
    bool dead;
    float x;
    std::string on;    // the segment under the rider at the end
    float stageStart;  // where the segments of the chosen list begin
};

// Rides `seconds` of the endless scene with stage 1 replaced by list `stage` (1-5 stages, 6 power-ups).
RideResult Ride(int stage, float seconds, uint64_t seed) {
    const float target = -12, boostFrom = -1, boostTo = 3;
    auto world = std::make_unique<test::GameWorld>();
    world->engine().random.Seed(seed);
    game::GameDataTarvo::SetLevelsFinished(25);
    world->Load("EndlessMode");
    auto& m = *game::EndlessModeManager::Instance;
    game::EndlessModeManager::TemplateList* lists[] = {nullptr,         &m.stage1Parts, &m.stage2Parts, &m.stage3Parts,
                                                       &m.stage4Parts, &m.stage5Parts, &m.powerUps};
    m.stage1Parts = *lists[stage];
    const float stageStart = m.LastObstacleSpawned->EndPoint->transform().position().x;
    auto& pogo = *game::PogoSpawner::Instance->SelectedPogoController;
    auto* body = pogo.Get<engine::Rigidbody2D>();
    float t = 0;
    while (t < seconds && !pogo.isDead) {
        const float x = pogo.transform().position().x;
        float a = pogo.transform().eulerAngles().z;
        if (a > 180) a -= 360;
        bool pitAhead = false;
        for (auto& s : m.obstacleStack) {
            if (!s) continue;
            for (engine::Object* c : s->object().children()) {
                if (c->name().rfind("Pit", 0) != 0) continue;
                const float w = c->Get<engine::BoxCollider2D>()->size->x;
                const float start = c->transform().position().x - w / 2;
                if (start - x > boostFrom && start - x < boostTo + w) pitAhead = true;
            }
        }
        // Tilt against where the lean is heading; two fingers boost on the way up before a pit.
        const float predicted = a + body->angularVelocity * 0.15f;
        std::vector<engine::Contact> c;
        if (pitAhead && pogo.boostCurrentFuel > 0 && body->velocity.y > 0) {
            c.push_back({1, {320, 360}});
            c.push_back({2, {960, 360}});
        } else if (predicted > target + 2) {
            c.push_back({2, {960, 360}});
        } else if (predicted < target - 2) {
            c.push_back({1, {320, 360}});
        }
        world->runtime().input().SetContacts(c);
        world->Frames(1, 1.0f / 60);
        t += 1.0f / 60;
    }
    std::string on;
    for (auto& s : m.obstacleStack)
        if (s && s->transform().position().x <= pogo.transform().position().x) on = s->object().name();
    return {t, pogo.isDead, pogo.transform().position().x, on, stageStart};
}

TEST(EndlessPilot, EasyStagesAndPowerUpsCarryTheRiderForAMinute) {
    for (int stage : {1, 2, 6}) {
        const RideResult r = Ride(stage, 60, 1);
        EXPECT_FALSE(r.dead) << "list " << stage << ": died on " << r.on << " at x " << r.x;
        EXPECT_GT(r.x, 350.0f) << "list " << stage << ": stuck on " << r.on;
    }
}

TEST(EndlessPilot, HarderStagesAreCrossedBeforeTheyBite) {
    // The pilot does not steer around danger, so it dies in the later stages; over a few runs it still
    // gets at least two segments deep into each of them.
    for (int stage : {3, 4, 5}) {
        float deepest = 0;
        for (uint64_t seed : {1, 2, 3, 4}) {
            const RideResult r = Ride(stage, 60, seed);
            deepest = std::max(deepest, r.x - r.stageStart);
        }
        EXPECT_GT(deepest, 60.0f) << "list " << stage;
    }
}

}  // namespace
}  // namespace endlesstest
