#pragma once
// A headless world for the scenery tests: an empty scene (tests/game/scenery/data) and helpers that build
// objects in code, set their fields, and only then bring them to life (so Awake sees the fields).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/GameWorld.h"

namespace scenerytest {

inline std::string DataDir() { return std::string(SPRINGLINE_SOURCE_DIR) + "/tests/game/scenery/data"; }

class SceneryWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<test::GameWorld>(DataDir());
        world->Load("Empty");
    }
    void TearDown() override { world.reset(); }

    engine::Engine& E() { return world->engine(); }
    void Frames(int n, float dt = 1.0f / 60) { world->Frames(n, dt); }
    void Seconds(float s, float dt = 1.0f / 60) { world->Seconds(s, dt); }

    /// An object that is not live yet: add components and set fields, then Live().
    engine::Object& Build(const char* name, engine::Vec3 position = {0, 0, 0}, engine::Object* parent = nullptr) {
        engine::Object& o = E().NewObject(name, parent);
        o.transform().SetLocalPosition(position);
        return o;
    }
    engine::Object& Live(engine::Object& o) {
        E().Activate(o);
        return o;
    }

    /// A mesh filter holding `mesh` plus a renderer, on `o`.
    static engine::MeshRenderer& AddMesh(engine::Object& o, const engine::Mesh& mesh) {
        o.Add<engine::MeshFilter>().SetSharedMesh(std::make_shared<engine::Mesh>(mesh));
        return o.Add<engine::MeshRenderer>();
    }
    static engine::Mesh Triangle() {
        engine::Mesh m;
        m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        m.triangles = {0, 1, 2};
        return m;
    }
    static engine::Mesh Quad() {
        engine::Mesh m;
        m.vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        m.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        m.triangles = {0, 1, 2, 0, 2, 3};
        return m;
    }

    std::unique_ptr<test::GameWorld> world;
};

/// Prints a case's name in test names.
struct Named {
    template <class P> std::string operator()(const ::testing::TestParamInfo<P>& info) const { return info.param.name; }
};

}  // namespace scenerytest
