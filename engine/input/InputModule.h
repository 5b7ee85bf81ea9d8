#pragma once
// Touches, the game's one input, and the presses of keys and gamepad buttons that drive menus. Runs
// first in the frame (OnFrameStart).
//
// Sources of touches:
//   Window  pumps SDL events: finger events are touches, the left mouse button is one touch at the
//           pointer. It also reports quit, resizes, focus and minimising, and toggles fullscreen on F11.
//           With a record path it writes every change as an input script line.
//   Script  reads touches from an InputScript (headless runs; see InputScript.h for the format).
//   Manual  touches set by code with SetContacts (tests).
// Whatever the source, keys and gamepads stand in for fingers (below); HandleEvent feeds them events,
// from the window's queue or from a test, so a test drives every screen the way a player's keys would.
//
// Keys and gamepads as fingers (the same touch states an input script writes as L, R and LR):
//   Left/A, d-pad or left stick left:   one touch on the left half
//   Right/D, d-pad or left stick right: one touch on the right half
//   Up/Space, gamepad A or right trigger: two touches (boost)
// Holding a left and a right key together also makes two touches, as two fingers would. The stand-ins
// carry Touch::pointer == false, so UI controls never take them. A gamepad that is unplugged lets go of
// everything it held; so does losing the window's focus.
//
// Actions (WasPressed; key repeats count for the four directions only):
//   Up, Down, Left, Right  arrows, W/S/A/D, d-pad, left stick (past half way)
//   Submit                 Enter, keypad Enter, Space, gamepad A
//   Cancel                 Escape, gamepad B
//   Pause                  P, gamepad Start
//   Restart                R, gamepad Back
//   Respawn                Backspace, gamepad Y
//   PagePrevious/PageNext  Page Up/Page Down, gamepad shoulders, mouse wheel up/down
//
// Game code asks touchCount(), GetTouch(i), screenWidth(), screenHeight(), WasPressed(action).

#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/TouchTracker.h"

union SDL_Event;

namespace engine {

/// What a key or gamepad button asks for, whatever the device (see the header comment for bindings).
enum class InputAction : uint8_t { Up, Down, Left, Right, Submit, Cancel, Pause, Restart, Respawn, PagePrevious, PageNext, Count };

class InputModule : public Module {
public:
    /// Where touches come from (see the header comment).
    enum class Source { Window, Script, Manual };
    /// How the module reads input; pass to the constructor.
    struct Options {
        /// Which source feeds the touches.
        Source source = Source::Manual;
        /// Window to read sizes from (Display::windowId()); 0 uses width/height.
        uint32_t windowId = 0;
        /// Screen size in pixels when there is no window (headless runs, tests).
        int width = 1280;
        /// See width.
        int height = 720;
        /// Script source: the script to play.
        InputScript script;
        /// Window source: write an input script of the run here ("" records nothing).
        std::string recordPath;
    };

    /// Share of the stick's travel it must leave the middle by before it tilts.
    static constexpr float kStickDeadZone = 0.3f;
    /// Share of the travel past which the stick navigates menus (once per push).
    static constexpr float kStickNavigate = 0.5f;
    /// Share of the right trigger's travel past which it boosts.
    static constexpr float kTriggerBoost = 0.5f;

    /// Window source: opens the recording file when one is asked for and starts SDL's game
    /// controller support (controllers plugged in later are picked up as they come).
    explicit InputModule(Options options);
    ~InputModule() override;

    void OnFrameStart(Engine& engine) override;

    /// Takes one SDL event into account from the next frame on (keys, mouse, fingers, gamepads,
    /// window events). The window source calls it for every event it pumps; tests may call it directly.
    void HandleEvent(const SDL_Event& event);

    /// Touches down this frame.
    int touchCount() const { return static_cast<int>(tracker_.down().size()); }
    /// Touch `i` (0 <= i < touchCount()), oldest first.
    const Touch& GetTouch(int i) const { return tracker_.down()[static_cast<size_t>(i)]; }
    std::span<const Touch> touches() const { return tracker_.down(); }
    /// Touches down plus those released this frame (phase Ended/Canceled), for UI.
    std::span<const Touch> allTouches() const { return tracker_.all(); }
    /// Screen size in pixels.
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    /// Times the action was pressed since the previous frame (0 when it was not).
    int WasPressed(InputAction action) const { return pressed_[static_cast<size_t>(action)]; }
    /// True when the last input came from keys or a gamepad rather than a pointer (UI shows its focus
    /// ring then).
    bool usingKeys() const { return usingKeys_; }

