/*
 * Checks how raw contacts become touches, first in the tracker alone and then through whole engine
 * frames. The tracker test hands over contact lists itself. The others add an InputModule to an
 * Engine, fed by a script or by synthetic events on SDL's queue, and read the touches after
 * engine.Frame. Events pushed between two frames are read together by the next one, so the window
 * tests go push, Frame, check.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"

using namespace engine;

namespace {

TEST(TouchTracker, ContactsBecomeTouchesWithPhases) {
    TouchTracker t;
    const Contact a{1, {10, 10}}, aMoved{1, {15, 10}}, b{2, {50, 50}};
    t.Update(std::vector<Contact>{a});
    ASSERT_EQ(t.down().size(), 1u);
    EXPECT_EQ(t.down()[0].phase, TouchPhase::Began);
    t.Update(std::vector<Contact>{a, b});
    ASSERT_EQ(t.down().size(), 2u);
    EXPECT_EQ(t.down()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(t.down()[1].phase, TouchPhase::Began);
    // The list now comes in the other order. Matching goes by id, so finger 1 keeps index 0, and
    // its delta is 15 - 10 = 5 in x.
    t.Update(std::vector<Contact>{b, aMoved});
    EXPECT_EQ(t.down()[0].fingerId, 1) << "touches keep the order they went down in";
    EXPECT_EQ(t.down()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(t.down()[0].deltaPosition, Vec2(5, 0));
    // Leaving a contact out of the list is what ends it: finger 1 drops out of down() at once but
    // stays in all(), behind the touches still held, for this one update.
    t.Update(std::vector<Contact>{b});
    ASSERT_EQ(t.down().size(), 1u);
    ASSERT_EQ(t.all().size(), 2u);
    EXPECT_EQ(t.all()[1].phase, TouchPhase::Ended);
    EXPECT_EQ(t.all()[1].fingerId, 1);
    t.Update(std::vector<Contact>{b});
    EXPECT_EQ(t.all().size(), 1u) << "an ended touch is reported once";
    // Finger 2 was still held here, so it is told as Canceled, not as Ended like a lifted finger.
    t.CancelAll();
    EXPECT_TRUE(t.down().empty());
    EXPECT_EQ(t.all()[0].phase, TouchPhase::Canceled);
}

TEST(InputModule, ScriptedTouchesFollowTheUnscaledClock) {
    Engine engine;
    InputModule::Options o;
    o.source = InputModule::Source::Script;
    o.width = 800;
    o.height = 600;
    o.script = InputScript::Parse("0.1 L\n0.2 LR\n0.3 -\n", "run.txt");
    auto& input = engine.AddModule<InputModule>(std::move(o));
    engine.time.timeScale = 0;  // a paused game still reads touches
    std::vector<int> counts;
    for (int i = 0; i < 20; ++i) {
        engine.Frame(1.0f / 50);
        counts.push_back(input.touchCount());
        // A bare L stands at the middle of the left half: 800 / 4 = 200 and 600 / 2 = 300.
        if (input.touchCount() == 1) {
            EXPECT_EQ(input.GetTouch(0).position, Vec2(200, 300));
        }
    }
    // Frames end at 0.02, 0.04, ...: the state of 0.1 s shows from the fifth frame on.
    const std::vector<int> expected = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0};
    // Likewise 0.2 s is reached by the tenth frame and 0.3 s by the fifteenth.
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(input.screenWidth(), 800);
}

// Window source driven by synthetic SDL events (no window: sizes come from the options).
class WindowInput : public ::testing::Test {
protected:
    // SDL's event queue is shared by the whole process, so anything an earlier test left there is
    // flushed before this one pushes its own events.
    WindowInput() {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ~WindowInput() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // The module belongs to `engine`, so the reference stays good for as long as the fixture does.
    InputModule& Make(std::string record = "") {
        InputModule::Options o;
        o.source = InputModule::Source::Window;
        o.width = 1000;
        o.height = 500;
        o.recordPath = std::move(record);
        return engine.AddModule<InputModule>(std::move(o));
    }
    // Only queues the event, which SDL copies; the module learns of it in the next engine.Frame.
    static void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }
    // SDL keeps the position of a motion and of a button event in different union members, so the
    // type decides which to fill. Both are in pixels.
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Here x and y are fractions of the window from 0 to 1, as SDL reports fingers, not pixels as
    // in Mouse.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    std::vector<Vec2> Positions(const InputModule& in) {
        std::vector<Vec2> p;
        for (const Touch& t : in.touches()) p.push_back(t.position);
        return p;
    }
    Engine engine;
};

TEST_F(WindowInput, KeysStandInForFingersOnEitherHalf) {
    InputModule& in = Make();
    struct Step {
        SDL_Keycode key;
        bool down;
        std::vector<Vec2> touches;
    };
    const Vec2 left(250, 250), right(750, 250);
    const Step steps[] = {
        {SDLK_LEFT, true, {left}},          {SDLK_LEFT, false, {}},
        {SDLK_d, true, {right}},            {SDLK_a, true, {right, left}},
        {SDLK_d, false, {left}},            {SDLK_a, false, {}},
        {SDLK_UP, true, {left, right}},     {SDLK_RIGHT, true, {left, right}},
        {SDLK_UP, false, {right}},          {SDLK_RIGHT, false, {}},
        {SDLK_SPACE, true, {left, right}},  {SDLK_SPACE, false, {}},
    };
    // Keys stay held from row to row. With Up down both halves are touched, so Right adds no third
    // touch, and letting go of Up leaves the right one, which Right still holds.
    for (const Step& s : steps) {
        Key(s.key, s.down);
        engine.Frame(1.0f / 60);
        EXPECT_EQ(Positions(in), s.touches) << SDL_GetKeyName(s.key) << (s.down ? " down" : " up");
    }
}

TEST_F(WindowInput, LeftMouseButtonIsOneTouchAtThePointer) {
    InputModule& in = Make();
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    engine.Frame(1.0f / 60);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).position, Vec2(100, 200));
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    Mouse(SDL_MOUSEMOTION, 140, 210);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(40, 10));
    Mouse(SDL_MOUSEBUTTONUP, 140, 210);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(in.touchCount(), 0);
    ASSERT_EQ(in.allTouches().size(), 1u);
    EXPECT_EQ(in.allTouches()[0].phase, TouchPhase::Ended);
    Mouse(SDL_MOUSEMOTION, 300, 300);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(in.touchCount(), 0) << "moving without the button is no touch";

    // A click shorter than a frame still shows as a touch for one frame.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(in.touchCount(), 1);
    // Nothing new was pushed: the release read in the frame before shows only now.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(WindowInput, FingersAreTouchesInPixels) {
    InputModule& in = Make();
    Finger(SDL_FINGERDOWN, 7, 0.1f, 0.5f);
    Finger(SDL_FINGERDOWN, 9, 0.9f, 0.5f);
    engine.Frame(1.0f / 60);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).position, Vec2(100, 250));
    // Only that the ids differ is checked; they need not be SDL's 7 and 9.
    EXPECT_NE(in.GetTouch(0).fingerId, in.GetTouch(1).fingerId);
    Finger(SDL_FINGERUP, 7, 0.1f, 0.5f);
    engine.Frame(1.0f / 60);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).position, Vec2(900, 250));
}

TEST_F(WindowInput, RecordingWritesAScriptThatReplaysTheSameTouches) {
    auto path = (std::filesystem::temp_directory_path() / "springline-record-test.txt").string();
    {
        InputModule& in = Make(path);
        // Frames of half a second give round times: a key pushed after the frame at 0.5 is read in
        // the one ending at 1.0. The frame ending at 1.5 changes nothing and gets no line.
        engine.Frame(0.5f);
        Key(SDLK_RIGHT, true);
        engine.Frame(0.5f);
        engine.Frame(0.5f);
        Key(SDLK_LEFT, true);
        engine.Frame(0.5f);
        Key(SDLK_RIGHT, false);
        Key(SDLK_LEFT, false);
        engine.Frame(0.5f);
        (void)in;
    }
    // The block above ends only the reference. The module is still alive here, so its lines must
    // reach the file while it runs, not when it is destroyed.
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    EXPECT_NE(text.find("0.500 -\n1.000 R 750,250\n2.000 LR 250,250 750,250\n2.500 -\n"), std::string::npos) << text;
    InputScript replay = InputScript::Parse(text, path);
    std::vector<Contact> c;
    // 1.7 lies between the lines at 1.000 and 2.000, so the R of the first still holds.
    replay.ContactsAt(1.7f, 1000, 500, c);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].position, Vec2(750, 250));
    std::filesystem::remove(path);
}

TEST_F(WindowInput, QuitIsReported) {
    InputModule& in = Make();
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(in.quitRequested());
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(in.quitRequested());
}

}  // namespace
