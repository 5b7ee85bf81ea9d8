#include "tools/pilot/Pilot.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/Runtime.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/sdk/Sdks.h"
#include "engine/sdk/SocialNetwork.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelManager.h"
#include "game/menus/PogoSpawner.h"
#include "game/player/PogoController.h"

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

struct Touches {
    std::string state = "-";  // as the script writes it
    std::vector<engine::Contact> contacts;
};

Touches Steer(const game::PogoController& pogo, const FlightPlan& plan, bool stuck) {
    Touches t;
    const auto* body = pogo.Get<engine::Rigidbody2D>();
    if (!body) return t;
    const float x = pogo.transform().position().x;
    const float angle = Tilt(pogo);
    const float target = plan.LeanAt(x);
    const float heading = angle + body->angularVelocity * kLookAhead;
    const engine::Contact left{1, {kWidth / 4.0f, kHeight / 2.0f}}, right{2, {kWidth * 3 / 4.0f, kHeight / 2.0f}};
    if ((plan.BoostAt(x) || stuck) && pogo.boostCurrentFuel > 0 && body->velocity.y > kBoostMinVy &&
        std::fabs(angle - target) < kBoostWithin) {
        t.state = "LR";
        t.contacts = {left, right};
    } else if (heading > target + kDeadband) {
        t.state = "R";
        t.contacts = {right};
    } else if (heading < target - kDeadband) {
        t.state = "L";
        t.contacts = {left};
    }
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

    std::string written = "-";
    float progressX = -1e9f, progressAt = 0;
    bool wasDead = false;
    float nextTrace = 0;
    size_t tap = 0;
    const int frames = static_cast<int>(options.limit / kDt);
    for (int f = 0; f < frames; ++f) {
        const float now = rt.engine.time.unscaledTime;
        const float next = now + kDt;  // the clock of the frame these touches are for
        const game::PogoController* pogo = Rider();

        Touches t;
        while (tap < plan.taps.size() && next >= plan.taps[tap].time + kTapFrames * kDt) ++tap;
        if (tap < plan.taps.size() && next >= plan.taps[tap].time) {
            const FlightPlan::Tap& p = plan.taps[tap];
            t.state = fmt::format("L {},{}", p.x, p.y);
            t.contacts = {{1, {static_cast<float>(p.x), static_cast<float>(p.y)}}};
        } else if (pogo && !pogo->isDead && rt.engine.time.timeScale > 0) {
            const float x = pogo->transform().position().x;
            if (x > progressX + kProgress) {
                progressX = x;
                progressAt = now;
            }
            t = Steer(*pogo, plan, now - progressAt > kStuckAfter);
        }
        if (t.state != written) {
            flight.script += fmt::format("{:.3f} {}\n", next - kLineLead, t.state);
            written = t.state;
        }
        rt.input().SetContacts(t.contacts);
        rt.engine.Frame(kDt);

        pogo = Rider();  // the frame may have replaced it
        if (pogo) {
            flight.furthestX = std::max(flight.furthestX, pogo->transform().position().x);
            if (pogo->isDead && !wasDead) {
                ++flight.deaths;
                progressX = -1e9f;  // it starts again from a checkpoint behind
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
    if (written != "-") flight.script += fmt::format("{:.3f} -\n", rt.engine.time.unscaledTime + kDt - kLineLead);
    return flight;
}

}  // namespace tools