    /// The window asked to close (window source).
    bool quitRequested() const { return quit_; }
    /// The screen size changed this frame.
    bool resized() const { return resized_; }
    /// The window lost the keyboard focus or was minimised or hidden since the previous frame.
    bool focusLost() const { return focusLost_; }
    /// True while the window has the focus and is shown (always true without a window).
    bool hasFocus() const { return hasFocus_; }
    /// Gamepads currently connected (or heard from).
    int gamepadCount() const { return static_cast<int>(pads_.size()); }

    /// Manual source: contacts held from the next frame on (ids are finger ids).
    void SetContacts(std::span<const Contact> contacts);
    /// Replaces the script (script source) from the next frame on.
    void SetScript(InputScript script) { options_.script = std::move(script); }

    /// Playback (a replay, whatever the source): from the next frame on the game's touches are these
    /// contacts alone, never pressing UI controls; the source's own touches and the key stand-ins are
    /// left out, while keys and gamepads still press actions (so a replay can be left). Called again
    /// before each frame with that frame's contacts.
    void SetPlaybackContacts(std::span<const Contact> contacts);
    /// Back to the source's own touches from the next frame on.
    void StopPlayback() { playback_ = false; }
    bool playingBack() const { return playback_; }
    /// During playback: a real finger or the mouse went down this frame (the player wants out).
    bool pointerPressed() const { return pointerPressed_; }

    /// Finger stand-ins on a screen of the given size: Left/A, Right/D, Up/Space as in the header comment.
    static void KeyContacts(bool left, bool right, bool both, int width, int height, std::vector<Contact>& out);

private:
    void RefreshWindowSize();
    void GatherContacts(Engine& engine);
    void Record(Engine& engine);
    void Press(InputAction action) { ++pending_[static_cast<size_t>(action)]; }
    void ReleaseHeld();
    struct Pad;
    Pad& PadFor(int32_t instance);
    void PadButton(Pad& pad, uint8_t button, bool down);
    void PadAxis(Pad& pad, uint8_t axis, int16_t value);

    Options options_;
    TouchTracker tracker_;
    std::vector<Contact> contacts_;
    std::vector<Contact> manual_;
    std::vector<Contact> playbackContacts_;
    bool playback_ = false;
    bool pointerPressed_ = false;
    int width_, height_;
    bool quit_ = false;
    bool resized_ = false;
    bool focusLost_ = false, focusLostPending_ = false;
    bool hasFocus_ = true;
    bool usingKeys_ = false;
    bool controllersStarted_ = false;
    static constexpr size_t kActions = static_cast<size_t>(InputAction::Count);
    int pending_[kActions] = {};
    int pressed_[kActions] = {};
    float sx_ = 1, sy_ = 1;  // window points to pixels (high-DPI)
    // Window state
    bool keyLeft_ = false, keyRight_ = false, keyBoth_ = false;
    bool keyA_ = false, keyD_ = false, keySpace_ = false;
    bool mouseDown_ = false, mouseUpPending_ = false, mousePressedThisPoll_ = false;
    Vec2 mouse_{0, 0};
    struct Pad {
        int32_t instance = -1;
        void* controller = nullptr;  // SDL_GameController, when this process opened it
        bool dpadLeft = false, dpadRight = false, buttonA = false;
        float stickX = 0, stickY = 0, trigger = 0;
        int navX = 0, navY = 0;  // stick direction last reported as an action, until it comes back
    };
    std::vector<Pad> pads_;
    struct Finger {
        int64_t id;
        Vec2 position;
        bool newThisPoll;  // went down in the current poll
        bool upPending;    // ... and already up again: keep it for this one frame
    };
    std::vector<Finger> fingers_;
    int nextFingerId_ = 100;
    std::vector<int> fingerIds_;
    std::ofstream record_;
    std::string lastRecorded_;
};

}  // namespace engine
