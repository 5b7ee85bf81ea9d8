// Every screen driven without a pointer, by keyboard events and by injected game controller events as
// SDL delivers them: the level select, a proof played through the finger stand-ins, restart, pause,
// leaving to the menu and the sound switch; pausing when the window loses the focus; and Backspace for
// a rider that lies flat.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Switch.h"
#include "engine/ui/UiModule.h"
#include "game/core/CurrentRun.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/UiActions.h"
#include "tests/support/LevelRun.h"

namespace {

using engine::InputAction;
using game::GameDataTarvo;

/// What a player presses for each action on either device.
struct Control {
    InputAction action;
    SDL_Keycode key;
    SDL_GameControllerButton button;
};
const Control kControls[] = {
    {InputAction::Up, SDLK_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {InputAction::Down, SDLK_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {InputAction::Left, SDLK_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {InputAction::Right, SDLK_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {InputAction::Submit, SDLK_RETURN, SDL_CONTROLLER_BUTTON_A},
    {InputAction::Cancel, SDLK_ESCAPE, SDL_CONTROLLER_BUTTON_B},
    {InputAction::Pause, SDLK_p, SDL_CONTROLLER_BUTTON_START},
    {InputAction::Restart, SDLK_r, SDL_CONTROLLER_BUTTON_BACK},
    {InputAction::Respawn, SDLK_BACKSPACE, SDL_CONTROLLER_BUTTON_Y},
};
const Control& ControlFor(InputAction a) {
    for (const Control& c : kControls)
        if (c.action == a) return c;
    ADD_FAILURE() << "no control for action " << static_cast<int>(a);
    return kControls[0];
}

/// A player's hands on one device: presses of actions and the tilt/boost held.
class Hands {
public:
    explicit Hands(engine::InputModule& input) : input_(input) {}
    virtual ~Hands() = default;
    virtual const char* name() const = 0;
    /// One press and release of the device's control for `action`.
    virtual void Press(InputAction action) = 0;
    /// Holds what makes the stand-in touches of an input script state.
    virtual void Hold(bool left, bool right) = 0;

protected:
    void Send(const SDL_Event& e) { input_.HandleEvent(e); }
    engine::InputModule& input_;
};

class Keyboard : public Hands {
public:
    using Hands::Hands;
    const char* name() const override { return "keyboard"; }
    void Press(InputAction action) override {
        const SDL_Keycode key = ControlFor(action).key;
        Key(key, true);
        Key(key, false);
    }
    void Hold(bool left, bool right) override {
        if (left != left_) Key(SDLK_LEFT, left);
        if (right != right_) Key(SDLK_RIGHT, right);
        left_ = left;
        right_ = right;
    }

private:
    void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        Send(e);
    }
    bool left_ = false, right_ = false;
};

class Gamepad : public Hands {
public:
    static constexpr int32_t kInstance = 7;
    explicit Gamepad(engine::InputModule& input) : Hands(input) { Plug(SDL_CONTROLLERDEVICEADDED); }
    const char* name() const override { return "gamepad"; }
    void Plug(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.cdevice.which = type == SDL_CONTROLLERDEVICEADDED ? 0 : kInstance;
        Send(e);
    }
    void Press(InputAction action) override {
        const SDL_GameControllerButton button = ControlFor(action).button;
        Button(button, true);
        Button(button, false);
    }
    // The stick tilts, the right trigger boosts (both halves), as a player holds a pad.
    void Hold(bool left, bool right) override {
        const bool both = left && right;
        Axis(SDL_CONTROLLER_AXIS_LEFTX, both || (!left && !right) ? 0 : left ? -32000 : 32000);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, both ? 32000 : 0);
    }
    void Axis(SDL_GameControllerAxis axis, int16_t value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = kInstance;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = value;
        Send(e);
    }

private:
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = kInstance;
        e.cbutton.button = static_cast<Uint8>(b);
        Send(e);
    }
};

class NoPointer : public ::testing::TestWithParam<bool> {
protected:
    NoPointer() {
        if (GetParam()) hands = std::make_unique<Gamepad>(run.input());
        else hands = std::make_unique<Keyboard>(run.input());
    }

    engine::UiModule& ui() { return run.world.runtime().ui(); }
    engine::Object* Focused() { return ui().focused() ? &ui().focused()->object() : nullptr; }
    /// Presses and lets a few frames pass (screens pop in, scene loads happen at the end of a frame).
    void Press(InputAction a, int frames = 3) {
        hands->Press(a);
        run.world.Frames(frames);
    }
    /// Walks the focus to `target` with the arrows alone, one press at a time towards it.
    void NavigateTo(engine::Object* target) {
        ASSERT_NE(target, nullptr);
        for (int i = 0; i < 30 && Focused() != target; ++i) {
            ASSERT_NE(Focused(), nullptr) << "nothing has the focus";
            engine::Vec2 a0, a1, b0, b1;
            Focused()->Get<engine::RectTransform>()->ScreenRect(a0, a1);
            target->Get<engine::RectTransform>()->ScreenRect(b0, b1);
            const engine::Vec2 d = (b0 + b1 - a0 - a1) * 0.5f;
            Press(std::abs(d.x) > std::abs(d.y) ? (d.x > 0 ? InputAction::Right : InputAction::Left)
                                                : (d.y > 0 ? InputAction::Down : InputAction::Up),
                  2);
        }
        ASSERT_EQ(Focused(), target) << "the arrows never reach " << target->Path() << "; the focus is on "
                                     << (Focused() ? Focused()->Path() : "nothing");
    }
    /// Plays a level's proof through the device from now on until the finish screen opens: each state's
    /// L and R are held as keys or stick and trigger; a tap on a control (a state with positions) is
    /// Submit on the focused control when the finger would lift.
    bool PlayProof(const std::string& level) {
        const engine::InputScript proof = test::LevelRun::Proof(level, run.world.engine().time.unscaledTime);
        const engine::InputScript::Entry* last = nullptr;
        // Sets what the script would show in the next frame, whose clock is read before its input.
        auto hold = [&] {
            const float next = run.world.engine().time.unscaledTime + test::LevelRun::kDt;
            const engine::InputScript::Entry* at = nullptr;
            for (const auto& e : proof.entries())
                if (e.time <= next + 1e-4f) at = &e;
            if (at == last) return;
            if (last && last->positions > 0) hands->Press(InputAction::Submit);
            const bool tap = at && at->positions > 0;
            hands->Hold(at && at->left && !tap, at && at->right && !tap);
            last = at;
        };
        hold();
        return run.RunUntil(
            [&] {
                hold();
                return run.world.engine().FindComponent<game::FinishCanvas>() != nullptr;
            },
            120);
    }

    test::LevelRun run;
    std::unique_ptr<Hands> hands;
};

TEST_P(NoPointer, ChooseALevelPlayItRestartPauseLeaveAndSwitchTheSound) {
    SCOPED_TRACE(hands->name());
    run.world.Load("MainMenu");
    run.Run(0.3f);  // a screen that has just opened takes no Submit yet
    // The menu starts on the next level to play; the focus ring shows once keys are used.
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused()->Path(), "MenuCanvas/LevelSelect/Content/Page1/Level1");
    EXPECT_FALSE(ui().focusVisible());
    Press(InputAction::Pause);  // means nothing in the menu
    EXPECT_TRUE(ui().focusVisible());
    EXPECT_EQ(Focused()->Path(), "MenuCanvas/LevelSelect/Content/Page1/Level1");
    // A proof counts from its scene's load: stop right after it.
    hands->Press(InputAction::Submit);
    for (int i = 0; i < 3 && run.scene() == "MainMenu"; ++i) run.world.Frames(1);
    ASSERT_EQ(run.scene(), "Level1");

    ASSERT_TRUE(PlayProof("Level1")) << "the proof played by " << hands->name() << " did not reach the finish; the rider is at x = "
                                     << run.riderX();
    EXPECT_EQ(GameDataTarvo::LevelsFinished(), 1);
    hands->Hold(false, false);
    run.Run(1);

    // Restart at once: the same level from its start, no menu in between.
    Press(InputAction::Restart);
    ASSERT_EQ(run.scene(), "Level1");
    run.Run(3);
    ASSERT_NE(run.level(), nullptr);
    EXPECT_EQ(run.world.engine().FindComponent<game::FinishCanvas>(), nullptr);
    EXPECT_NEAR(run.level()->CurrentTime, 3.0f, 0.1f) << "a fresh clock; and a player who has finished a level is not stopped by the tutorial";

    // Pause, then walk the pause menu down to MAIN MENU.
    Press(InputAction::Cancel);
    EXPECT_EQ(run.timeScale(), 0.0f);
    ASSERT_NE(run.Find("LevelUi/PauseMenu"), nullptr);
    EXPECT_EQ(Focused(), run.Find("LevelUi/PauseMenu/Panel/ResumeButton"));
    NavigateTo(run.Find("LevelUi/PauseMenu/Panel/ExitButton"));
    run.Run(0.3f);
    Press(InputAction::Submit);
    ASSERT_EQ(run.scene(), "MainMenu");
    EXPECT_EQ(run.timeScale(), 1.0f);
    run.Run(0.3f);
    EXPECT_EQ(Focused(), run.Find("MenuCanvas/LevelSelect/Content/Page1/Level2")) << "the next level to play";

    // Settings: the sound switch flips (the menu's SfxSwitch applies and saves it); Cancel closes the panel.
    NavigateTo(run.Find("MenuCanvas/TopBar/Settings"));
    Press(InputAction::Submit);
    ASSERT_NE(run.Find("MenuCanvas/SettingsPanel"), nullptr);
    run.Run(0.3f);
    engine::Object* sound = run.Find("MenuCanvas/SettingsPanel/SoundSwitch");
    EXPECT_EQ(Focused(), sound);
    const bool was = sound->Get<engine::Switch>()->isOn;
    Press(InputAction::Submit);
    EXPECT_EQ(sound->Get<engine::Switch>()->isOn, !was);
    Press(InputAction::Cancel);
    EXPECT_EQ(run.Find("MenuCanvas/SettingsPanel"), nullptr);
    EXPECT_NE(Focused(), nullptr) << "back in the menu's own scope";
}

TEST_P(NoPointer, FinishScreenRestartsOnSubmitAndLeavesOnCancel) {
    SCOPED_TRACE(hands->name());
    const InputAction leave[] = {InputAction::Submit, InputAction::Cancel};
    const char* scene[] = {"Level2", "MainMenu"};
    for (int i = 0; i < 2; ++i) {
        run.world.Load("Level2");
        ASSERT_TRUE(PlayProof("Level2"));
        hands->Hold(false, false);
        run.Run(0.5f);
        auto* finish = run.world.engine().FindComponent<game::FinishCanvas>();
        EXPECT_EQ(Focused(), finish->object().FindChild("Panel/RestartButton"));
        Press(leave[i]);
        EXPECT_EQ(run.scene(), scene[i]);
        EXPECT_EQ(run.world.engine().FindComponent<game::FinishCanvas>(), nullptr);
    }
}

TEST_P(NoPointer, TheEndlessRunPausesAndLeavesLikeALevel) {
    SCOPED_TRACE(hands->name());
    GameDataTarvo::SetLevelsFinished(GameDataTarvo::RequiredLevelsFinishedForEndless);
    run.world.Load("EndlessMode");
    run.Run(1);
    Press(InputAction::Pause);
    EXPECT_EQ(run.timeScale(), 0.0f);
    ASSERT_NE(run.Find("UiActions/PauseMenu"), nullptr);
    EXPECT_EQ(run.Find("GameCanvasEndless"), nullptr);
    Press(InputAction::Pause);
    EXPECT_EQ(run.timeScale(), 1.0f);
    EXPECT_NE(run.Find("GameCanvasEndless"), nullptr);
    Press(InputAction::Cancel);
    NavigateTo(run.Find("UiActions/PauseMenu/Panel/ExitButton"));
    run.Run(0.3f);
    Press(InputAction::Submit);
    EXPECT_EQ(run.scene(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(Devices, NoPointer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gamepad" : "Keyboard"; });

// Losing the focus or being minimised pauses play; getting the focus back does not resume it.
TEST(FocusLoss, PausesARunningLevelOrEndlessRunAndOnlyThePlayerResumes) {
    const std::pair<const char*, const char*> scenes[] = {{"Level2", "LevelUi/PauseMenu"}, {"EndlessMode", "UiActions/PauseMenu"}};
    const Uint8 lost[] = {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED};
    const Uint8 back[] = {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED};
    for (auto [scene, pauseMenu] : scenes)
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << scene << " event " << int(lost[k]));
            test::LevelRun run;
            GameDataTarvo::SetLevelsFinished(GameDataTarvo::RequiredLevelsFinishedForEndless);
            Keyboard keys(run.input());
            run.world.Load(scene);
            run.Run(1);
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = lost[k];
            run.input().HandleEvent(e);
            run.world.Frames(1);
            EXPECT_EQ(run.timeScale(), 0.0f);
            EXPECT_NE(run.Find(pauseMenu), nullptr);
            EXPECT_FALSE(run.input().hasFocus());
            EXPECT_TRUE(run.world.runtime().audio().quiet());
            const float x = run.riderX();
            e.window.event = back[k];
            run.input().HandleEvent(e);
            run.Run(3);
            EXPECT_TRUE(run.input().hasFocus());
            EXPECT_EQ(run.timeScale(), 0.0f) << "nothing but the player resumes";
            EXPECT_EQ(run.riderX(), x);
            keys.Press(InputAction::Cancel);
            run.world.Frames(1);
            EXPECT_EQ(run.timeScale(), 1.0f);
            EXPECT_EQ(run.Find(pauseMenu), nullptr);
            EXPECT_FALSE(run.world.runtime().audio().quiet());
        }
}

// A rider lying flat on the ground, alive, with no way on: Backspace gives up as a death would and
// brings it back upright at its last checkpoint; while paused it does nothing.
TEST(StuckRider, BackspaceReturnsItToItsCheckpoint) {
    test::LevelRun run;
    GameDataTarvo::SetLevelsFinished(1);  // no tutorial in the way
    Keyboard keys(run.input());
    run.world.Load("Level1");
    run.Run(1);
    game::PogoController* pogo = game::PogoSpawner::Instance->SelectedPogoController.Get();
    ASSERT_NE(pogo, nullptr);
    const engine::Vec3 checkpoint = pogo->lastCheckpoint->respawnPoint->transform().position();
    // Flat on its side some way on, at rest.
    pogo->transform().SetPosition({20, 0.6f, 0});
    pogo->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), engine::Vec3(0, 0, 1)));
    pogo->rb->velocity = engine::Vec2(0);
    pogo->rb->angularVelocity = 0;
    run.Run(1);
    ASSERT_FALSE(pogo->isDead);

    run.world.engine().FindComponent<game::UiActions>()->Pause();
    keys.Press(InputAction::Respawn);
    run.Run(0.2f);
    EXPECT_FALSE(pogo->isDead) << "nothing happens while paused";
    run.world.engine().FindComponent<game::UiActions>()->Unpause();

    keys.Press(InputAction::Respawn);
    run.world.Frames(1);
    EXPECT_TRUE(pogo->isDead);
    run.Run(2.6f);
    EXPECT_FALSE(pogo->isDead);
    const engine::Vec3 at = pogo->transform().position();
    EXPECT_LT(std::abs(at.x - checkpoint.x), 1.0f);
    EXPECT_LT(std::abs(at.y - checkpoint.y), 1.5f);
    EXPECT_LT(std::abs(glm::eulerAngles(pogo->transform().rotation()).z), 0.2f) << "upright again";

    // Past the finish line the run is over: giving up no longer breaks the rider.
    game::CurrentRun::Instance->RunFinished();
    keys.Press(InputAction::Respawn);
    run.Run(0.2f);
    EXPECT_FALSE(pogo->isDead) << "no death after the finish";
}

}  // namespace
