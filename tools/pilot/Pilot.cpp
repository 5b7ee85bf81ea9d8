#include "tools/pilot/Pilot.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/Runtime.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/sdk/Sdks.h"
#include "engine/sdk/SocialNetwork.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelManager.h"
#include "game/objects/EnemyWheel.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace tools {

namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kLookAhead = 0.15f;      // seconds of spin counted into the tilt
constexpr float kDeadband = 2.0f;        // degrees either side of the target left alone
constexpr float kBoostWithin = 25.0f;    // degrees from the target inside which boosting helps
constexpr float kBoostMinVy = 0.0f;     // m/s; boost only on the way up, where it adds to the hop
constexpr int kTapFrames = 3;
constexpr float kStuckAfter = 1.0f;  // seconds without 0.5 m of progress before it boosts out of trouble
constexpr float kProgress = 0.5f;
// While waiting it leans back in proportion to how far past the spot it is and how fast it goes on.
constexpr float kHoldGain = 4.0f;   // degrees per metre past the spot
constexpr float kHoldDamp = 3.0f;   // degrees per m/s towards positive x
constexpr float kHoldMost = 20.0f;  // the most it leans either way while waiting
// A wheel is jumped as a player would: a boosted hop when it will be this close ahead, both looked at
// this far into the hop.
constexpr float kWheelFrom = 0.5f, kWheelTo = 6.0f;  // metres ahead of the rider
constexpr float kWheelLookAhead = 0.35f;            // seconds
// A line is written a little before the frame it is meant for, so rounding never moves it a frame.
constexpr float kLineLead = 0.004f;

/// A save file of its own, removed afterwards: a flight never touches the player's progress.
class ScratchSave {
public:
    ScratchSave() {
        std::string pattern = (fs::temp_directory_path() / "springline-pilot-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder at " + pattern);
        dir_ = pattern;
    }
    ~ScratchSave() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    ScratchSave(const ScratchSave&) = delete;
    ScratchSave& operator=(const ScratchSave&) = delete;
    std::string path() const { return (dir_ / "pilot.db").string(); }

private:
    fs::path dir_;
};

/// The rider's z angle in (-180, 180]: negative leans forward.
float Tilt(const game::PogoController& pogo) {
    const float a = pogo.transform().eulerAngles().z;
    return a > 180 ? a - 360 : a;
}

using Touches = engine::InputScript::Entry;

/// Whether a patrolling wheel will be just ahead of the rider a moment from now: the hop to take then is
/// a boosted one, long and high enough to clear it.
bool WheelAhead(const game::PogoController& pogo, const engine::Rigidbody2D& body) {
    const float x = pogo.transform().position().x + body.velocity.x * kWheelLookAhead;
    for (engine::Object* root : pogo.engine().roots())
        for (game::EnemyWheel* w : root->GetAllInChildren<game::EnemyWheel>()) {
            const auto* wb = w->Get<engine::Rigidbody2D>();
            const float wx = w->transform().position().x + (wb ? wb->velocity.x * kWheelLookAhead : 0);
            if (wx - x > kWheelFrom && wx - x < kWheelTo) return true;
        }
    return false;
}

/// `holdAt`: the spot of a wait under way, where it brakes and hops instead of following the plan.
Touches Steer(const game::PogoController& pogo, const FlightPlan& plan, bool stuck, std::optional<float> holdAt,
              bool jumpWheels) {
    Touches t;
    const auto* body = pogo.Get<engine::Rigidbody2D>();
    if (!body) return t;
    const float x = pogo.transform().position().x;
    const float angle = Tilt(pogo);
    const float target = holdAt ? std::clamp(kHoldGain * (x - *holdAt) + kHoldDamp * body->velocity.x, -kHoldMost, kHoldMost)
                                : plan.LeanAt(x, body->velocity.x);
    const float heading = angle + body->angularVelocity * kLookAhead;
    if (!holdAt && (plan.BoostAt(x) || stuck || (jumpWheels && WheelAhead(pogo, *body))) && pogo.boostCurrentFuel > 0 && body->velocity.y > kBoostMinVy &&
        std::fabs(angle - target) < kBoostWithin)
        t.left = t.right = true;
    else if (heading > target + kDeadband)
        t.right = true;
    else if (heading < target - kDeadband)
        t.left = true;
    return t;
}

const game::PogoController* Rider() {
    auto* spawner = game::PogoSpawner::Instance.Get();
    return spawner ? spawner->SelectedPogoController.Get() : nullptr;
}

}  // namespace

