#pragma once
// A UI control that reacts to touches (Button, Switch, ScrollView). The UI module finds the topmost
// graphic under a touch and sends the press to the nearest PointerTarget on its object or above it;
// a touch that moves farther than the drag threshold becomes a drag of the nearest target that wants
// drags (a scroll view), and the press is cancelled. Controls that take the keyboard focus (UiModule,
// FocusScope) say so with Focusable and act on OnSubmit.

#include "engine/core/Math.h"

namespace engine {

/// One touch event as a UI control receives it.
struct PointerEvent {
    /// The touch (InputModule Touch::fingerId).
    int fingerId = 0;
    /// Screen pixels (y down).
    Vec2 position{0, 0};
    /// Movement since the last event, in screen pixels.
    Vec2 delta{0, 0};
    /// Where the touch went down.
    Vec2 pressPosition{0, 0};
    /// For releases: whether the touch is still over the pressed control.
    bool inside = false;
    /// Screen pixels per canvas unit of the control's canvas.
    float canvasScale = 1;
};

class PointerTarget {
public:
    /// Controls are components; the UI module holds them by Ref.
    virtual ~PointerTarget() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    /// The touch was released (event.inside tells where).
    virtual void OnPointerUp(const PointerEvent&) {}
    /// The press turned into a drag of another control, or the touch was cancelled.
    virtual void OnPointerCancel() {}
    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    /// Keys and gamepads: whether the focus may rest on this control now.
    virtual bool Focusable() const { return false; }
    /// Enter, Space or gamepad A on the focused control.
    virtual void OnSubmit() {}
};

}  // namespace engine
