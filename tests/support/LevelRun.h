#pragma once
// A headless player for the shipped levels: replays the committed proofs (data/proofs/<Level>.txt) from
// the moment their scene loads, and taps on-screen buttons where a player would, through the touch
// input and the UI, so every step goes through the same bindings as in a window.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelManager.h"
#include "game/player/Checkpoint.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"

namespace test {

/// How a proof's ride went.
struct ProofResult {
    bool readable = false;  // the proof file exists and parses
    bool finished = false;  // the finish screen opened
    float time = 0;         // the level clock when it did
    int deaths = 0;         // death sounds played on the way
    int coins = 0;          // coins picked up on the way
    float lastX = 0;        // where the rider was at the end
    float longestStretch = 0;  // most level-clock seconds ridden with no checkpoint reached (what a death can cost)
};

class LevelRun {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    LevelRun() : world("", ScriptSource()) {}

    static std::string ProofPath(const std::string& level) {
        return std::string(SPRINGLINE_SOURCE_DIR) + "/data/proofs/" + level + ".txt";
    }
    /// A committed proof with every time moved `offset` seconds later: a proof counts from its scene's
    /// load, the input clock from the start of the run.
    static engine::InputScript Proof(const std::string& level, float offset) {
        return engine::InputScript::Load(ProofPath(level)).Shifted(offset);
    }

    /// Starts replaying a level's proof from the next frame; call right after the level has loaded.
    void PlayProof(const std::string& level) { Play(Proof(level, world.engine().time.unscaledTime)); }

    /// Replaces the touches from the next frame with `script` (times from the start of the run).
    void Play(engine::InputScript script) {
        played_.push_back({world.engine().time.unscaledTime, script});
        input().SetScript(std::move(script));
    }

    /// Every touch played so far as one script from the start of the run: the executable replays the
    /// same run from it.
    std::string Transcript() const {
        std::string out;
        for (size_t i = 0; i < played_.size(); ++i) {
            // A script set between frames acts from the next frame; its first line sits half a frame on,
            // after everything the one before it still showed.
            const float from = played_[i].first + kDt / 2;
            const float to = i + 1 < played_.size() ? played_[i + 1].first : 1e9f;
            const auto& entries = played_[i].second.entries();
            const engine::InputScript::Entry* current = nullptr;
            for (const auto& e : entries)
                if (e.time <= from) current = &e;
            out += engine::InputScript::FormatLine(from, current ? *current : engine::InputScript::Entry{}) + "\n";
            for (const auto& e : entries)
                if (e.time > from && e.time <= to) out += engine::InputScript::FormatLine(e.time, e) + "\n";
        }
        return out;
    }

    /// Loads `level`, plays its proof and rides until the finish screen opens or `limit` seconds pass.
    ProofResult Ride(const std::string& level, float limit) {
        ProofResult r;
        world.Load(level);
        if (!std::filesystem::exists(ProofPath(level))) return r;
        PlayProof(level);
        r.readable = true;
        // A stretch starts at the start line, at each new checkpoint and at each respawn, and ends at the
        // next one, at a death or at the finish line.
        float stretchStart = 0;
        bool wasDead = false;
        const game::Checkpoint* checkpoint = nullptr;
        r.finished = RunUntil(
            [&] {
                auto* lm = game::LevelManager::Instance.Get();
                auto* spawner = game::PogoSpawner::Instance.Get();
                game::PogoController* pogo = spawner ? spawner->SelectedPogoController.Get() : nullptr;
                if (!lm || !pogo) return false;
                const float now = lm->CurrentTime;
                if (pogo->isDead != wasDead || pogo->lastCheckpoint.Get() != checkpoint) {
                    if (!wasDead) r.longestStretch = std::max(r.longestStretch, now - stretchStart);
                    stretchStart = now;
                    wasDead = pogo->isDead;
                    checkpoint = pogo->lastCheckpoint.Get();
                }
                return world.engine().FindComponent<game::FinishCanvas>() != nullptr;
            },
            limit);
        if (game::LevelManager* lm = game::LevelManager::Instance.Get()) {
            r.time = lm->CurrentTime;
            r.coins = lm->CoinsCollected;
            if (r.finished) r.longestStretch = std::max(r.longestStretch, r.time - stretchStart);
        }
        r.deaths = world.runtime().audio().PlayCount("death");
        r.lastX = riderX();
        return r;
    }

