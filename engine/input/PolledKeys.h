#pragma once
// Keys and the mouse as the window holds them right now, polled: nothing is taken from the event queue
// the input module reads, so touches work as before. Tools inside the game (the level editor) read
// their shortcuts here. Without a window every key reads as up.

#include "engine/core/Math.h"

namespace engine {

/// Whether the key of that name ("Left", "Z", "Escape", "Return", "Left Ctrl"; SDL's key names) is down.
bool KeyHeld(const char* name);
/// The pointer in window pixels (top left 0, 0) and whether its left button is down.
Vec2 PointerPosition();
bool PointerHeld();

}  // namespace engine
