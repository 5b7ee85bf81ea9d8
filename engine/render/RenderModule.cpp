/*
 * Turns the registered cameras, renderers and overlays into frames on the display. OnRender
 * decides whether a frame is needed; RenderFrame then calls Draw, saves the screenshots that are
 * due, presents and waits out the frame cap. Draw fills the one shared draw list with the sorted
 * world, then the overlays, and submits it. After a scene load Prepare and the same Draw run once
 * without presenting. The registration lists hold plain pointers, so an object must be removed
 * before it is destroyed.
 */
#include "engine/render/RenderModule.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenOverlay.h"

namespace engine {

RenderModule::RenderModule(Display* display)
    : display_(display), prepareOnLoad_(display && !display->headless()), software_(display && display->rendererName() == "software") {
    renderers_.reserve(256);
    sorted_.reserve(256);
}

RenderModule::~RenderModule() = default;

int RenderModule::screenWidth() const { return display_ ? display_->width() : kDefaultWidth; }
int RenderModule::screenHeight() const { return display_ ? display_->height() : kDefaultHeight; }

void RenderModule::AddRenderer(Renderer& r) {
    if (std::find(renderers_.begin(), renderers_.end(), &r) != renderers_.end()) return;
    // The counter is shared with the overlays and only goes up, so a renderer that is removed and
    // added again gets a higher number and draws after its equals.
    r.registrationOrder_ = nextSeq_++;
    renderers_.push_back(&r);
}

void RenderModule::RemoveRenderer(Renderer& r) {
    auto it = std::find(renderers_.begin(), renderers_.end(), &r);
    if (it == renderers_.end()) return;
    // Order is restored by sorting each frame, so a swap-remove is enough.
    *it = renderers_.back();
    renderers_.pop_back();
}

void RenderModule::AddCamera(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void RenderModule::RemoveCamera(Camera& c) { std::erase(cameras_, &c); }

void RenderModule::AddOverlay(ScreenOverlay& o) {
    for (auto& [p, seq] : overlays_)
        if (p == &o) return;
    overlays_.emplace_back(&o, nextSeq_++);
}

void RenderModule::RemoveOverlay(ScreenOverlay& o) {
    std::erase_if(overlays_, [&](const auto& e) { return e.first == &o; });
}

Camera* RenderModule::activeCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_) {
        // Only a strict win replaces best, so cameras equal in depth and tag leave the earlier one
        // in place.
        if (!best || c->depth > best->depth ||
            (c->depth == best->depth && c->object().CompareTag("MainCamera") && !best->object().CompareTag("MainCamera")))
            best = c;
    }
    return best;
}

void RenderModule::SetGlobalColor(std::string_view name, const Color& c) {
    for (auto& [n, v] : globals_)
        if (n == name) {
            v = c;
            return;
        }
    globals_.emplace_back(std::string(name), c);
}

Color RenderModule::GetGlobalColor(std::string_view name, const Color& fallback) const {
    for (const auto& [n, v] : globals_)
        if (n == name) return v;
    return fallback;
}

bool RenderModule::HasGlobalColor(std::string_view name) const {
    for (const auto& [n, v] : globals_)
        if (n == name) return true;
    return false;
}

void RenderModule::ScreenshotAt(std::string path, float seconds) { shots_.push_back({std::move(path), seconds}); }

// The time lies far before any clock value, so the shot is due at the very next frame drawn.
void RenderModule::RequestScreenshot(std::string path) { shots_.push_back({std::move(path), -1e30f}); }

void RenderModule::OnSceneLoaded(Engine& engine) {
    if (!display_ || !prepareOnLoad_) return;
    preparing_ = true;
    Prepare(engine);  // first, so the draw below uploads atlas pages at their prepared size
    preparing_ = false;
    Draw(engine);     // drawn over by the first real frame
    list_.KeepRoom();
    display_->ReadyBakes(list_);
    // Served after the draw, then cleared so that no texture pointer is kept beyond this load.
    for (const ReadyRequest& r : ready_) display_->Ready(*r.texture, r.blend, r.variant);
    ready_.clear();
}

void RenderModule::ReadyTexture(const Texture& texture, BlendMode blend, uint8_t variant) {
    if (preparing_) ready_.push_back({&texture, blend, variant});
}

