#pragma once
// A headless run of the shipped Playground with the spawned rider watched frame by frame: bounces,
// notices, checkpoints taken, deaths and respawns, and the heights of the rider's jumps.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/player/BouncyBit.h"
#include "game/player/CameraController.h"
#include "game/player/Checkpoint.h"
#include "game/player/FollowerUI.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"

namespace test {

class RiderRun {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    struct Event {
        float time;
        std::string what;  // "bounce", "notice", "checkpoint", "death", "respawn"
        std::string detail;
        engine::Vec3 position;
    };

    /// The Playground with `model` selected (and owned), touches from `options`.
    RiderRun(const std::string& model, engine::InputModule::Options options) : world("", std::move(options)) {
        input = &world.runtime().input();
        game::GameDataTarvo::MarkPogoBought(model);
        game::GameDataTarvo::SetSelectedPogoId(model);
        world.Load("Playground");
        pogo = game::PogoSpawner::Instance->SelectedPogoController;
        foot = pogo->bouncyBit;
        checkpoint = pogo->lastCheckpoint;
        lastY = pogo->transform().position().y;
    }

    float time() const { return static_cast<float>(frame) * kDt; }
    engine::Vec3 position() const { return pogo->transform().position(); }
    /// The rider's turn in degrees, -180..180 (counter-clockwise positive).
    float angle() const {
        float a = pogo->transform().eulerAngles().z;
        return a > 180 ? a - 360 : a;
    }

    /// Runs one frame and records what changed.
    void Step() {
        world.Frames(1, kDt);
        ++frame;
        const float t = time();
        if (foot->nextBounceTime != lastBounce) {
            lastBounce = foot->nextBounceTime;
            Add(t, "bounce", "");
        }
        if (auto* bubble = game::FollowerUI::Instance.Get(); bubble && bubble->textMesh) {
            const std::string& text = bubble->textMesh->text;
            if (text != lastText) {
                lastText = text;
                if (!text.empty()) Add(t, "notice", text);
            }
        }
        if (pogo->lastCheckpoint.Get() != checkpoint.Get()) {
            checkpoint = pogo->lastCheckpoint;
            Add(t, "checkpoint", checkpoint ? checkpoint->object().name() : "");
        }
        if (pogo->isDead != dead) {
            dead = pogo->isDead;
            Add(t, dead ? "death" : "respawn", "");
        }
        // Jump tops: the rider's height stops rising.
        const float y = position().y;
        if (rising && y < lastY && !dead) apexes.push_back({t, lastY, angle()});
        rising = y > lastY;
        lastY = y;
    }
    void Run(float seconds) {
        const int n = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < n; ++i) Step();
    }

    std::vector<const Event*> All(const std::string& what) const {
        std::vector<const Event*> out;
        for (const Event& e : events)
            if (e.what == what) out.push_back(&e);
        return out;
    }
    const Event* First(const std::string& what, const std::string& detail = "", float after = -1) const {
        for (const Event& e : events)
            if (e.what == what && (detail.empty() || e.detail == detail) && e.time > after) return &e;
        return nullptr;
    }

    /// Warnings and errors logged so far (broken data shows here: unbound animation tracks, bad refs).
    std::vector<std::string> Problems() const {
        std::vector<std::string> out;
        for (const std::string& l : world.log())
            if (l.rfind("warning:", 0) == 0 || l.rfind("error:", 0) == 0) out.push_back(l);
        return out;
    }

    struct Apex {
        float time, height, angle;
    };

    GameWorld world;
    engine::InputModule* input = nullptr;
    engine::Ref<game::PogoController> pogo;
    engine::Ref<game::BouncyBit> foot;
    std::vector<Event> events;
    std::vector<Apex> apexes;

private:
    void Add(float t, const char* what, std::string detail) { events.push_back({t, what, std::move(detail), position()}); }

    int frame = 0;
    float lastBounce = 0;
    std::string lastText;
    engine::Ref<game::Checkpoint> checkpoint;
    bool dead = false;
    bool rising = false;
    float lastY = 0;
};

}  // namespace test
