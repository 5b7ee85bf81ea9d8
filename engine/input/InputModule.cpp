#include "engine/input/InputModule.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kMouseId = 0;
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
    }
}

InputModule::~InputModule() = default;

void InputModule::KeyContacts(bool left, bool right, bool both, int w, int h, std::vector<Contact>& out) {
    if (left || both) out.push_back({1, Vec2(static_cast<float>(w / 4), static_cast<float>(h / 2))});
    if (right || both) out.push_back({2, Vec2(static_cast<float>(w * 3 / 4), static_cast<float>(h / 2))});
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
    switch (options_.source) {
        case Source::Window: {
            PumpEvents(engine);
            // Mouse and fingers first (in the order they went down), then the key stand-ins.
            if (mouseDown_ || mouseUpPending_) contacts_.push_back({kMouseId, mouse_});
            for (const Finger& f : fingers_) {
                auto at = static_cast<size_t>(&f - fingers_.data());
                contacts_.push_back({fingerIds_[at], f.position});
            }
            KeyContacts(keyLeft_ || keyA_, keyRight_ || keyD_, keyBoth_ || keySpace_, width_, height_, contacts_);
            tracker_.Update(contacts_);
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
            if (record_.is_open()) Record(engine);
            break;
        }
        case Source::Script:
            options_.script.ContactsAt(engine.time.unscaledTime, width_, height_, contacts_);
            tracker_.Update(contacts_);
            break;
        case Source::Manual: tracker_.Update(manual_); break;
    }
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

void InputModule::PumpEvents(Engine&) {
    SDL_Event e;
    float sx = 1, sy = 1;  // window points to pixels (high-DPI)
    if (SDL_Window* win = options_.windowId ? SDL_GetWindowFromID(options_.windowId) : nullptr) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(width_) / ww;
            sy = static_cast<float>(height_) / wh;
        }
    }
    mousePressedThisPoll_ = false;
    for (Finger& f : fingers_) f.newThisPoll = false;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) RefreshWindowSize();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys and buttons released elsewhere never report back; let go of everything.
                    keyLeft_ = keyRight_ = keyBoth_ = keyA_ = keyD_ = keySpace_ = false;
                    mouseDown_ = false;
                }
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                if (down && e.key.repeat) break;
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
}

}  // namespace engine
