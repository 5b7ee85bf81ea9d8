#include "engine/input/InputModule.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kMouseId = 0;

// Where a finger stand-in sits: the middle of the left or right half's outer quarter, half way down.
Vec2 StandIn(bool right, int w, int h) {
    return Vec2(static_cast<float>(right ? w * 3 / 4 : w / 4), static_cast<float>(h / 2));
}
}  // namespace

InputModule::InputModule(Options options) : options_(std::move(options)), width_(options_.width), height_(options_.height) {
    contacts_.reserve(16);
    if (options_.source == Source::Window) {
        RefreshWindowSize();
        if (!options_.recordPath.empty()) {
            record_.open(options_.recordPath, std::ios::trunc);
            if (!record_) Log::Error("input: cannot write the recording {}", options_.recordPath);
            else record_ << "# touches recorded on a " << width_ << "x" << height_ << " screen\n";
        }
        // Controllers already plugged in arrive as "added" events, like those plugged in later.
        controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!controllersStarted_) Log::Warning("input: no gamepad support: {}", SDL_GetError());
    }
}

InputModule::~InputModule() {
    for (Pad& p : pads_)
        if (p.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputModule::KeyContacts(bool left, bool right, bool both, int w, int h, std::vector<Contact>& out) {
    // Where an input script's L and R sit, with the same ids, so keys make exactly the script's touches.
    if (left || both) out.push_back({1, StandIn(false, w, h), false});
    if (right || both) out.push_back({2, StandIn(true, w, h), false});
}

void InputModule::SetContacts(std::span<const Contact> contacts) { manual_.assign(contacts.begin(), contacts.end()); }

void InputModule::RefreshWindowSize() {
    SDL_Window* win = options_.windowId ? SDL_GetWindowFromID(options_.windowId) : nullptr;
    if (!win) return;
    int w = 0, h = 0;
    if (SDL_Renderer* r = SDL_GetRenderer(win); r && SDL_GetRendererOutputSize(r, &w, &h) == 0 && w > 0) {
    } else {
        SDL_GetWindowSize(win, &w, &h);
    }
    if (w > 0 && h > 0 && (w != width_ || h != height_)) {
        width_ = w;
        height_ = h;
        resized_ = true;
    }
}

void InputModule::OnFrameStart(Engine& engine) {
    resized_ = false;
    contacts_.clear();
    if (options_.source == Source::Window) {
        sx_ = sy_ = 1;
        if (SDL_Window* win = options_.windowId ? SDL_GetWindowFromID(options_.windowId) : nullptr) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(win, &ww, &wh);
            if (ww > 0 && wh > 0) {
                sx_ = static_cast<float>(width_) / ww;
                sy_ = static_cast<float>(height_) / wh;
            }
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleEvent(e);
    }
    std::copy(std::begin(pending_), std::end(pending_), std::begin(pressed_));
    std::fill(std::begin(pending_), std::end(pending_), 0);
    // SDL hides and shows a new window again while it sets up its renderer: a window that is back by
    // the next frame has not been left.
    focusLost_ = focusLostPending_ && !hasFocus_;
    focusLostPending_ = false;

    if (playback_) {
        // Only a real press counts, as the player's wish to leave; what it touched stays out of the game.
        pointerPressed_ = mousePressedThisPoll_ || std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.newThisPoll; });
        // The window source forgets a poll's presses at the end of its frame; without a window,
        // events fed by hand are forgotten here.
        if (options_.source != Source::Window) mousePressedThisPoll_ = false;
        contacts_ = playbackContacts_;
        for (Contact& c : contacts_) c.pointer = false;
    } else {
        pointerPressed_ = false;
        GatherContacts(engine);
    }
    tracker_.Update(contacts_);
    // A finger or the mouse going down hands the screen back to the pointer (the focus ring hides).
    for (const Touch& t : tracker_.down())
        if (t.pointer && t.phase == TouchPhase::Began) usingKeys_ = false;

    if (options_.source == Source::Window) {
        // Releases seen in this poll take effect next frame, so even a tap shorter than a frame counts.
        mouseUpPending_ = false;
        for (size_t i = 0; i < fingers_.size();) {
            if (fingers_[i].upPending) {
                fingers_.erase(fingers_.begin() + static_cast<long>(i));
                fingerIds_.erase(fingerIds_.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        for (Finger& f : fingers_) f.newThisPoll = false;
        mousePressedThisPoll_ = false;
        if (record_.is_open()) Record(engine);
    }
}

void InputModule::GatherContacts(Engine& engine) {
    switch (options_.source) {
        case Source::Window:
            // Mouse and fingers first (in the order they went down), then the stand-ins.
            if (mouseDown_ || mouseUpPending_) contacts_.push_back({kMouseId, mouse_});
            for (const Finger& f : fingers_) {
                auto at = static_cast<size_t>(&f - fingers_.data());
                contacts_.push_back({fingerIds_[at], f.position});
            }
            break;
        case Source::Script: {
            options_.script.ContactsAt(engine.time.unscaledTime, width_, height_, contacts_);
            // A touch where a key's stand-in sits (a script's L or R without a position, or one recorded
            // from a key) is that stand-in again, so a replay presses no control the live run did not.
            for (Contact& c : contacts_)
                if ((c.id == 1 || c.id == 2) && c.position == StandIn(c.id == 2, width_, height_)) c.pointer = false;
            break;
        }
        case Source::Manual: contacts_ = manual_; break;
    }
    bool left = keyLeft_ || keyA_, right = keyRight_ || keyD_, both = keyBoth_ || keySpace_;
    for (const Pad& p : pads_) {
        left = left || p.dpadLeft || p.stickX < -kStickDeadZone;
        right = right || p.dpadRight || p.stickX > kStickDeadZone;
        both = both || p.buttonA || p.trigger > kTriggerBoost;
    }
    KeyContacts(left, right, both, width_, height_, contacts_);
}

void InputModule::SetPlaybackContacts(std::span<const Contact> contacts) {
    playback_ = true;
    playbackContacts_.assign(contacts.begin(), contacts.end());
}

void InputModule::Record(Engine& engine) {
    std::string line = InputScript::FormatLine(engine.time.unscaledTime, tracker_.down(), width_);
    // Compare without the time: a new line only when the touches change.
    std::string state = line.substr(line.find(' '));
    if (state == lastRecorded_) return;
    lastRecorded_ = state;
    record_ << line << '\n';
    record_.flush();
}

void InputModule::ReleaseHeld() {
    // Keys and buttons released elsewhere never report back; let go of everything.
    keyLeft_ = keyRight_ = keyBoth_ = keyA_ = keyD_ = keySpace_ = false;
    mouseDown_ = false;
    for (Pad& p : pads_) {
        p.dpadLeft = p.dpadRight = p.buttonA = false;
        p.stickX = p.stickY = p.trigger = 0;
        p.navX = p.navY = 0;
    }
}

InputModule::Pad& InputModule::PadFor(int32_t instance) {
    for (Pad& p : pads_)
        if (p.instance == instance) return p;
    pads_.push_back(Pad{});
    pads_.back().instance = instance;
    return pads_.back();
}

void InputModule::PadButton(Pad& pad, uint8_t button, bool down) {
    usingKeys_ = true;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.dpadLeft = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.dpadRight = down; break;
        case SDL_CONTROLLER_BUTTON_A: pad.buttonA = down; break;
        default: break;
    }
    if (!down) return;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Press(InputAction::Up); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Press(InputAction::Down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Press(InputAction::Left); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Press(InputAction::Right); break;
        case SDL_CONTROLLER_BUTTON_A: Press(InputAction::Submit); break;
        case SDL_CONTROLLER_BUTTON_B: Press(InputAction::Cancel); break;
        case SDL_CONTROLLER_BUTTON_START: Press(InputAction::Pause); break;
        case SDL_CONTROLLER_BUTTON_BACK: Press(InputAction::Restart); break;
        case SDL_CONTROLLER_BUTTON_Y: Press(InputAction::Respawn); break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: Press(InputAction::PagePrevious); break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: Press(InputAction::PageNext); break;
        default: break;
    }
}

void InputModule::PadAxis(Pad& pad, uint8_t axis, int16_t raw) {
    const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    if (std::abs(v) > kStickDeadZone) usingKeys_ = true;
    // One navigation step per push past half way; the stick must come back inside the dead zone first.
    auto navigate = [&](int& held, InputAction negative, InputAction positive) {
        if (held == 0 && std::abs(v) > kStickNavigate) {
            held = v < 0 ? -1 : 1;
            Press(v < 0 ? negative : positive);
        } else if (std::abs(v) <= kStickDeadZone) {
            held = 0;
        }
    };
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            pad.stickX = v;
            navigate(pad.navX, InputAction::Left, InputAction::Right);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:  // SDL's y grows downwards
            pad.stickY = v;
            navigate(pad.navY, InputAction::Up, InputAction::Down);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pad.trigger = v; break;
        default: break;
    }
}

void InputModule::HandleEvent(const SDL_Event& e) {
    const float sx = sx_, sy = sy_;
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: RefreshWindowSize(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    ReleaseHeld();
                    hasFocus_ = false;
                    focusLostPending_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: hasFocus_ = true; break;
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const bool repeat = e.key.repeat != 0;
            if (down) usingKeys_ = true;
            if (down) {
                switch (e.key.keysym.sym) {
                    case SDLK_UP:
                    case SDLK_w: Press(InputAction::Up); break;
                    case SDLK_DOWN:
                    case SDLK_s: Press(InputAction::Down); break;
                    case SDLK_LEFT:
                    case SDLK_a: Press(InputAction::Left); break;
                    case SDLK_RIGHT:
                    case SDLK_d: Press(InputAction::Right); break;
                    default:
                        if (repeat) break;
                        switch (e.key.keysym.sym) {
                            case SDLK_RETURN:
                            case SDLK_KP_ENTER:
                            case SDLK_SPACE: Press(InputAction::Submit); break;
                            case SDLK_ESCAPE: Press(InputAction::Cancel); break;
                            case SDLK_p: Press(InputAction::Pause); break;
                            case SDLK_r: Press(InputAction::Restart); break;
                            case SDLK_BACKSPACE: Press(InputAction::Respawn); break;
                            case SDLK_PAGEUP: Press(InputAction::PagePrevious); break;
                            case SDLK_PAGEDOWN: Press(InputAction::PageNext); break;
                            default: break;
                        }
                }
            }
            if (down && repeat) break;
            switch (e.key.keysym.sym) {
                case SDLK_LEFT: keyLeft_ = down; break;
                case SDLK_a: keyA_ = down; break;
                case SDLK_RIGHT: keyRight_ = down; break;
                case SDLK_d: keyD_ = down; break;
                case SDLK_UP: keyBoth_ = down; break;
                case SDLK_SPACE: keySpace_ = down; break;
                case SDLK_F11:
                    if (down)
                        if (SDL_Window* win = options_.windowId ? SDL_GetWindowFromID(options_.windowId) : nullptr) {
                            bool full = (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN) != 0;
                            SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                        }
                    break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; the controller's events name its instance id.
            SDL_GameController* c = controllersStarted_ ? SDL_GameControllerOpen(e.cdevice.which) : nullptr;
            if (!c) break;
            const int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            Pad& p = PadFor(instance);
            if (p.controller) SDL_GameControllerClose(c);  // already open
            else p.controller = c;
            Log::Info("input: gamepad \"{}\" connected", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Whatever it held is let go with it.
            auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == e.cdevice.which; });
            if (it == pads_.end()) break;
            if (it->controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
            pads_.erase(it);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: PadButton(PadFor(e.cbutton.which), e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
        case SDL_CONTROLLERAXISMOTION: PadAxis(PadFor(e.caxis.which), e.caxis.axis, e.caxis.value); break;
        case SDL_MOUSEWHEEL: {
            const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            // Wheel up shows what is before, like a page up; sideways wheels turn pages too.
            const int pages = steps != 0 ? steps : -e.wheel.x;
            for (int i = 0; i < std::abs(pages); ++i) Press(pages > 0 ? InputAction::PagePrevious : InputAction::PageNext);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            mousePressedThisPoll_ = true;
            mouse_ = Vec2(e.button.x * sx, e.button.y * sy);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A press and release within one poll still shows as a touch for one frame.
            if (mouseDown_ && mousePressedThisPoll_) mouseUpPending_ = true;
            mouseDown_ = false;
            mouse_ = Vec2(e.button.x * sx, e.button.y * sy);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse_ = Vec2(e.motion.x * sx, e.motion.y * sy);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p(e.tfinger.x * width_, e.tfinger.y * height_);
            auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.tfinger.fingerId; });
            if (it == fingers_.end()) {
                if (e.type != SDL_FINGERDOWN) break;
                fingers_.push_back({e.tfinger.fingerId, p, true, false});
                fingerIds_.push_back(nextFingerId_++);
            } else if (e.type != SDL_FINGERUP) {
                it->position = p;
            } else if (it->newThisPoll) {
                it->position = p;
                it->upPending = true;
            } else {
                auto at = it - fingers_.begin();
                fingers_.erase(it);
                fingerIds_.erase(fingerIds_.begin() + at);
            }
            break;
        }
        default: break;
    }
}

}  // namespace engine
