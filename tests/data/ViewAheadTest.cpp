// Every shipped level lets the rider see what comes next in time. The camera keeps a rider riding right
// 5 units right of the centre, so at 16:9 it sees (16 / 9) x size - 5 units ahead. At the near edge of
// each pit the view, with the zoom zones there settled, must reach across the pit and a unit of the
// landing beyond it (12 units for the widest pits, which are crossed with the far side coming into view
// in flight), and at the start it must reach 8 units.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "game/player/DeathBounds.h"
#include "game/player/ZoomZone.h"
#include "tests/support/GameWorld.h"
#include "tests/support/ShippedLevels.h"

namespace {

constexpr float kAspect = 16.0f / 9.0f;
constexpr float kRiderRightOfCentre = 5;
constexpr float kWidestPitToSeeAcross = 12;

struct Span {
    float x0, x1, value;
};

Span XSpan(const engine::Object& o, float value) {
    const auto* box = o.Get<engine::BoxCollider2D>();
    const float x = o.transform().position().x + (box ? box->offset->x : 0);
    const float half = box ? box->size->x * std::fabs(o.transform().lossyScale().x) / 2 : 0;
    return {x - half, x + half, value};
}

// The size the camera settles at with the rider at x: each zone the rider is not in pulls the size back
// to the initial size as hard as the zone it is in pulls it out, so k zones share the pull.
float SettledSize(float initial, const std::vector<Span>& zones, float x) {
    float pull = 0;
    for (const Span& z : zones)
        if (x >= z.x0 && x <= z.x1) pull += z.value;
    return zones.empty() ? initial : initial + pull / static_cast<float>(zones.size());
}

float Ahead(float size) { return size * kAspect - kRiderRightOfCentre; }

TEST(ViewAhead, SettledSizeSharesThePullAmongTheZones) {
    const std::vector<Span> zones{{0, 10, 4}, {20, 30, 4}};
    EXPECT_FLOAT_EQ(SettledSize(8, zones, 5), 10);
    EXPECT_FLOAT_EQ(SettledSize(8, zones, 15), 8);
    EXPECT_FLOAT_EQ(SettledSize(8, {}, 15), 8);
    EXPECT_FLOAT_EQ(SettledSize(8, {{0, 10, 4}, {5, 30, 2}}, 7), 11) << "overlapping zones add up";
}

class ShippedLevelView : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevelView, WhatComesNextIsOnScreenInTime) {
    test::GameWorld w;
    ASSERT_NO_THROW(w.Load(GetParam()));
    engine::Object* cam = w.engine().FindWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    const float size = cam->Get<engine::Camera>()->orthographicSize;
    EXPECT_GE(Ahead(size), 8) << "camera size " << size;

    std::vector<Span> zones, pits;
    for (game::ZoomZone* z : test::AllInScene<game::ZoomZone>(w.engine())) zones.push_back(XSpan(z->object(), z->CameraScaleAddition));
    for (game::DeathBounds* d : test::AllInScene<game::DeathBounds>(w.engine()))
        if (d->object().name().rfind("Pit", 0) == 0) pits.push_back(XSpan(d->object(), 0));
    for (const Span& pit : pits) {
        const float width = pit.x1 - pit.x0;
        const float need = std::min(width, kWidestPitToSeeAcross) + 1;
        EXPECT_GE(Ahead(SettledSize(size, zones, pit.x0)), need)
            << "the pit at x " << pit.x0 << ", " << width << " wide, needs a larger camera or a zoom zone before it";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelView, ::testing::ValuesIn(test::ShippedLevels()),
                         [](const auto& info) { return info.param; });

}  // namespace
