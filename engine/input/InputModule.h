#pragma once
// Touches, the game's one input. Runs first in the frame (OnFrameStart).
//
// Sources:
//   Window  pumps SDL events: finger events are touches, the left mouse button is one touch at the
//           pointer, and keys stand in for fingers (Left/A: a touch on the left half, Right/D: on the
//           right half, Up/Space: two touches). It also reports quit, resizes, and toggles fullscreen on
//           F11. With a record path it writes every change as an input script line.
//   Script  reads touches from an InputScript (headless runs; see InputScript.h for the format).
//   Manual  touches set by code with SetContacts (tests).
//
//     engine.AddModule<InputModule>(InputModule::Options{.source = InputModule::Source::Window,
//                                                        .windowId = display->windowId()});
//
// Game code asks touchCount(), GetTouch(i), screenWidth(), screenHeight().

#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/TouchTracker.h"

namespace engine {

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

    /// Window source: opens the recording file when one is asked for.
    explicit InputModule(Options options);
    ~InputModule() override;

    void OnFrameStart(Engine& engine) override;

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

    /// The window asked to close (window source).
    bool quitRequested() const { return quit_; }
    /// The screen size changed this frame.
    bool resized() const { return resized_; }

    /// Manual source: contacts held from the next frame on (ids are finger ids).
    void SetContacts(std::span<const Contact> contacts);
    /// Replaces the script (script source) from the next frame on.
    void SetScript(InputScript script) { options_.script = std::move(script); }

    /// Key stand-ins on a screen of the given size: Left/A, Right/D, Up/Space as in the header comment.
    static void KeyContacts(bool left, bool right, bool both, int width, int height, std::vector<Contact>& out);

private:
    void PumpEvents(Engine& engine);
    void RefreshWindowSize();
    void Record(Engine& engine);

    Options options_;
    TouchTracker tracker_;
    std::vector<Contact> contacts_;
    std::vector<Contact> manual_;
    int width_, height_;
    bool quit_ = false;
    bool resized_ = false;
    // Window state
    bool keyLeft_ = false, keyRight_ = false, keyBoth_ = false;
    bool keyA_ = false, keyD_ = false, keySpace_ = false;
    bool mouseDown_ = false, mouseUpPending_ = false, mousePressedThisPoll_ = false;
    Vec2 mouse_{0, 0};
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
