// Buttons, switches and the scroll view driven by touches through the UI module.

#include "UiFixture.h"
#include "engine/data/Schema.h"
#include <SDL2/SDL.h>

#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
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
    // The names given here are the ones BindTo looks up, so a new operation has to be described
    // before a test can bind it.
    static void Describe(Schema<Counter>& s) {
        s.Operation("Add", &Counter::Add);
        s.Operation("Off", &Counter::Off);
    }
};

// Makes a binding that calls one described operation on the given counter. The schema is built on
// the first call and shared by later ones. The operation must be one that Counter describes, as
// the lookup result is dereferenced directly.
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
    // Anchors and pivot make the centre a distance from the parent's bottom-left corner, or the
    // canvas's when the parent is null. Inside scrolling content it therefore counts from the
    // content's corner and moves along with it.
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

    // The button covers canvas x 200..400 and y 260..340, so this point is its centre, while (600,
    // 600) and (700, 300) below lie outside it.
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
    // The UI claims the touch without taking it out of the input, so game code has to ask about
    // the finger if it wants to leave such touches alone.
    EXPECT_TRUE(ui.IsTouchOverUi(input.GetTouch(0).fingerId));
    Release();
    Hold(Screen({900, 600}));
    EXPECT_FALSE(ui.IsTouchOverUi(input.GetTouch(0).fingerId));
}

TEST_F(Controls, SwitchTogglesOnTapRunsItsBindingsAndAnimatesWhilePaused) {
    Object& o = Element("Sound", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {120, 60}, {640, 360});
    // Kept inactive while its state and bindings are filled in, so that it starts up with isOn
    // already true and its progress at 1 rather than animating there.
    o.SetActive(false);
    Switch& sw = o.Add<Switch>();
    sw.isOn = true;
    Counter& counter = engine.CreateObject("Actions").Add<Counter>();
    sw.onBindings.push_back(BindTo(counter, "Add"));
    sw.offBindings.push_back(BindTo(counter, "Off"));
    o.SetActive(true);
    EXPECT_EQ(sw.progress(), 1.0f) << "starts where its state is";
    // Freezes game time; the animation checked below must run on time that this scale does not
    // touch.
    engine.time.timeScale = 0;

    Tap(Screen({640, 360}));
    EXPECT_FALSE(sw.isOn);
    EXPECT_EQ(counter.offs, 1);
    EXPECT_EQ(counter.presses, 0);
    const float midway = sw.progress();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    // 0.15 s is 9 frames at 60 per second, so 12 leave some to spare and the progress can be
    // compared with exactly 0.
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(sw.progress(), 0.0f) << "0.15 s at 60 frames per second, with the game frozen";

    Tap(Screen({640, 360}));
    EXPECT_TRUE(sw.isOn);
    EXPECT_EQ(counter.presses, 1);

    sw.SetIsOn(false);
    EXPECT_EQ(counter.offs, 1) << "setting the state from code runs no bindings";
    // The second argument asks for the bindings to run, which takes the count from 1 to 2.
    sw.SetIsOn(true, true);
    EXPECT_EQ(counter.presses, 2);
}

class Scrolling : public Controls {
protected:
    // A 400-unit viewport at canvas x 100..500 over content 2000 units wide (five pages).
    Scrolling() {
        Object& view = Element("Levels", nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 200});
        view.Add<Image>();
        // Anchored to the viewport's left edge with its pivot there, so an anchored x of 0 shows
        // the first page and -1600 (2000 - 400) the last. Its height follows the viewport.
        Object& c = Element("Content", &view, {0, 0}, {0, 1}, {0, 0.5f}, {2000, 0});
        content = c.Get<RectTransform>();
        scroll = &view.Add<ScrollView>();
        scroll->content = content;
        // At rest the button's centre is at canvas (400, 300): the viewport's corner at (100, 200)
        // plus (300, 100).
        button = &MakeButton(&c, {300, 100}, {200, 100});
        button->AddListener([this] { ++clicks; });
    }
    // Holds the touch at frames + 1 evenly spaced points, both ends included, then lets go. Fewer
    // frames over the same distance make a faster throw. The count must be above 0, since it is
    // the divisor.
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
    // The offset is minus the position times the 1600 units of travel: 0.4 gives -640. Positions
    // outside 0..1 are clamped, so 1.5 reads back as 1.
    const Case cases[] = {{0, 0, 0}, {0.4f, 0.4f, -640}, {1, 1, -1600}, {1.5f, 1, -1600}, {-0.2f, 0, 0}};
    for (const Case& c : cases) {
        scroll->SetHorizontalNormalizedPosition(c.set);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.get, 1e-5f) << c.set;
        EXPECT_NEAR(content->anchoredPosition.x, c.offset, 1e-3f) << c.set;
    }
}