// Walks the object tree with an explicit stack instead of using renderers_, which holds only the
// renderers registered at the moment.
void RenderModule::Prepare(Engine& engine) {
    const CameraView view = View();
    list_.Begin(view.pixelWidth, view.pixelHeight);
    RenderContext ctx(list_, view, *this, textLayout_, fonts_, Color::Black(), scratch_);
    std::vector<Object*> open(engine.roots().begin(), engine.roots().end());
    while (!open.empty()) {
        Object* o = open.back();
        open.pop_back();
        for (const auto& c : o->components())
            if (auto* r = dynamic_cast<Renderer*>(c.get())) r->Prepare(ctx);
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
}

// Uses display_ unchecked; the public entry points that lead here return early when there is none.
CameraView RenderModule::View() const {
    const int w = display_->width(), h = display_->height();
    const Camera* cam = activeCamera();
    return cam ? cam->View(w, h) : CameraView::Make(Vec3(0, 0, -10), Quat(1, 0, 0, 0), 5, w, h);
}

void RenderModule::OnRender(Engine& engine) {
    if (!display_) return;
    if (mode_ == Mode::ScreenshotsOnly) {
        // The small tolerance absorbs float rounding in the clock: a shot at 12.5 is already due
        // at 12.49995. RenderFrame must use the same test, or a frame could be drawn without its
        // shot being taken.
        bool due = std::any_of(shots_.begin(), shots_.end(), [&](const Shot& s) { return s.at <= engine.time.unscaledTime + 1e-4f; });
        if (!due) return;
    }
    RenderFrame(engine);
}

bool RenderModule::RenderFrame(Engine& engine) {
    if (!display_) return false;
    Draw(engine);
    // Shots are read back before Present, since SDL does not promise to keep the back buffer after
    // it. The index stays put after an erase because the next shot has moved into that slot. A
    // shot that fails is dropped too, not tried again.
    for (size_t i = 0; i < shots_.size();) {
        if (shots_[i].at <= engine.time.unscaledTime + 1e-4f) {
            WriteShot(shots_[i].path);
            shots_.erase(shots_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    display_->Present();
    CapFrameRate(engine);
    return true;
}

void RenderModule::Draw(Engine&) {
    const int w = display_->width(), h = display_->height();
    Camera* cam = activeCamera();
    const Color background = cam ? cam->backgroundColor : Color::Black();
    display_->BeginFrame(background);
    list_.Begin(w, h);
    list_.SetPixelSnap(software_);
    stats_ = FrameStats{};
    const CameraView view = View();
    RenderContext ctx(list_, view, *this, textLayout_, fonts_, background, scratch_);
    // Without a camera the world is skipped, but the overlays below are still drawn.
    if (cam) {
        sorted_.clear();
        Vec2 bmin, bmax;
        for (Renderer* r : renderers_) {
            // A renderer whose WorldBounds returns false is never culled.
            if (r->WorldBounds(bmin, bmax) && !view.Overlaps(bmin, bmax)) {
                ++stats_.renderersCulled;
                continue;
            }
            float depth = view.WorldToScreen(r->transform().position()).z;
            sorted_.push_back({r->sortingOrder, depth, r->registrationOrder_, r});
        }
        // The sequence number settles full ties, so equal renderers keep their order from frame to
        // frame even though swap-removes shuffle renderers_. At the same sorting order, depth 12
        // draws before depth 5; a higher sorting order draws later whatever its depth.
        std::sort(sorted_.begin(), sorted_.end(), [](const SortEntry& a, const SortEntry& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;  // farther first
            return a.seq < b.seq;
        });
        for (const SortEntry& e : sorted_) e.renderer->Draw(ctx);
        stats_.renderersDrawn = static_cast<int>(sorted_.size());
    }
    // Sorting a copy leaves overlays_ alone, and an overlay added while drawing cannot disturb the
    // loop below.
    overlayOrder_.assign(overlays_.begin(), overlays_.end());
    std::sort(overlayOrder_.begin(), overlayOrder_.end(), [](const auto& a, const auto& b) {
        int oa = a.first->overlayOrder(), ob = b.first->overlayOrder();
        return oa != ob ? oa < ob : a.second < b.second;
    });
    list_.SetClip(nullptr);
    for (auto& [o, seq] : overlayOrder_) o->DrawOverlay(ctx);
    display_->Submit(list_);
    // Read after Submit, so that the counts include this frame's list.
    stats_.drawCalls = display_->stats().drawCalls;
    stats_.vertices = display_->stats().vertices;
}

bool RenderModule::ReadPixels(std::vector<uint32_t>& argb) { return display_ && display_->ReadPixels(argb); }

// The last error text stays set after a later success, so screenshotError() alone does not tell
// whether the newest shot worked.
void RenderModule::WriteShot(const std::string& path) {
    if (!display_->ReadPixels(pixels_)) {
        screenshotError_ = "cannot read the frame back for " + path;
        Log::Error("render: {}", screenshotError_);
        return;
    }
    std::string error;
    if (!PngWriter::Write(path, display_->width(), display_->height(), pixels_, &error)) {
        screenshotError_ = error;
        Log::Error("render: {}", error);
        return;
    }
    ++screenshotsWritten_;
    Log::Info("render: wrote screenshot {}", path);
}

void RenderModule::CapFrameRate(Engine& engine) {
    if (!frameCap_ || display_->headless() || engine.time.targetFrameRate <= 0) return;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t frame = freq / static_cast<uint64_t>(engine.time.targetFrameRate);
    uint64_t now = SDL_GetPerformanceCounter();
    // Zero means no frame has been timed yet, so the first one is not delayed.
    if (lastPresent_ != 0 && now - lastPresent_ < frame) {
        // Rounds down to whole milliseconds. At 1000000 ticks per second and 60 frames a frame is
        // 16666 ticks; with 10000 gone, the remaining 6666 become a 6 ms wait.
        uint64_t waitMs = (frame - (now - lastPresent_)) * 1000 / freq;
        if (waitMs > 0) SDL_Delay(static_cast<uint32_t>(waitMs));
        // Read again so that the next interval starts after the wait, not before it.
        now = SDL_GetPerformanceCounter();
    }
    lastPresent_ = now;
}

}  // namespace engine
