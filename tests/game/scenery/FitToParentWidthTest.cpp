// Trim fitted to the width of the shape it decorates (platform bands and bolts).

#include "engine/render/SpriteRenderer.h"
#include "game/scenery/FitToParentWidth.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace scenerytest {
namespace {

// Puts a child sprite under a parent of known width and pivot and reads its width and local x once
// the objects are live. Width is the parent's less the inset, when fitting is on, and x is counted
// from the middle of the parent's shape.
struct FitCase {
    const char* name;
    float parentWidth, parentPivotX;
    bool fitWidth;
    float inset, anchorX;
    float width, x;  // the child's sprite width and local x afterwards
};

class FitToParentWidthTest : public SceneryWorld, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitToParentWidthTest, ChildTakesTheParentsWidthAndPlace) {
    const FitCase& c = GetParam();
    engine::Object& platform = Build("Platform", {10, 2, 0});
    auto& shape = platform.Add<engine::SpriteRenderer>();
    shape.size = {c.parentWidth, 0.4f};
    shape.pivot = {c.parentPivotX, 0.5f};
    engine::Object& band = Build("Band", {7, 0.15f, 0}, &platform);
    auto& own = band.Add<engine::SpriteRenderer>();
    own.size = {1, 0.08f};
    auto& fit = band.Add<game::FitToParentWidth>();
    fit.fitWidth = c.fitWidth;
    fit.inset = c.inset;
    fit.anchorX = c.anchorX;
    // The fitting settings are in place before the objects go live, as the results are read
    // straight after.
    Live(platform);
    EXPECT_FLOAT_EQ(own.size.x, c.width);
    EXPECT_FLOAT_EQ(own.size.y, 0.08f) << "the height is the data's";
    EXPECT_FLOAT_EQ(band.transform().localPosition().x, c.x);
    EXPECT_FLOAT_EQ(band.transform().localPosition().y, 0.15f) << "y is the data's";
}

// With the pivot at the left end the middle lies at 1.5, and -0.25 of the full width 3 brings x to
// 0.75; the inset only narrows the width to 2.8. An inset wider than the shape gives 0, not a
// negative width.
INSTANTIATE_TEST_SUITE_P(Cases, FitToParentWidthTest,
                         ::testing::Values(FitCase{"WideCentred", 5.4f, 0.5f, true, 0.3f, 0, 5.1f, 0},
                                           FitCase{"BoltAtTheRightEnd", 4.4f, 0.5f, false, 0, 0.4f, 1, 1.76f},
                                           FitCase{"PivotAtTheLeftEnd", 3, 0, true, 0.2f, -0.25f, 2.8f, 0.75f},
                                           FitCase{"InsetWiderThanTheShape", 0.5f, 0.5f, true, 1, 0, 0, 0}),
                         Named());

// With nothing to measure, the child keeps the position it was built with.
TEST_F(SceneryWorld, FitToParentWidthWithoutAParentShapeSaysSoAndStaysPut) {
    engine::Object& parent = Build("Post");
    engine::Object& band = Build("Band", {1, 2, 0}, &parent);
    band.Add<game::FitToParentWidth>();
    Live(parent);
    EXPECT_TRUE(world->Logged("Post/Band: FitToParentWidth needs a SpriteRenderer on the parent object"));
    EXPECT_EQ(band.transform().localPosition(), engine::Vec3(1, 2, 0));
}

}  // namespace
}  // namespace scenerytest