Flight Fly(const std::string& level, const FlightPlan& plan, const PilotOptions& options) {
    Flight flight;
    ScratchSave save;
    engine::KeyValueStore store(save.path());
    game::GameDataTarvo::UseStore(&store);
    struct Unset {
        ~Unset() { game::GameDataTarvo::UseStore(nullptr); }
    } unset;

    engine::RuntimeOptions ro;
    ro.dataDir = options.dataDir;
    ro.headless = true;
    ro.width = kWidth;
    ro.height = kHeight;
    ro.seed = 1;  // the seed the proofs are replayed with
    ro.input.source = engine::InputModule::Source::Manual;
    engine::Runtime rt(ro, game::RegisterGameComponents);
    engine::LocalSdkSettings sdk;
    sdk.offline = true;  // no events file, no adverts
    auto& sdks = rt.engine.AddModule<engine::Sdks>(engine::MakeLocalSdks(sdk));
    sdks.social->Init([] {});  // as a launch does; the finish line reports to it
    rt.engine.LoadSceneNow(level);

    Touches written;  // nothing held
    std::vector<engine::Contact> contacts;
    float progressX = -1e9f, progressAt = 0;
    bool wasDead = false;
    float nextTrace = 0;
    size_t tap = 0;
    size_t wait = 0;       // the plan's next wait not yet made
    float waitEnds = -1;   // game time at which the wait under way ends; -1 while none is

    const int frames = static_cast<int>(options.limit / kDt);
    for (int f = 0; f < frames; ++f) {
        const float now = rt.engine.time.unscaledTime;
        const float next = now + kDt;  // the clock of the frame these touches are for
        const game::PogoController* pogo = Rider();

        Touches t;
        while (tap < plan.taps.size() && next >= plan.taps[tap].time + kTapFrames * kDt) ++tap;
        if (tap < plan.taps.size() && next >= plan.taps[tap].time) {
            const FlightPlan::Tap& p = plan.taps[tap];
            t.left = true;
            t.positions = 1;
            t.position[0] = engine::Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
        } else if (pogo && !pogo->isDead && rt.engine.time.timeScale > 0) {
            const float x = pogo->transform().position().x;
            const float gameNow = rt.engine.time.time;
            if (waitEnds < 0 && wait < plan.waits.size() && x >= plan.waits[wait].atX)
                waitEnds = gameNow + plan.waits[wait].seconds;
            if (waitEnds >= 0 && gameNow >= waitEnds) {
                waitEnds = -1;
                ++wait;
            }
            if (x > progressX + kProgress || waitEnds >= 0) {  // waiting is not being stuck
                progressX = x;
                progressAt = now;
            }
            t = Steer(*pogo, plan, now - progressAt > kStuckAfter,
                      waitEnds >= 0 ? std::optional<float>(plan.waits[wait].atX) : std::nullopt, options.jumpWheels);
        }
        if (!(t == written)) {
            flight.script += engine::InputScript::FormatLine(next - kLineLead, t) + "\n";
            written = t;
        }
        engine::InputScript::ContactsOf(t, kWidth, kHeight, contacts);
        rt.input().SetContacts(contacts);
        rt.engine.Frame(kDt);

        pogo = Rider();  // the frame may have replaced it
        if (pogo) {
            flight.furthestX = std::max(flight.furthestX, pogo->transform().position().x);
            if (pogo->isDead && !wasDead) {
                ++flight.deaths;
                progressX = -1e9f;  // it starts again from a checkpoint behind
                waitEnds = -1;
            }
            if (!pogo->isDead && wasDead) {  // back at a checkpoint: the waits ahead of it are made again
                const float x = pogo->transform().position().x;
                wait = 0;
                while (wait < plan.waits.size() && plan.waits[wait].atX <= x) ++wait;
            }
            wasDead = pogo->isDead;
        }
        if (auto* lm = game::LevelManager::Instance.Get()) flight.time = lm->CurrentTime;
        if (rt.engine.FindComponent<game::FinishCanvas>()) {
            flight.finished = true;
            break;
        }
        if (options.trace && now >= nextTrace && pogo) {
            const auto p = pogo->transform().position();
            options.trace(fmt::format("t {:5.1f}  x {:6.1f}  y {:5.1f}  tilt {:4.0f}  fuel {:3.0f}  deaths {}{}", now, p.x,
                                      p.y, Tilt(*pogo), pogo->boostCurrentFuel, flight.deaths,
                                      pogo->isDead ? "  (dead)" : ""));
            nextTrace = now + 0.5f;
        }
    }
    if (!(written == Touches{}))
        flight.script += engine::InputScript::FormatLine(rt.engine.time.unscaledTime + kDt - kLineLead, Touches{}) + "\n";
    return flight;
}

}  // namespace tools
