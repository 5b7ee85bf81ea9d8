#pragma once
// A headless world with the rider's test scenes (tests/game/player/data) and touches set by code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/BouncyBit.h"
#include "game/player/CameraController.h"
#include "game/player/FollowerUI.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"

namespace playertest {

inline std::string DataDir() { return std::string(SPRINGLINE_SOURCE_DIR) + "/tests/game/player/data"; }

constexpr float kStep = 0.02f;  // one frame = one physics step

class PlayerWorld : public ::testing::Test {
protected:

    /// Loads a scene; `gravity` false floats everything (the pogo hangs where it spawned).
    void Load(const std::string& scene, bool gravity = false) {
        world = std::make_unique<test::GameWorld>(DataDir());
        input = &world->runtime().input();
        world->Load(scene);
        if (!gravity) world->runtime().physics().SetGravity({0, 0});
    }

    engine::Engine& E() { return world->engine(); }
    float Now() { return E().time.time; }
    void Frames(int n, float dt = kStep) { world->Frames(n, dt); }
    void Seconds(float s, float dt = kStep) { world->Seconds(s, dt); }

    game::PogoController& Pogo() { return *game::PogoSpawner::Instance->SelectedPogoController; }
    engine::Object& PogoObject() { return Pogo().object(); }
    engine::Rigidbody2D& Rb() { return *Pogo().rb; }
    game::BouncyBit& Bit() { return *Pogo().bouncyBit; }
    game::FaceStates& Faces() { return *Pogo().faceStates; }
    engine::Object& Part(const char* path) { return *PogoObject().FindChild(path); }
    engine::Collider2D& BodyCollider() { return *Part("Body").Get<engine::Collider2D>(); }
    engine::Collider2D& FootCollider() { return *Part("Foot").Get<engine::Collider2D>(); }
    game::FollowerUI& Bubble() { return *game::FollowerUI::Instance; }
    game::CameraController& Cam() { return *game::CameraController::Instance; }

    /// Fingers held from the next frame on, at these x positions (pixels; the screen is 1280 wide).
    void Touch(std::vector<float> xs) {
        std::vector<engine::Contact> contacts;
        for (size_t i = 0; i < xs.size(); ++i) contacts.push_back({static_cast<int>(i) + 1, {xs[i], 360}});
        input->SetContacts(contacts);
    }

    size_t Count(const char* tag) { return E().FindAllWithTag(tag).size(); }

    /// A contact that began on `self`, as the physics module reports it.
    static engine::Collision Contact(engine::Collider2D& self, engine::Vec2 relativeVelocity,
                                     engine::Vec2 point = {0, 0}, engine::Vec2 normal = {0, 1}) {
        engine::Collision c;
        c.thisCollider = &self;
        c.thisRigidbody = self.attachedRigidbody();
        c.contacts.push_back({point, normal});
        c.relativeVelocity = relativeVelocity;
        return c;
    }

    /// Places the pogo (its body follows before the next step).
    void MovePogo(engine::Vec3 p) { PogoObject().transform().SetPosition(p); }
    float PogoAngle() { return engine::EulerAngles(PogoObject().transform().rotation()).z; }

    std::unique_ptr<test::GameWorld> world;
    engine::InputModule* input = nullptr;
};

}  // namespace playertest