TEST_F(Scrolling, PositionSetBeforeTheFirstLayoutTakesEffectAtIt) {
    // No layout has measured the content yet, so the position has to be remembered and turned into
    // an offset later: 0.6 * 1600 = 960 units to the left.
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
    // Coasting has to end at a velocity of exactly 0 for this loop to stop early; the limit of 600
    // frames (10 s) keeps a scroll that fails to settle from hanging the test.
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
    // Without inertia the page depends on the distance dragged alone, not on the speed at release.
    scroll->inertia = false;
    Frame();
    // Five pages leave four steps of 0.25, or 400 units each. Here 250 / 400 = 0.625 rounds to
    // page one; dragging back 120 leaves 280 / 400 = 0.7, which rounds to the same page.
    Drag({450, 250}, {200, 250}, 30);  // 250 units: past half of one 400-unit page step
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-4f);
    Drag({300, 250}, {420, 250}, 30);  // back 120: not far enough to leave the page
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-4f);
}

}  // namespace
}  // namespace uitest

// --- Keys and gamepads -----------------------------------------------------------------------------

namespace uitest {
namespace {

// Hands a made-up key event straight to the input module, bypassing SDL's queue. It runs no frame,
// so the caller has to run one before checking the effect.
void Key(InputModule& input, SDL_Keycode k, bool down = true, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    input.HandleEvent(e);
}

class Focus : public Controls {
protected:
    // Down and up both arrive before the one frame, so a key tapped between two frames must still
    // count as a press.
    void Press(SDL_Keycode k) {
        Key(input, k);
        Key(input, k, false);
        Frame();
    }
    Object* Focused() { return ui.focused() ? &ui.focused()->object() : nullptr; }
};

TEST_F(Focus, ArrowsMoveToTheNearestControlThatWaySkippingDisabledOnesAndEnterPresses) {
    // A grid: a b c on top, d e f below; e cannot be pressed.
    Button* grid[6];
    for (int i = 0; i < 6; ++i) grid[i] = &MakeButton(nullptr, {300.0f + 250 * (i % 3), 500.0f - 200 * (i / 3)});
    grid[4]->interactable = false;
    // Lets the short wait after a scope opens run out, or the submit keys at the end would be
    // ignored.
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_EQ(ui.focused(), grid[0]) << "a scope starts at its first control";
    struct Step {
        SDL_Keycode key;
        int focus;
    };
    // Each step starts from the focus the last one left. Down from b finds e disabled, with d and
    // f equally far, and d, created first, is expected. Right from d skips e to reach f, and a key
    // with nothing that way leaves the focus alone. The D and A keys act as right and left.
    const Step steps[] = {{SDLK_RIGHT, 1}, {SDLK_DOWN, 3}, {SDLK_DOWN, 3}, {SDLK_RIGHT, 5}, {SDLK_UP, 2},
                          {SDLK_LEFT, 1},  {SDLK_d, 2},    {SDLK_a, 1},    {SDLK_LEFT, 0}, {SDLK_UP, 0}};
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(ui.focused(), grid[s.focus]) << SDL_GetKeyName(s.key);
    }
    int clicks = 0;
    grid[0]->AddListener([&] { ++clicks; });
    Press(SDLK_RETURN);
    Press(SDLK_SPACE);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Focus, AScopeThatHasJustOpenedTakesNoSubmitForAMoment) {
    // Space and gamepad A also boost: one tapped as a screen opens must not press its first button.
    int clicks = 0;
    MakeButton(nullptr, {640, 360}).AddListener([&] { ++clicks; });
    Frame();
    Press(SDLK_SPACE);
    EXPECT_EQ(clicks, 0);
    for (int i = 0; i < 15; ++i) Frame();  // 0.25 s after it opened
    Press(SDLK_SPACE);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Focus, KeyStandInTouchesPointAtNothing) {
    // A button right where the Left key's stand-in touch sits (a quarter across, half way down).
    Button& under = MakeButton(nullptr, Screen({320, 360}), {300, 300});
    int clicks = 0;
    under.AddListener([&] { ++clicks; });
    Frame();
    // The key stays down through the checks, so that the touch it stands for is still there to be
    // counted and asked about.
    Key(input, SDLK_LEFT);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_FALSE(under.isPressed());
    EXPECT_FALSE(ui.IsTouchOverUi(input.GetTouch(0).fingerId));
    Key(input, SDLK_LEFT, false);
    Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(Focus, TheTopmostScopeTakesTheKeysAndRunsItsCancelBindings) {
    Counter& counter = canvasObject->Add<Counter>();
    Button& back = MakeButton(nullptr, {200, 200});
    // A panel later in the hierarchy (drawn on top) with a scope of its own.
    Object& panel = Element("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    FocusScope& scope = panel.Add<FocusScope>();
    Button& first = MakeButton(&panel, {600, 200});
    Button& chosen = MakeButton(&panel, {900, 200});
    // Overrides the default of starting at the scope's first control, which would be the button at
    // x 600.
    scope.firstSelected = &chosen.object();
    scope.onCancel.push_back(BindTo(counter, "Add"));
    Frame();
    EXPECT_EQ(ui.focused(), &chosen);
    Press(SDLK_LEFT);
    EXPECT_EQ(ui.focused(), &first) << "the focus stays inside the panel";
    // The button at x 200 lies further left but belongs to the canvas outside the panel, so the
    // focus must not reach it.
    Press(SDLK_LEFT);
    EXPECT_EQ(ui.focused(), &first);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(counter.presses, 1);

    // A canvas with a higher sorting order wins while it is open.
    Object& top = engine.CreateObject("Top");
    // This canvas has no FocusScope component: the canvas object itself serves as the scope, which
    // is why focusScope() is expected to return it.
    top.Add<Canvas>().sortingOrder = 5;
    Object& b = engine.CreateObject("Ok", &top);
    auto& rt = b.Add<RectTransform>();
    rt.anchoredPosition = {0, 0};
    b.Add<Image>();
    Button& ok = b.Add<Button>();
    Frame();
    EXPECT_EQ(ui.focused(), &ok);
    EXPECT_EQ(ui.focusScope(), &top);
    Press(SDLK_ESCAPE);
    EXPECT_EQ(counter.presses, 1) << "the panel is not the open scope now";
    top.SetActive(false);
    panel.SetActive(false);
    Frame();
    EXPECT_EQ(ui.focused(), &back) << "closing both leaves the canvas's own controls";
}

TEST_F(Focus, TheRingShowsOnlyWhileKeysAreInUse) {
    Button& b = MakeButton(nullptr, {640, 360}, {200, 80});
    Frame();
    EXPECT_EQ(ui.focused(), &b);
    EXPECT_FALSE(ui.focusVisible());
    // There is no other control to move to, yet the key press alone must bring the ring up.
    Press(SDLK_DOWN);
    EXPECT_TRUE(ui.focusVisible());
    Tap(Screen({100, 100}));
    EXPECT_FALSE(ui.focusVisible()) << "a pointer hides it again";
}

TEST_F(Scrolling, TheFocusScrollsIntoSightAndPagesTurnByWheelAndArrows) {
    scroll->snap = true;
    scroll->snapCount = 5;
    Button& next = MakeButton(&content->object(), {700, 100}, {200, 100});  // on the second page
    Frame();
    ASSERT_EQ(ui.focused(), button);
    // The key is not let up in this test, so one key-down event has to mean one step: the 120
    // frames that follow it must leave the view on the second page.
    Key(input, SDLK_RIGHT);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(ui.focused(), &next);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-4f) << "the page with the focus";
    // Nothing further right: the arrow turns a page.
    Key(input, SDLK_RIGHT);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;  // towards the user: the next page
    input.HandleEvent(wheel);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-4f);
    // Positive is away from the user, towards earlier pages: three steps of 0.25 from 0.75 land
    // exactly on 0.
    wheel.wheel.y = 3;
    input.HandleEvent(wheel);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-4f) << "three pages back, stopping at the start";
}

}  // namespace
}  // namespace uitest
