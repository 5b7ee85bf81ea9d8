#pragma once
// Where frames go: a window (hardware renderer, vsync, resizable, high-DPI aware) or a headless
// software surface that needs no display server at all. The render module draws through it; the app
// only opens one and hands it over:
//
//     auto display = Display::OpenHeadless(1280, 720);          // or Display::OpenWindow({})
//     auto& render = engine.AddModule<RenderModule>(display.get());
//
// On SDL's software renderer (headless pictures) textures are sampled nearest, plain rectangles are
// filled directly, and a tinted or stretched rectangle that stays the same for half a second is drawn
// from a copy made at its size and colour: the software blitter tints about ten times slower than it
// copies. Pictures match the ordinary path within a few colour levels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

class DrawList;
class Texture;

class Display {
public:
    /// What draws a window: SDL's renderer through the GPU, or the game's tuned software path into the
    /// window's surface. Auto takes the software path where the only OpenGL is a software rasteriser
    /// (no GPU device, or Mesa's llvmpipe, softpipe or swrast): it draws the game faster than they do,
    /// and without their tens of megabytes of code and heap.
    enum class Renderer { Auto, Software, Accelerated };
    /// What OpenWindow opens.
    struct WindowOptions {
        /// Window title.
        std::string title = "Springline";
        /// Window size in screen points (the pixel size may be larger on high-DPI screens).
        int width = 1280;
        /// See width.
        int height = 720;
        /// Wait for the display's refresh when presenting.
        bool vsync = true;
        /// Start in desktop fullscreen.
        bool fullscreen = false;
        /// See Renderer.
        Renderer renderer = Renderer::Auto;
    };
    /// Opens a window with the renderer asked for (an accelerated one falls back to software). Throws
    /// std::runtime_error with SDL's message when no window can be made.
    static std::unique_ptr<Display> OpenWindow(const WindowOptions& options);
    /// True for the OpenGL renderer strings of software rasterisers (llvmpipe, softpipe, swrast).
    static bool IsSoftwareRasteriser(std::string glRenderer);
    /// A software renderer drawing into memory; works without any video driver.
    static std::unique_ptr<Display> OpenHeadless(int width = 1280, int height = 720);
    /// Closes the window (or frees the surface) and every texture made for it.
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    /// True for the software surface made by OpenHeadless.
    bool headless() const;
    /// Drawable size in pixels (refreshed by BeginFrame after a resize).
    int width() const;
    /// See width.
    int height() const;
    /// SDL's id of the window (0 when headless), so the input side can find the same window.
    uint32_t windowId() const;
    /// Switches between windowed and desktop fullscreen (no effect headless).
    void ToggleFullscreen();
    /// True while the window is fullscreen (however it got there: F11 switches it too).
    bool fullscreen() const;
    /// The window's size in screen points when it is not full screen; false headless or full screen.
    bool windowedSize(int& width, int& height) const;
    /// Name of the SDL render driver in use ("software", "opengl", ...).
    std::string rendererName() const;

    // --- One frame (called by the render module) ---------------------------------------------------
    /// Refreshes the size and clears to `clear`.
    void BeginFrame(const Color& clear);
    /// Draws every batch of `list`, uploading textures that are new or changed.
    void Submit(const DrawList& list);
    /// Makes now the device copy that drawing `texture` with `blend` and the software path's blit
    /// `variant` (DrawCommand::kTinted, kFaded, kScaled bits) will use, so a way of drawing first met
    /// mid-game (a notice popping in, a particle fading) uploads nothing then.
    void Ready(const Texture& texture, BlendMode blend, uint8_t variant);
    /// Software path: makes ahead the device textures that the steady rectangles of `list` (just
    /// submitted) will be baked into, kept aside until their copies are made.
    void ReadyBakes(const DrawList& list);
    /// Copies the frame drawn so far as 0xAARRGGBB pixels, row by row from the top. Call before Present.
    bool ReadPixels(std::vector<uint32_t>& argb);
    /// Shows the frame (window) or finishes it (headless).
    void Present();

    /// Work of one frame, for benchmarks and tests.
    struct Stats {
        /// SDL draw calls.
        int drawCalls = 0;
        /// Vertices and indices submitted.
        int vertices = 0;
        /// See vertices.
        int indices = 0;
        /// Textures created or refreshed on the GPU side.
        int textureUploads = 0;
        /// Device textures made for baked copies (software path); a dropped copy's texture is reused
        /// when a new one fits it, so steady play makes none.
        int bakeTexturesCreated = 0;
    };
    /// Counts for the last submitted frame.
    const Stats& stats() const;

private:
    Display();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
