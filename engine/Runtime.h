#pragma once
// Everything the game runs on, put together in one place so the executable, game tests, tools and
// benchmarks set up the engine the same way: the component registry, named assets, the data loader,
// and the modules in their frame order (input, UI, physics, audio, rendering).
//
//     Runtime rt({.dataDir = "data", .headless = true}, RegisterGameComponents);
//     rt.engine.LoadSceneNow("Playground");
//     rt.engine.Frame(1 / 60.f);

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputModule.h"
#include "engine/render/Display.h"

namespace engine {

class AudioSystem;
class DataLoader;
class Display;
class Physics2D;
class RenderModule;
class UiModule;

struct RuntimeOptions {
    /// Folder with build.json, scenes/, templates/ and assets/.
    std::string dataDir;
    /// No window, no sound device; frames are drawn only for screenshots.
    bool headless = true;
    /// Draw into an offscreen picture even headless (screenshots, render benchmarks).
    bool offscreenPicture = false;
    int width = 1280;
    int height = 720;
    /// Window: open in desktop full screen.
    bool fullscreen = false;
    /// Window: which renderer draws (Display::Renderer).
    Display::Renderer renderer = Display::Renderer::Auto;
    uint64_t seed = 1;
    /// Where touches come from; a window source is pointed at the opened window by the runtime.
    InputModule::Options input;
};

class Runtime {
public:
    /// Builds the registry (engine components, then `registerGame`), the assets and the modules.
    /// Throws DataError on broken data and std::runtime_error when no window can be opened.
    explicit Runtime(const RuntimeOptions& options, const std::function<void(ComponentRegistry&)>& registerGame = {});
    ~Runtime();

    // Declared first so they outlive the engine, whose scenes and loader refer to them.
    ComponentRegistry registry;
    AssetLibrary assets;
    std::unique_ptr<Display> display;
    Engine engine;

    DataLoader& loader() const { return *loader_; }
    InputModule& input() const { return *input_; }
    UiModule& ui() const { return *ui_; }
    Physics2D& physics() const { return *physics_; }
    AudioSystem& audio() const { return *audio_; }
    RenderModule& render() const { return *render_; }
    const RuntimeOptions& options() const { return options_; }

private:
    RuntimeOptions options_;
    DataLoader* loader_ = nullptr;
    InputModule* input_ = nullptr;
    UiModule* ui_ = nullptr;
    Physics2D* physics_ = nullptr;
    AudioSystem* audio_ = nullptr;
    RenderModule* render_ = nullptr;
};

}  // namespace engine
