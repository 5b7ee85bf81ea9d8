// Game controllers and the actions of keys and buttons, from SDL events handed to the input module
// (no device needed): the stick's dead zone, the trigger's boost, unplugging mid-hold, and presses
// that last one frame.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"

namespace {

using namespace engine;

class Pad : public ::testing::Test {
protected:
    Pad() : input(engine.AddModule<InputModule>(Options())) {}
    static InputModule::Options Options() {
        InputModule::Options o;
        o.width = 1000;
        o.height = 500;
        return o;
    }
    void Axis(SDL_GameControllerAxis a, int v, int32_t pad = 3) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = static_cast<Sint16>(v);
        input.HandleEvent(e);
    }
    void Button(SDL_GameControllerButton b, bool down, int32_t pad = 3) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(b);
        input.HandleEvent(e);
    }
    void Unplug(int32_t pad = 3) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERDEVICEREMOVED;
        e.cdevice.which = pad;
        input.HandleEvent(e);
    }
    // The touches of this frame as an input script state: "-", "L", "R" or "LR".
    std::string State() {
        engine.Frame(1.0f / 60);
        std::string s;
        for (const Touch& t : input.touches()) s += t.position.x < 500 ? "L" : "R";
        return s.empty() ? "-" : s;
    }
    Engine engine;
    InputModule& input;
};

TEST_F(Pad, TheStickTiltsPastItsDeadZoneAndTheTriggerOrABoosts) {
    struct Case {
        int stickX, trigger;
        bool a;
        const char* state;
    };
    const Case cases[] = {
        {0, 0, false, "-"},         {-9000, 0, false, "-"},   {9000, 0, false, "-"},  // inside the dead zone (0.3)
        {-12000, 0, false, "L"},    {32767, 0, false, "R"},   {-32768, 0, false, "L"},
        {0, 20000, false, "LR"},    {0, 15000, false, "-"},   {0, 0, true, "LR"},
        {-32768, 32767, false, "LR"},  // tilt and boost together: two touches, as two fingers
    };
    for (const Case& c : cases) {
        Axis(SDL_CONTROLLER_AXIS_LEFTX, c.stickX);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.trigger);
        Button(SDL_CONTROLLER_BUTTON_A, c.a);
        EXPECT_EQ(State(), c.state) << "stick " << c.stickX << " trigger " << c.trigger << " A " << c.a;
        for (const Touch& t : input.touches()) EXPECT_FALSE(t.pointer);
    }
}

TEST_F(Pad, UnpluggingOrLosingTheFocusLetsGoOfEverythingHeld) {
    for (int way = 0; way < 2; ++way) {
        Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
        Button(SDL_CONTROLLER_BUTTON_A, true);
        Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, 4);  // a second pad
        ASSERT_EQ(State(), "LR");
        if (way == 0) {
            Unplug(3);
            EXPECT_EQ(State(), "R") << "the other pad still holds its d-pad";
            Unplug(4);
        } else {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            input.HandleEvent(e);
        }
        EXPECT_EQ(State(), "-") << (way == 0 ? "unplugged" : "focus lost");
        EXPECT_EQ(input.focusLost(), way == 1);
        // A pad plugged in again starts from rest: a button-up it never sent leaves nothing behind.
        Button(SDL_CONTROLLER_BUTTON_B, true);
        EXPECT_EQ(State(), "-");
        Button(SDL_CONTROLLER_BUTTON_B, false);
        Unplug(3);
    }
}

TEST_F(Pad, AWindowHiddenAndShownAgainWithinAFrameIsNotLeft) {
    auto send = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        input.HandleEvent(e);
    };
    send(SDL_WINDOWEVENT_HIDDEN);
    send(SDL_WINDOWEVENT_SHOWN);
    State();
    EXPECT_FALSE(input.focusLost()) << "as SDL does while it opens a window";
    send(SDL_WINDOWEVENT_HIDDEN);
    State();
    EXPECT_TRUE(input.focusLost()) << "hidden until the next frame";
}

TEST_F(Pad, PressesLastOneFrameAndTheStickNavigatesOncePerPush) {
    auto pressed = [&](InputAction a) {
        engine.Frame(1.0f / 60);
        return input.WasPressed(a);
    };
    Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(pressed(InputAction::Pause), 1);
    EXPECT_EQ(pressed(InputAction::Pause), 0) << "held is not pressed again";
    Button(SDL_CONTROLLER_BUTTON_START, false);
    Button(SDL_CONTROLLER_BUTTON_BACK, true);
    Button(SDL_CONTROLLER_BUTTON_BACK, false);
    Button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(pressed(InputAction::Restart), 2) << "two presses within one frame both count";
    // The stick: past half way once, wobbling above the dead zone, back to rest, and again.
    for (int v : {20000, 12000, 25000}) Axis(SDL_CONTROLLER_AXIS_LEFTY, v);
    EXPECT_EQ(pressed(InputAction::Down), 1);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(pressed(InputAction::Up), 1);
}

TEST(Keys, RepeatsNavigateButNeverSubmitTwice) {
    Engine engine;
    InputModule& input = engine.AddModule<InputModule>(InputModule::Options{});
    auto key = [&](SDL_Keycode k, bool repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        input.HandleEvent(e);
    };
    key(SDLK_DOWN, false);
    key(SDLK_DOWN, true);
    key(SDLK_RETURN, false);
    key(SDLK_RETURN, true);
    key(SDLK_BACKSPACE, false);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(input.WasPressed(InputAction::Down), 2);
    EXPECT_EQ(input.WasPressed(InputAction::Submit), 1);
    EXPECT_EQ(input.WasPressed(InputAction::Respawn), 1);
    EXPECT_TRUE(input.usingKeys());
}

// A replayed key (a script's L or R where a stand-in sits, as a recording writes it) points at nothing,
// as it did live; a touch placed anywhere else is a pointer.
TEST(Keys, ReplayedStandInsStayStandIns) {
    Engine engine;
    InputModule::Options o;
    o.source = InputModule::Source::Script;
    o.width = 1000;
    o.height = 500;
    o.script = InputScript::Parse("0 L\n0.1 R 750,250\n0.2 L 100,100\n0.3 LR\n", "replay");
    InputModule& input = engine.AddModule<InputModule>(std::move(o));
    const std::vector<std::vector<bool>> expected = {{false}, {false}, {true}, {false, false}};
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60);  // half way through each line from here
    for (size_t step = 0; step < expected.size(); ++step) {
        if (step > 0)
            for (int i = 0; i < 6; ++i) engine.Frame(1.0f / 60);
        std::vector<bool> pointers;
        for (const Touch& t : input.touches()) pointers.push_back(t.pointer);
        EXPECT_EQ(pointers, expected[step]) << "line " << step;
    }
}

}  // namespace
