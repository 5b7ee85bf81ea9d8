#pragma once
// An engine with a small tree (Root > Face > Eyes), a registry with the Animator and a test component
// whose fields and operation tracks and events can reach, and helpers to build controllers and step.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/data/DataError.h"

namespace animtest {

using namespace engine;

/// Stands in for renderers and game components: one field of each animatable kind and an operation.
struct Tint : Component {
    Color color{1, 1, 1, 1};
    bool flag = false;
    int count = 0;
    float level = 0;
    Vec2 offset{0, 0};
    std::string label;  // not animatable
    int pings = 0;
    void Ping() { ++pings; }
    static void Describe(Schema<Tint>& s) {
        s.Field("color", &Tint::color);
        s.Field("flag", &Tint::flag);
        s.Field("count", &Tint::count);
        s.Field("level", &Tint::level);
        s.Field("offset", &Tint::offset);
        s.Field("label", &Tint::label);
        s.Operation("Ping", &Tint::Ping);
    }
};

class AnimFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    AnimFixture() {
        RegisterAnimComponents(registry);
        registry.Register<Tint>("Tint");
        root = &engine.CreateObject("Root");
        face = &engine.CreateObject("Face", root);
        eyes = &engine.CreateObject("Eyes", face);
        tint = &eyes->Add<Tint>();
        animator = &root->Add<Animator>();
    }

    /// Parses `json` as a controller and hands it to the animator.
    void Use(std::string_view json) {
        controller = std::make_unique<AnimatorController>(AnimatorController::Parse(json, "Test", "test.json", registry));
        animator->SetController(controller.get());
    }

    /// The DataError's message for a controller document (a failure when it parses).
    std::string ParseError(std::string_view json) {
        try {
            AnimatorController::Parse(json, "Test", "test.json", registry);
        } catch (const DataError& e) {
            return e.what();
        }
        ADD_FAILURE() << "parsed without a DataError: " << json;
        return {};
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    ComponentRegistry registry;
    Engine engine;
    Object* root = nullptr;
    Object* face = nullptr;
    Object* eyes = nullptr;
    Tint* tint = nullptr;
    Animator* animator = nullptr;
    std::unique_ptr<AnimatorController> controller;
};

}  // namespace animtest
