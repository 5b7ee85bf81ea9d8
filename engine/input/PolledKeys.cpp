/*
 * Answers each query straight from SDL's current keyboard and mouse state, giving "not held" or
 * the origin while the video subsystem is not initialised.
 */
#include "engine/input/PolledKeys.h"

#include <SDL.h>

namespace engine {

bool KeyHeld(const char* name) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    // A name SDL does not recognise ends up as SDL_SCANCODE_UNKNOWN, which the return below
    // rejects.
    const SDL_Scancode code = SDL_GetScancodeFromKey(SDL_GetKeyFromName(name));
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    return code != SDL_SCANCODE_UNKNOWN && code < count && state[code];
}

Vec2 PointerPosition() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return {0, 0};
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

bool PointerHeld() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

}  // namespace engine
