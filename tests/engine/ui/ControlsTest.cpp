// Buttons, switches and the scroll view driven by touches through the UI module.

#include "UiFixture.h"
#include "engine/data/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Switch.h"

namespace uitest {
namespace {

// A described operation for bindings to call.
class Counter : public Component {
public:
    int presses = 0, offs = 0;
    void Add() { ++presses; }
    void Off() { ++offs; }
    static void Describe(Schema<Counter>& s) {
        s.Operation("Add", &Counter::Add);
        s.Operation("Off", &Counter::Off);
    }
};

Binding BindTo(Counter& c, const char* op) {
    static Schema<Counter> schema = [] {
        Schema<Counter> s("Counter");
        Counter::Describe(s);
        return s;
    }();
    Binding b;
    b.Bind(c, schema, *schema.FindOperation(op), std::string("Counter.") + op);
    return b;
}

class Controls : public UiFixture {
protected:
    Button& MakeButton(Object* parent, Vec2 centre, Vec2 size = {200, 80}) {
        Object& o = Element("Button", parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, size, centre);
        o.Add<Image>();
        return o.Add<Button>();
    }
    // Canvas units equal pixels at 1280x720, with y up: a point at canvas (x, y) is screen (x, 720 - y).
    static Vec2 Screen(Vec2 canvasPoint) { return {canvasPoint.x, 720 - canvasPoint.y}; }
};

TEST_F(Controls, ButtonPressesOnReleaseOverItOnly) {
    Button& b = MakeButton(nullptr, {300, 300});
    Counter& counter = engine.CreateObject("Actions").Add<Counter>();
    b.onClick.push_back(BindTo(counter, "Add"));
    int listened = 0;
    b.AddListener([&] { ++listened; });

    Hold(Screen({300, 300}));
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(counter.presses, 0) << "nothing happens on the way down";
    Release();
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(listened, 1);

    Hold(Screen({300, 300}));
    Hold(Screen({600, 600}));  // slides off before letting go
    Release();
    EXPECT_EQ(counter.presses, 1);

    Tap(Screen({700, 300}));
    EXPECT_EQ(counter.presses, 1) << "a tap beside the button";

    b.interactable = false;
    Tap(Screen({300, 300}));
    EXPECT_EQ(counter.presses, 1) << "not interactable";
    EXPECT_EQ(b.object().Get<Image>()->tint(), b.disabledColor);
}

TEST_F(Controls, ButtonTintsItsGraphicWhileHeld) {
    Button& b = MakeButton(nullptr, {300, 300});
    Image& img = *b.object().Get<Image>();
    Frame();
    EXPECT_EQ(img.tint(), b.normalColor);
    Hold(Screen({300, 300}));
    EXPECT_EQ(img.tint(), b.pressedColor);
    Release();
    EXPECT_EQ(img.tint(), b.normalColor);
    EXPECT_EQ(img.color, Color::White()) << "tinting never changes the graphic's own colour";
}

TEST_F(Controls, TouchOnUiIsStillSeenByTheGame) {
    MakeButton(nullptr, {300, 300});
    Hold(Screen({300, 300}));
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_TRUE(ui.IsTouchOverUi(input.GetTouch(0).fingerId));
    Release();
    Hold(Screen({900, 600}));
    EXPECT_FALSE(ui.IsTouchOverUi(input.GetTouch(0).fingerId));
}

TEST_F(Controls, SwitchTogglesOnTapRunsItsBindingsAndAnimatesWhilePaused) {
    Object& o = Element("Sound", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {120, 60}, {640, 360});
    o.SetActive(false);
    Switch& sw = o.Add<Switch>();
    sw.isOn = true;
    Counter& counter = engine.CreateObject("Actions").Add<Counter>();
    sw.onBindings.push_back(BindTo(counter, "Add"));
    sw.offBindings.push_back(BindTo(counter, "Off"));
    o.SetActive(true);
    EXPECT_EQ(sw.progress(), 1.0f) << "starts where its state is";
    engine.time.timeScale = 0;

    Tap(Screen({640, 360}));
    EXPECT_FALSE(sw.isOn);
    EXPECT_EQ(counter.offs, 1);
    EXPECT_EQ(counter.presses, 0);
    const float midway = sw.progress();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(sw.progress(), 0.0f) << "0.15 s at 60 frames per second, with the game frozen";

    Tap(Screen({640, 360}));
    EXPECT_TRUE(sw.isOn);
    EXPECT_EQ(counter.presses, 1);

    sw.SetIsOn(false);
    EXPECT_EQ(counter.offs, 1) << "setting the state from code runs no bindings";
    sw.SetIsOn(true, true);
    EXPECT_EQ(counter.presses, 2);
}

class Scrolling : public Controls {
protected:
    // A 400-unit viewport at canvas x 100..500 over content 2000 units wide (five pages).
    Scrolling() {
        Object& view = Element("Levels", nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 200});
        view.Add<Image>();
        Object& c = Element("Content", &view, {0, 0}, {0, 1}, {0, 0.5f}, {2000, 0});
        content = c.Get<RectTransform>();
        scroll = &view.Add<ScrollView>();
        scroll->content = content;
        button = &MakeButton(&c, {300, 100}, {200, 100});
        button->AddListener([this] { ++clicks; });
    }
    void Drag(Vec2 from, Vec2 to, int frames) {
        for (int i = 0; i <= frames; ++i) Hold(Screen(from + (to - from) * (static_cast<float>(i) / frames)));
        Release();
    }
    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(Scrolling, NormalizedPositionMapsTheContentEndsOntoTheViewport) {
    Frame();
    struct Case {
        float set, get, offset;
    };
    const Case cases[] = {{0, 0, 0}, {0.4f, 0.4f, -640}, {1, 1, -1600}, {1.5f, 1, -1600}, {-0.2f, 0, 0}};
    for (const Case& c : cases) {
        scroll->SetHorizontalNormalizedPosition(c.set);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.get, 1e-5f) << c.set;
        EXPECT_NEAR(content->anchoredPosition.x, c.offset, 1e-3f) << c.set;
    }
}

TEST_F(Scrolling, PositionSetBeforeTheFirstLayoutTakesEffectAtIt) {
    scroll->SetHorizontalNormalizedPosition(0.6f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.6f, 1e-6f);
    Frame();
    EXPECT_NEAR(content->anchoredPosition.x, -960, 1e-3f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.6f, 1e-5f);
}

TEST_F(Scrolling, DragMovesTheContentAndAThrowCoastsToAStop) {
    Frame();
    Drag({450, 250}, {290, 250}, 8);  // 160 units to the left
    const float afterDrag = scroll->horizontalNormalizedPosition();
    EXPECT_GT(afterDrag, 0.1f - 1e-3f) << "the content follows the finger (160 / 1600)";
    EXPECT_EQ(clicks, 0) << "a drag that starts on a button does not press it";
    EXPECT_LT(scroll->velocity(), 0) << "the content still moves left after the release";
    for (int i = 0; i < 600 && std::abs(scroll->velocity()) > 0; ++i) Frame();
    const float rest = scroll->horizontalNormalizedPosition();
    EXPECT_GT(rest, afterDrag + 0.05f) << "inertia carried it on";
    EXPECT_LE(rest, 1.0f);
    Frame();
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), rest) << "and it stays";
}

TEST_F(Scrolling, TapOnAButtonInsideStillPressesIt) {
    Frame();
    Tap(Screen({400, 300}));
    EXPECT_EQ(clicks, 1);
    Tap(Screen({550, 300}));
    EXPECT_EQ(clicks, 1) << "the part of the button outside the viewport is clipped away";
}

TEST_F(Scrolling, SnappingSettlesOnTheNearestPage) {
    scroll->snap = true;
    scroll->snapCount = 5;
    scroll->inertia = false;
    Frame();
    Drag({450, 250}, {200, 250}, 30);  // 250 units: past half of one 400-unit page step
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-4f);
    Drag({300, 250}, {420, 250}, 30);  // back 120: not far enough to leave the page
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-4f);
}

}  // namespace
}  // namespace uitest
