#pragma once
// Turns the set of contacts held down in each frame (from fingers, the mouse, keys or a script) into
// touches with phases, the way a touch screen reports them.

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Where a touch is in its life, as of this frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen, as game code sees it.
struct Touch {
    /// Stable while the finger stays down.
    int fingerId = 0;
    /// Pixels, origin at the top-left corner of the screen, y down.
    Vec2 position{0, 0};
    /// Movement since the previous frame, in pixels.
    Vec2 deltaPosition{0, 0};
    /// Began the frame it went down, Ended the frame after it was lifted.
    TouchPhase phase = TouchPhase::Began;
    /// False for the stand-ins of keys and gamepads: they tilt and boost but point at nothing, so UI
    /// controls never take them.
    bool pointer = true;
};

/// One point held down this frame.
struct Contact {
    /// Identifies the same contact from frame to frame (becomes Touch::fingerId).
    int id = 0;
    Vec2 position{0, 0};
    /// See Touch::pointer.
    bool pointer = true;
};

/// Keeps the touches from one frame to the next.
class TouchTracker {
public:
    /// Room for the fingers of a hand or two and the keys' stand-ins, so a ride's first touches take
    /// nothing from the heap.
    TouchTracker();
    /// Advances one frame: contacts new since the last frame begin, known ones move or stay, missing
    /// ones end (reported once, in this frame's allTouches only).
    void Update(std::span<const Contact> contacts);
    /// Ends every touch now (focus lost, scene of input replaced).
    void CancelAll();

    /// Touches that are down this frame, oldest first.
    std::span<const Touch> down() const { return down_; }
    /// Touches down plus those that ended this frame (what UI needs for releases).
    std::span<const Touch> all() const { return all_; }

private:
    std::vector<Touch> down_;
    std::vector<Touch> all_;
    std::vector<Touch> next_;
};

}  // namespace engine
