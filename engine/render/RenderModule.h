#pragma once
// The render module: draws the frame in step 8 (OnRender). It keeps the enabled cameras, renderers and
// screen overlays (canvases), draws the world from the active camera, then the overlays on top, and
// presents. It works without a display too (tests of game code): then it only keeps registrations,
// global colours and a 1280x720 screen size for camera queries.
//
//     auto display = Display::OpenHeadless();                // or Display::OpenWindow({})
//     auto& render = engine.AddModule<RenderModule>(display.get());
//     render.ScreenshotAt("out.png", 12.5f);                 // first frame at or after 12.5 s

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontCache.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextLayout.h"

namespace engine {

class Camera;
class Display;
class Renderer;
class ScreenOverlay;

class RenderModule : public Module {
public:
    /// Screen size assumed without a display.
    static constexpr int kDefaultWidth = 1280;
    /// See kDefaultWidth.
    static constexpr int kDefaultHeight = 720;

    /// `display` may be nullptr (nothing is drawn); it must outlive the module.
    explicit RenderModule(Display* display = nullptr);
    ~RenderModule() override;

    Display* display() const { return display_; }
    /// Size of the screen in pixels (the display's, or 1280x720 without one).
    int screenWidth() const;
    /// See screenWidth().
    int screenHeight() const;

    // --- Registration (components call these from OnEnable/OnDisable) -------------------------------
    /// A renderer drawn from now on (adding twice is harmless).
    void AddRenderer(Renderer& r);
    /// Stops drawing a renderer (unknown ones are ignored).
    void RemoveRenderer(Renderer& r);
    /// A camera that may draw (see activeCamera).
    void AddCamera(Camera& c);
    /// Forgets a camera.
    void RemoveCamera(Camera& c);
    /// Something drawn in screen space after the world (canvases).
    void AddOverlay(ScreenOverlay& o);
    /// Forgets an overlay.
    void RemoveOverlay(ScreenOverlay& o);
    /// Renderers registered now.
    size_t rendererCount() const { return renderers_.size(); }

    /// The camera that draws: highest depth; ties go to the one tagged "MainCamera", then to the first
    /// enabled. nullptr when no camera is enabled.
    Camera* activeCamera() const;

    // --- Global shader colours ---------------------------------------------------------------------
    /// Sets a named colour that materials read (fog reads "CameraBGColor").
    void SetGlobalColor(std::string_view name, const Color& c);
    /// The named colour, or `fallback` when it was never set.
    Color GetGlobalColor(std::string_view name, const Color& fallback) const;
    /// True once the named colour has been set.
    bool HasGlobalColor(std::string_view name) const;

    // --- Frames and screenshots --------------------------------------------------------------------
    /// When frames are drawn.
    enum class Mode {
        EveryFrame,       ///< draw every frame (windows, benchmarks)
        ScreenshotsOnly,  ///< draw only frames that a screenshot needs (fast headless runs)
    };
    /// Changes when frames are drawn (EveryFrame by default).
    void SetMode(Mode mode) { mode_ = mode; }
    /// Writes a PNG of the first frame drawn when the unscaled clock has reached `seconds`.
    void ScreenshotAt(std::string path, float seconds);
    /// Writes a PNG of the next frame drawn.
    void RequestScreenshot(std::string path);
    /// Number of screenshots written so far, and the last failure message ("" if none).
    int screenshotsWritten() const { return screenshotsWritten_; }
    /// See screenshotsWritten().
    const std::string& screenshotError() const { return screenshotError_; }
    /// Draws the current state now (also what OnRender does); returns false without a display.
    bool RenderFrame(Engine& engine);
    /// The last frame's pixels (0xAARRGGBB, top row first), read back from the display.
    bool ReadPixels(std::vector<uint32_t>& argb);
    /// Caps window frames at the engine's target frame rate (on top of vsync). On by default.
    void SetFrameCap(bool on) { frameCap_ = on; }

    /// Work of the last frame drawn.
    struct FrameStats {
        /// Renderers drawn, and skipped because they were off screen.
        int renderersDrawn = 0;
        /// See renderersDrawn.
        int renderersCulled = 0;
        /// SDL draw calls and vertices submitted.
        int drawCalls = 0;
        /// See drawCalls.
        int vertices = 0;
    };
    /// See FrameStats.
    const FrameStats& lastFrameStats() const { return stats_; }

    /// Glyph atlases shared by every text.
    FontCache& fonts() { return fonts_; }
    /// Text layout scratch shared by every text.
    TextLayout& textLayout() { return textLayout_; }

    /// When asked to (see SetPrepareOnLoad), lets every renderer of the new scene prepare (inactive
    /// ones too: texts shown later have their glyphs ready) and draws the scene once without presenting
    /// it, so what a first draw makes (glyph atlases, textures, uploads) is made during the load, not in
    /// its first frame or mid-game.
    void OnSceneLoaded(Engine& engine) override;
    /// Whether a scene load ends with an unpresented draw (on by default in a window).
    void SetPrepareOnLoad(bool on) { prepareOnLoad_ = on; }
    /// For a renderer's Prepare: the device copy that drawing `texture` with `blend` and the software
    /// path's blit `variant` (DrawCommand bits) uses is made at the end of the load, so a way of drawing
    /// that the load's draw does not show (a notice popping in, a particle fading) uploads nothing
    /// mid-game. Ignored outside the prepare step.
    void ReadyTexture(const Texture& texture, BlendMode blend, uint8_t variant);

    /// Step 8: draws and presents (or only keeps count without a display).
    void OnRender(Engine& engine) override;

private:
    struct Shot {
        std::string path;
        float at;
    };
    struct SortEntry {
        int order;
        float depth;
        uint64_t seq;
        Renderer* renderer;
    };
    void Draw(Engine& engine);
    CameraView View() const;
    void Prepare(Engine& engine);
    void WriteShot(const std::string& path);
    void CapFrameRate(Engine& engine);

    Display* display_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<std::pair<ScreenOverlay*, uint64_t>> overlays_;
    std::vector<std::pair<ScreenOverlay*, uint64_t>> overlayOrder_;
    std::vector<SortEntry> sorted_;
    std::vector<std::pair<std::string, Color>> globals_;
    std::vector<Shot> shots_;
    struct ReadyRequest {
        const Texture* texture;
        BlendMode blend;
        uint8_t variant;
    };
    std::vector<ReadyRequest> ready_;
    bool preparing_ = false;
    std::vector<uint32_t> pixels_;
    DrawList list_;
    DrawScratch scratch_;
    FontCache fonts_;
    TextLayout textLayout_;
    FrameStats stats_;
    Mode mode_ = Mode::EveryFrame;
    uint64_t nextSeq_ = 1;
    int screenshotsWritten_ = 0;
    std::string screenshotError_;
    bool frameCap_ = true;
    bool prepareOnLoad_ = false;
    bool software_ = false;  // SDL's software renderer: snap rectangles to whole pixels
    uint64_t lastPresent_ = 0;
};

}  // namespace engine
