/*
 * Checks how canvas sizes and anchors turn into screen pixels, from the scale factor alone up to
 * whole layouts and the hit tests that rest on them. The first test passes plain numbers to the
 * scale function; the others build elements through the fixture, have the canvas laid out by a
 * frame or a direct Layout call, and then read rectangles or raycasts back. Canvas units run y up
 * from the bottom while screen pixels run y down from the top, so the expected values flip
 * vertically.
 */
#include "UiFixture.h"
#include "engine/ui/Image.h"

#include <functional>
#include <string_view>

namespace uitest {
namespace {

TEST(CanvasScale, MatchesHeightOrWidthOrABlendInLogSpace) {
    struct Case {
        int w, h;
        float match, scale;
    };
    // The width and height ratios to the reference are blended by the match: 0 takes the width, 1
    // the height. At 2560x720 the ratios are 2 and 1, so a match of 0.5 gives 2^0.5 * 1^0.5 =
    // sqrt(2), where a plain average would give 1.5.
    const Case cases[] = {
        {1280, 720, 1, 1.0f},   {1920, 1080, 1, 1.5f},         {1024, 768, 1, 768.0f / 720},
        {2340, 1080, 1, 1.5f},  {1024, 768, 0, 0.8f},          {2560, 720, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor({1280, 720}, c.match, c.w, c.h), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    // Expanding takes the smaller ratio, whatever the match says.
    using M = Canvas::ScreenMatchMode;
    // At 1024x768 the ratios are 0.8 and about 1.067. Expand yields 0.8 although a match of 1 asks
    // for the height; the last check passes the same numbers in the other mode and gets 1.067.
    EXPECT_NEAR(Canvas::ScaleFor({1280, 720}, M::Expand, 1, 1024, 768), 0.8f, 1e-5f);
    EXPECT_NEAR(Canvas::ScaleFor({1280, 720}, M::Expand, 1, 2340, 1080), 1.5f, 1e-5f);
    EXPECT_NEAR(Canvas::ScaleFor({1280, 720}, M::MatchWidthOrHeight, 1, 1024, 768), 768.0f / 720, 1e-5f);
}

struct Screen {
    const char* name;
    int w, h;
};
// 16:9, 4:3 and 19.5:9, each at reference height and at a larger size.
const Screen kScreens[] = {{"16:9", 1280, 720}, {"16:9 large", 1920, 1080}, {"4:3", 960, 720},
                           {"4:3 large", 1024, 768}, {"19.5:9", 1560, 720}, {"19.5:9 large", 2340, 1080}};

class AnchorLayout : public UiFixture {
protected:
    // The expected corners are in pixels with y down, so min is the top-left one. The screen is
    // passed only to name the failing aspect.
    void ExpectRect(const char* what, const RectTransform& rt, Vec2 min, Vec2 max, const Screen& s) {
        Vec2 a, b;
        rt.ScreenRect(a, b);
        EXPECT_NEAR(a.x, min.x, 1e-2f) << what << " at " << s.name;
        EXPECT_NEAR(a.y, min.y, 1e-2f) << what << " at " << s.name;
        EXPECT_NEAR(b.x, max.x, 1e-2f) << what << " at " << s.name;
        EXPECT_NEAR(b.y, max.y, 1e-2f) << what << " at " << s.name;
    }
};

TEST_F(AnchorLayout, ElementsKeepTheirPlaceAgainstTheirAnchorsOnEveryAspect) {
    // Pause button: 80 units square, 20 units in from the top-right corner.
    auto& pause = *Element("Pause", nullptr, {1, 1}, {1, 1}, {1, 1}, {80, 80}, {-20, -20}).Get<RectTransform>();
    // Panel stretched over the canvas with a 40-unit margin.
    auto& panel = *Element("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-80, -80}).Get<RectTransform>();
    // Bar at the bottom centre, lifted 50 units.
    auto& bar = *Element("Bar", nullptr, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 100}, {0, 50}).Get<RectTransform>();
    // Inside the pause button, the left half of it.
    auto& half = *Element("Half", &pause.object(), {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}).Get<RectTransform>();
    // The elements are built once and laid out again for each pair of mode and screen, so a value
    // left over from an earlier pair would fail the next one.
    for (const auto mode : {Canvas::ScreenMatchMode::MatchWidthOrHeight, Canvas::ScreenMatchMode::Expand})
        for (const Screen& s : kScreens) {
            canvas->screenMatchMode = mode;
            canvas->Layout(s.w, s.h);
            const float W = static_cast<float>(s.w), H = static_cast<float>(s.h);
            // Matching height, the canvas is always 720 tall; expanding, it is at least 1280 x 720, so a
            // narrow window gains height instead of losing its sides.
            const bool expand = mode == Canvas::ScreenMatchMode::Expand;
            // Pixels per canvas unit. At 1024x768, expanding gives min(0.8, 1.067) = 0.8 and a
            // canvas of 1280 x 960; matching height gives 1.067 and a canvas of 960 x 720.
            const float k = expand ? std::min(W / 1280, H / 720) : H / 720;
            EXPECT_NEAR(canvas->size().y, H / k, 1e-2f) << s.name;
            EXPECT_NEAR(canvas->size().x, W / k, 1e-2f) << s.name;
            EXPECT_GE(canvas->size().x, expand ? 1280 - 1e-2f : 0) << s.name;
            EXPECT_GE(canvas->size().y, 720 - 1e-2f) << s.name;
            // The pivot is the button's own top-right corner, so the offset of -20 places its
            // right edge and the 80-unit size reaches back to 100. At 1920x1080 (k = 1.5) that is
            // x 1770..1890, y 30..150.
            ExpectRect("pause", pause, {W - 100 * k, 20 * k}, {W - 20 * k, 100 * k}, s);
            // With stretched anchors the size is added to the anchored span: -80 around a centred
            // pivot takes 40 units off each side.
            ExpectRect("panel", panel, {40 * k, 40 * k}, {W - 40 * k, H - 40 * k}, s);
            ExpectRect("bar", bar, {W / 2 - 150 * k, H - 150 * k}, {W / 2 + 150 * k, H - 50 * k}, s);
            // Anchors are fractions of the parent: 0 to 0.5 of the 80-unit button is 40 units,
            // from W - 100k to W - 60k.
            ExpectRect("half", half, {W - 100 * k, 20 * k}, {W - 60 * k, 100 * k}, s);
        }
}

TEST_F(AnchorLayout, TransformScaleAndPositionActAroundThePivot) {
    Object& o = Element("Pop", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {100, 50});
    o.transform().SetLocalScale({2, 2, 1});
    o.transform().SetLocalPosition({10, 0, 0});
    canvas->Layout(1280, 720);
    Vec2 a, b;
    o.Get<RectTransform>()->ScreenRect(a, b);
    // Pivot at the bottom centre stays put (shifted 10 right); the rect doubles upwards and sideways.
    EXPECT_NEAR(a.x, 650 - 100, 1e-3f);
    EXPECT_NEAR(b.x, 650 + 100, 1e-3f);
    EXPECT_NEAR(b.y, 360, 1e-3f);
    EXPECT_NEAR(a.y, 360 - 100, 1e-3f);
    // The scaled rect spans x 550..750. Unscaled it would end at 700, so the point at 740 also
    // proves that hit testing takes the scale into account.
    EXPECT_TRUE(o.Get<RectTransform>()->Contains({740, 300}));
    EXPECT_FALSE(o.Get<RectTransform>()->Contains({760, 300}));
}

TEST_F(AnchorLayout, RaycastFindsTheTopmostGraphicThatTakesTouches) {
    Object& back = Element("Back", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    back.Add<Image>();
    Object& front = Element("Front", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    Image& frontImage = front.Add<Image>();
    Frame();
    EXPECT_EQ(ui.Raycast({640, 360}), &frontImage) << "later siblings draw on top";
    EXPECT_EQ(ui.Raycast({100, 100}), back.Get<Image>());
    // No frame runs between the changes below and the raycasts, so the flag and the active state
    // have to count at once, not from the next layout.
    frontImage.raycastTarget = false;
    EXPECT_EQ(ui.Raycast({640, 360}), back.Get<Image>());
    back.SetActive(false);
    EXPECT_EQ(ui.Raycast({100, 100}), nullptr);
}

TEST_F(AnchorLayout, LaysOutAgainOnlyWhenSomethingItDependsOnChanged) {
    Object& panel = Element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    Object& inner = Element("Inner", &panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    RectTransform& rt = *panel.Get<RectTransform>();
    RectTransform& innerRt = *inner.Get<RectTransform>();
    struct Case {
        const char* change;
        std::function<void()> apply;
        float expectedWidth;  // of the inner element afterwards, in pixels
    };
    // The changes add up, so their order matters. The inner width goes 200, 300 (size), 600 (scale
    // 2), 300 (half the parent), then 600 once the halved reference size doubles the canvas scale.
    const Case cases[] = {
        {"nothing", [] {}, 200},
        {"a size written straight into the field", [&] { rt.sizeDelta = {300, 100}; }, 300},
        {"an anchored position", [&] { rt.anchoredPosition = {5, 0}; }, 300},
        {"a transform's scale", [&] { panel.transform().SetLocalScale({2, 1, 1}); }, 600},
        {"the inner element's own anchors", [&] { innerRt.anchorMax = {0.5f, 1}; }, 300},
        {"a new sibling (the hierarchy)", [&] { Element("Sibling", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}); }, 300},
        {"the canvas's reference size", [&] { canvas->referenceResolution = {640, 360}; }, 600},
    };
    // Gets the first layout out of the way; otherwise the "nothing" case would count it.
    Frame();
    for (const Case& c : cases) {
        const uint64_t before = canvas->layoutCount();
        c.apply();
        Frame();
        // The second frame has no change before it, so a layout that kept repeating would push the
        // count past the expected one.
        Frame();
        const uint64_t expected = before + (std::string_view(c.change) == "nothing" ? 0 : 1);
        EXPECT_EQ(canvas->layoutCount(), expected) << c.change << ": laid out once for a change, never for nothing";
        Vec2 a, b;
        innerRt.ScreenRect(a, b);
        EXPECT_NEAR(b.x - a.x, c.expectedWidth, 1e-2f) << c.change;
    }
    // A deactivated element keeps its old layout; on return it is laid out afresh.
    panel.SetActive(false);
    // Expected on return: 100 units * scale 2 * half the parent * canvas scale 2 = 200 pixels.
    rt.sizeDelta = {100, 100};
    Frame();
    panel.SetActive(true);
    Frame();
    Vec2 a, b;
    innerRt.ScreenRect(a, b);
    EXPECT_NEAR(b.x - a.x, 200, 1e-2f);
    // A different screen size lays out again at once.
    const uint64_t before = canvas->layoutCount();
    // Against the 640x360 reference the canvas scale goes from 2 to 4, which doubles the 200
    // pixels to 400.
    canvas->Layout(2560, 1440);
    EXPECT_EQ(canvas->layoutCount(), before + 1);
    innerRt.ScreenRect(a, b);
    EXPECT_NEAR(b.x - a.x, 400, 1e-2f);
}

}  // namespace
}  // namespace uitest
