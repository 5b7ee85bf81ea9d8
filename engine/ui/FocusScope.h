#pragma once
// A screen or panel that keys and gamepads act in. The UI module gives the keyboard focus to the
// topmost open scope: the highest canvas that has one (canvas sortingOrder first), and in it the last
// in hierarchy order, which is drawn on top. A canvas is a scope of its own for the controls outside
// any FocusScope when it has such controls. The arrows and d-pad move the focus among the scope's
// controls (Button, Switch; those inside a scroll view scroll it into sight); Enter, Space or gamepad A
// presses the focused one; Cancel, Pause and Restart run this scope's bindings.
//
// Data: navigation (true; false for a screen whose arrow keys steer the game), firstSelected (path to
// the control focused when the scope opens; default: its first control), onCancel (Escape, gamepad B),
// onPause (P, gamepad Start), onRestart (R, gamepad Back): lists of bindings.

#include <vector>

#include "engine/data/Schema.h"

namespace engine {

class FocusScope : public Component {
public:
    /// Arrow keys and the d-pad move the focus (and a focus ring shows).
    bool navigation = true;
    /// Focused when the scope opens (the first control in hierarchy order when empty or unusable).
    Ref<Object> firstSelected;
    /// Run by Escape or gamepad B while this scope has the focus.
    std::vector<Binding> onCancel;
    /// Run by P or gamepad Start.
    std::vector<Binding> onPause;
    /// Run by R or gamepad Back.
    std::vector<Binding> onRestart;

    /// Describes the data fields above.
    static void Describe(Schema<FocusScope>& s);

    /// Runs a list of this scope's bindings; false when the list is empty.
    bool Run(const std::vector<Binding>& bindings);
};

}  // namespace engine
