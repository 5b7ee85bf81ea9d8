// Physics components described by scene data: field names and enum names as the loader reads them.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestWorld.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/SpringJoint2D.h"

namespace {

using engine::Rigidbody2D;

// The Track is a low ridge, 0.2 high at x = 0 and sloping to 0 at x = -10 and x = 10. Pogo has no
// collider of its own: its shapes sit on the children Foot and Tank and have to join the parent's
// body. The Crate's point (0, 0) dents its top side, so its outline is concave.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Track", "components": [
      { "type": "EdgeCollider2D", "points": [[-10, 0], [0, 0.2], [10, 0]], "solidSide": "Above", "friction": 0.8 } ] },
  { "name": "Pogo", "tag": "Player", "position": [0, 3], "components": [
      { "type": "Rigidbody2D", "mass": 2, "angularDrag": 7, "interpolation": "Interpolate", "fixedRotation": true,
        "velocity": [1, 0] } ],
    "children": [
      { "name": "Foot", "position": [0, -0.75], "components": [ { "type": "CircleCollider2D", "radius": 0.25 } ] },
      { "name": "Tank", "tag": "PlayerFuelTank", "position": [0, 0.5], "components": [
          { "type": "CapsuleCollider2D", "size": [0.5, 1], "direction": "Vertical", "bounciness": 0.1 } ] } ] },
  { "name": "Lamp", "position": [4, 2], "components": [
      { "type": "BoxCollider2D", "size": [0.5, 0.5], "isTrigger": false },
      { "type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 1 },
      { "type": "SpringJoint2D", "connectedAnchor": [4, 2.3], "frequency": 5, "dampingRatio": 1 } ] },
  { "name": "Crate", "position": [-4, 1], "components": [
      { "type": "PolygonCollider2D", "points": [[-0.5, -0.5], [0.5, -0.5], [0.5, 0.5], [0, 0], [-0.5, 0.5]] },
      { "type": "Rigidbody2D", "bodyType": "Kinematic", "simulated": false } ] }
] })";

TEST(PhysicsData, SceneDataSetsUpBodiesCollidersAndJoints) {
    engine::ComponentRegistry registry;
    engine::RegisterPhysicsComponents(registry);
    engine::AssetLibrary assets;
    engine::DataLoader loader("", registry, assets);
    test::PhysicsWorld w;
    for (engine::Object* root : loader.BuildFromString(w.engine, kScene, "physics.json")) w.engine.Activate(*root);
    // 150 steps of 0.02 s make 3 s, time for Pogo to land from y = 3 and for the Lamp's spring to
    // settle.
    w.Step(150);

    auto* pogo = w.engine.Find("Pogo")->Get<Rigidbody2D>();
    EXPECT_EQ(pogo->mass, 2);
    EXPECT_EQ(pogo->interpolation, Rigidbody2D::Interpolation::Interpolate);
    EXPECT_GT(pogo->position().x, 0.5f) << "started with the velocity from the data";
    // The foot's centre is 0.75 below the body and its radius is 0.25, so y - 1 is the height of
    // its lowest point. The right side is the track's height for x from 0 to 10: at x = 3 it gives
    // 0.2 * 0.7 = 0.14.
    EXPECT_NEAR(pogo->position().y - 0.75f - 0.25f, 0.2f * (1 - pogo->position().x / 10), 0.05f) << "stands on the track on its foot";

    auto* lamp = w.engine.Find("Lamp");
    // The data gives no distance, so the length comes from where the ends start: (4, 2) to (4,
    // 2.3) is 0.3.
    EXPECT_NEAR(lamp->Get<engine::SpringJoint2D>()->distance, 0.3f, 1e-4f);
    // A spring of frequency f sags by g / (2 * pi * f)^2 under its load, whatever the mass. For f
    // = 5 that is 9.81 / 987, about 0.0099 below the starting y of 2.
    EXPECT_NEAR(lamp->Get<Rigidbody2D>()->position().y, 2 - 9.81f / std::pow(2 * 3.14159265f * 5, 2.0f), 0.01f);

    auto* crate = w.engine.Find("Crate")->Get<Rigidbody2D>();
    EXPECT_EQ(crate->bodyType, Rigidbody2D::BodyType::Kinematic);
    EXPECT_EQ(crate->position(), engine::Vec2(-4, 1));
}

}  // namespace
