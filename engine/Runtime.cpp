#include "engine/Runtime.h"

#include "engine/EngineComponents.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Display.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderModule.h"
#include "engine/track/TrackStyle.h"
#include "engine/ui/UiModule.h"

namespace engine {

Runtime::Runtime(const RuntimeOptions& options, const std::function<void(ComponentRegistry&)>& registerGame)
    : engine(options.seed), options_(options) {
    RegisterEngineComponents(registry);
    if (registerGame) registerGame(registry);

    if (!options.headless) {
        Display::WindowOptions w;
        w.width = options.width;
        w.height = options.height;
        w.fullscreen = options.fullscreen;
        w.renderer = options.renderer;
        display = Display::OpenWindow(w);
    } else if (options.offscreenPicture) {
        display = Display::OpenHeadless(options.width, options.height);
    }

    // Frame order of the modules: touches are read first and UI controls take theirs, physics steps and
    // delivers events, audio follows the sources, rendering draws last (physics' own OnRender places
    // interpolated bodies before that).
    InputModule::Options input = options.input;
    if (input.source == InputModule::Source::Window && display) input.windowId = display->windowId();
    if (!display || display->headless()) {
        input.width = options.width;
        input.height = options.height;
    }
    input_ = &engine.AddModule<InputModule>(std::move(input));
    ui_ = &engine.AddModule<UiModule>();
    physics_ = &engine.AddModule<Physics2D>();
    audio_ = &engine.AddModule<AudioSystem>(options.headless ? AudioSystem::Output::None : AudioSystem::Output::Device);
    render_ = &engine.AddModule<RenderModule>(display.get());
    if (options.headless) render_->SetMode(RenderModule::Mode::ScreenshotsOnly);

    RegisterRenderAssets(assets, options.dataDir);
    AddAudioAssets(assets, *audio_, options.dataDir);
    AddAnimationAssets(assets, registry, options.dataDir);
    AddTrackStyles(assets, options.dataDir);

    auto loader = std::make_unique<DataLoader>(options.dataDir, registry, assets);
    loader_ = loader.get();
    engine.SetSceneSource(std::move(loader));
}

Runtime::~Runtime() {
    // A device still opening on its own thread works in SDL's shared state, which the modules' own
    // SDL shutdowns (input first) touch too: let it end before they go.
    if (audio_) audio_->FinishOpening();
}

}  // namespace engine