    /// Where the rider is (0 without one).
    float riderX() {
        auto* s = game::PogoSpawner::Instance.Get();
        return s && s->SelectedPogoInstance ? s->SelectedPogoInstance->transform().position().x : 0.0f;
    }

    /// Runs frames until `done` holds (checked after each frame) or `seconds` of real time pass.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const int n = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < n; ++i) {
            world.Frames(1, kDt);
            if (onFrame) onFrame();
            if (done()) return true;
        }
        return false;
    }
    void Run(float seconds) {
        RunUntil([] { return false; }, seconds);
    }

    /// An active object by path from a scene root ("LevelUi/PauseMenu/Panel/ExitButton").
    engine::Object* Find(const std::string& path) {
        const auto slash = path.find('/');
        engine::Object* root = world.engine().Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Object* o = root->FindChild(path.substr(slash + 1));
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    /// An object by path, active or not.
    engine::Object* FindAny(const std::string& path) {
        const auto slash = path.find('/');
        engine::Object* root = world.engine().Find(path.substr(0, slash));
        return root && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
    }
    /// The text shown by the label on `path` ("" and a failure when there is none).
    std::string TextOf(engine::Object* o) {
        auto* t = o ? o->Get<engine::Text>() : nullptr;
        EXPECT_NE(t, nullptr);
        return t ? t->text : "";
    }

    /// After 0.4 s, touches the middle of a control and lifts the finger 3 frames later, as a player's tap;
    /// replaces whatever script was playing. Returns early when the tap loads a scene. Fails when the
    /// control is not on screen.
    void Tap(engine::Object* control) {
        ASSERT_NE(control, nullptr) << "nothing to tap";
        auto* rect = control->Get<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << control->Path() << " is not a UI element";
        // Screens pop in (0.3 s); tap where the control has come to rest.
        Run(0.4f);
        engine::Vec2 lo, hi;
        rect->ScreenRect(lo, hi);
        const int x = static_cast<int>((lo.x + hi.x) / 2), y = static_cast<int>((lo.y + hi.y) / 2);
        const float now = world.engine().time.unscaledTime;
        char text[96];
        std::snprintf(text, sizeof text, "%.4f L %d,%d\n%.4f -\n", now + 0.001f, x, y, now + 3 * kDt + 0.001f);
        Play(engine::InputScript::Parse(text, "tap on " + control->Path()));
        // Stops right after a scene change, before the new scene's first frame, so a proof can start there.
        const std::string before = scene();
        for (int i = 0; i < 5 && scene() == before; ++i) world.Frames(1, kDt);
    }

    void Tap(const std::string& path) {
        engine::Object* o = Find(path);
        ASSERT_NE(o, nullptr) << "no active object at " << path;
        Tap(o);
    }

    engine::InputModule& input() { return world.runtime().input(); }
    game::LevelManager* level() { return game::LevelManager::Instance.Get(); }
    const std::string& scene() { return world.engine().activeSceneName(); }
    float timeScale() { return world.engine().time.timeScale; }

    /// Warnings and errors logged so far (broken data shows here: unbound animation tracks, bad refs).
    std::vector<std::string> Problems() const {
        std::vector<std::string> out;
        for (const std::string& l : world.log())
            if (l.rfind("warning:", 0) == 0 || l.rfind("error:", 0) == 0) out.push_back(l);
        return out;
    }

    GameWorld world;
    /// Called after every frame of RunUntil/Run (to watch a run).
    std::function<void()> onFrame;

private:
    std::vector<std::pair<float, engine::InputScript>> played_;  // (run time when set, script)

    static engine::InputModule::Options ScriptSource() {
        engine::InputModule::Options o;
        o.source = engine::InputModule::Source::Script;
        return o;
    }
};

}  // namespace test
