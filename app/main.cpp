// springline: the game in a window, or headless for tests and tools.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/Options.h"
#include "engine/PhysicsDebugOverlay.h"
#include "engine/Runtime.h"
#include "engine/data/DataLoader.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/render/Display.h"
#include "engine/render/RenderModule.h"
#include "engine/sdk/EventLog.h"
#include "engine/sdk/Sdks.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"
#include "game/editor/EditorHost.h"
#include "game/replay/ReplayExport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBadUsage = 2;
constexpr int kCannotRun = 1;
// The window's state between launches (app settings beside the game's own keys).
constexpr const char* kWindowFullscreenKey = "WindowFullscreen";
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";

int Fail(int status, const std::string& message) {
    std::cerr << "springline: " << message << "\n";
    if (status == kBadUsage) std::cerr << "\n" << app::Usage();
    return status;
}

// data/ beside the binary (an installed copy), else the source tree it was built from.
std::string FindDataDir(const std::string& flag, const char* argv0, std::string& looked) {
    std::vector<fs::path> candidates;
    if (!flag.empty()) {
        candidates.push_back(flag);
    } else {
        std::error_code ec;
        const fs::path exe = fs::canonical("/proc/self/exe", ec);
        const fs::path dir = ec ? fs::path(argv0).parent_path() : exe.parent_path();
        candidates.push_back(dir / "data");
        candidates.push_back(fs::path(SPRINGLINE_SOURCE_DIR) / "data");
    }
    for (const fs::path& c : candidates) {
        looked += (looked.empty() ? "" : ", ") + c.string();
        if (fs::exists(c / "build.json")) return c.string();
    }
    return {};
}

nlohmann::json Inspect(engine::Runtime& rt, const std::vector<std::string>& paths) {
    nlohmann::json out;
    out["scene"] = rt.engine.activeSceneName();
    out["buildIndex"] = rt.engine.activeSceneIndex();
    out["time"] = rt.engine.time.time;
    out["frames"] = rt.engine.time.frameCount;
    nlohmann::json objects = nlohmann::json::object();
    for (const std::string& path : paths) {
        engine::Object* found = nullptr;
        const size_t slash = path.find('/');
        const std::string rootName = path.substr(0, slash);
        for (engine::Object* root : rt.engine.roots()) {
            if (root->name() != rootName || root->IsDestroying()) continue;
            found = slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
            if (found) break;
        }
        objects[path] = found ? engine::InspectObject(*found, rt.registry) : nlohmann::json(nullptr);
    }
    out["objects"] = std::move(objects);
    return out;
}

// One run of the game: the save, the runtime and what hangs on them.
struct Run {
    explicit Run(const app::Options& o) : opt(o) {}
    ~Run() {
        // The runtime goes while the save is still in use: the level being ridden ends then and
        // writes what it has not saved yet (its seconds since the last death).
        debugOverlay.reset();
        rt.reset();
        game::GameDataTarvo::UseStore(nullptr);
    }

    /// One frame of the window loop at the real time since the last; false once the window closed or
    /// --seconds have passed.
    bool WindowFrame() {
        const auto now = Clock::now();
        Frame(std::chrono::duration<float>(now - last).count());
        last = now;
        return !rt->input().quitRequested() && !(opt.seconds && rt->engine.time.unscaledTime >= *opt.seconds);
    }

    /// One frame of `dt` seconds, timed for --report-frames.
    void Frame(float dt) {
        if (!opt.reportFrames) {
            rt->engine.Frame(dt);
            return;
        }
        const auto begin = Clock::now();
        rt->engine.Frame(dt);
        const auto end = Clock::now();
        if (firstShown == Clock::time_point{}) {
            firstShown = end;
            frameMs.reserve(1 << 16);
        } else if (frameMs.size() < frameMs.capacity()) {
            frameMs.push_back(std::chrono::duration<float, std::milli>(end - begin).count());
        }
        lastShown = end;
    }

    /// The --report-frames line.
    void ReportFrames() {
        using Ms = std::chrono::duration<double, std::milli>;
        if (firstShown == Clock::time_point{}) {
            std::cerr << "springline: no frame was shown\n";
            return;
        }
        std::vector<float> sorted = frameMs;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double q) { return sorted.empty() ? 0.0 : double(sorted[size_t(q * double(sorted.size() - 1))]); };
        const double after = Ms(lastShown - firstShown).count() / 1000.0;
        std::cerr << fmt::format("springline: first frame {:.1f} ms after start; {} more frames in {:.2f} s: {:.1f} a second, "
                                 "median {:.2f} ms, p95 {:.2f} ms, slowest {:.2f} ms\n",
                                 Ms(firstShown - started).count(), frameMs.size(), after,
                                 after > 0 ? double(frameMs.size()) / after : 0.0, at(0.5), at(0.95), at(1.0));
    }

    /// What is left after the last frame: the screenshot check and --inspect. Returns the exit status.
    int Finish() {
        if (!opt.screenshot.empty()) {
            if (rt->render().screenshotsWritten() == 0)
                return Fail(kCannotRun, "no screenshot written to " + opt.screenshot + ": " +
                                            (rt->render().screenshotError().empty() ? "the run ended before --at" : rt->render().screenshotError()));
        }
        if (rt->display && !rt->display->headless()) {
            // One commit for the three, and none when the window is as it was.
            engine::KeyValueStore::Batch batch(*store);
            store->SetInt(kWindowFullscreenKey, rt->display->fullscreen() ? 1 : 0);
            int w = 0, h = 0;
            if (rt->display->windowedSize(w, h)) {
                store->SetInt(kWindowWidthKey, w);
                store->SetInt(kWindowHeightKey, h);
            }
            batch.Commit();
        }
        debugOverlay.reset();
        if (opt.reportFrames) ReportFrames();
        if (!opt.inspect.empty()) std::cout << Inspect(*rt, opt.inspect).dump(2) << "\n";
        return 0;
    }

    using Clock = std::chrono::steady_clock;
    app::Options opt;
    // Declared in the order they must be built; destroyed in reverse.
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<engine::PhysicsDebugOverlay> debugOverlay;
    Clock::time_point last;
    // --report-frames: when main began, when the first frame and the last were shown, and the
    // durations of the frames after the first.
    Clock::time_point started = Clock::now(), firstShown, lastShown;
    std::vector<float> frameMs;
};

#ifdef __EMSCRIPTEN__
namespace web {

// The run the page drives; it lives as long as the page.
Run* page = nullptr;
// Frames advance only through springline_step (the browser test's fixed 1/60 s steps).
bool lockstep = false;

void BrowserFrame() {
    if (lockstep) return;
    try {
        if (!page->WindowFrame()) emscripten_cancel_main_loop();
    } catch (const std::exception& e) {
        // As main reports it on the desktop, and the page shows it instead of a frozen frame.
        Fail(kCannotRun, e.what());
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.onAbort) Module.onAbort(UTF8ToString($0)); }, e.what());
    }
}

// The browser calls one frame at a time: main returns to it and the run stays.
void RunInBrowser(std::unique_ptr<Run> run) {
    page = run.release();
    lockstep = EM_ASM_INT({ return Module.springlineLockstep ? 1 : 0; }) != 0;
    page->last = Run::Clock::now();
    EM_ASM({ if (Module.springlineStarted) Module.springlineStarted(); });
    emscripten_set_main_loop(BrowserFrame, 0, false);
}

}  // namespace web
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// For the page and its test driver.
extern "C" {

/// Runs `frames` frames of 1/60 s each (lockstep pages).
EMSCRIPTEN_KEEPALIVE void springline_step(int frames) {
    for (int i = 0; i < frames && web::page; ++i) web::page->rt->engine.Frame(1.0f / 60.0f);
}

/// The scene, clocks and the objects at the newline-separated `paths`, as --inspect prints them.
EMSCRIPTEN_KEEPALIVE const char* springline_inspect(const char* paths) {
    static std::string out;
    if (!web::page) return "null";
    std::vector<std::string> list;
    for (std::string_view rest = paths; !rest.empty();) {
        const size_t nl = rest.find('\n');
        if (nl != 0) list.emplace_back(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    nlohmann::json state = Inspect(*web::page->rt, list);
    state["unscaledTime"] = web::page->rt->engine.time.unscaledTime;
    out = state.dump();
    return out.c_str();
}

}  // extern "C"
#endif

int main(int argc, char** argv) {
    const auto started = Run::Clock::now();
    std::string error;
    const auto parsed = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) return Fail(kBadUsage, error);
    const app::Options& opt = *parsed;
    if (opt.help) {
        std::cout << app::Usage();
        return 0;
    }

    std::string looked;
    const std::string dataDir = FindDataDir(opt.data, argv[0], looked);
    if (dataDir.empty()) return Fail(kCannotRun, "no data folder with a build.json (looked in " + looked + ")");

    const std::string savePath = opt.save.empty() ? engine::KeyValueStore::DefaultPath() : opt.save;
    engine::Log::SetFile((fs::path(savePath).parent_path() / "springline.log").string());

    try {
        // Kept on the heap: in the browser the run outlives main, which returns to the page after
        // handing the window loop over.
        auto run = std::make_unique<Run>(opt);
        run->started = started;
        run->store = std::make_unique<engine::KeyValueStore>(savePath);
        if (opt.traceSaves) {
            // Each line leaves only once its write is committed (crash tests read them); a commit's
            // lines and its "committed" line go out in one write, so a kill never splits them.
            auto pending = std::make_shared<std::string>();
            run->store->SetWriteObserver([pending](auto key, auto type, auto value) {
                *pending += fmt::format("saved {} {} {}\n", type, key, value);
            });
            run->store->SetCommitObserver([pending] {
                *pending += "committed\n";
                std::fwrite(pending->data(), 1, pending->size(), stdout);
                std::fflush(stdout);
                pending->clear();
            });
        }
        game::GameDataTarvo::UseStore(run->store.get());
        if (!opt.exportReplay.empty()) {
            const auto script = game::ExportReplay(opt.exportReplay);
            if (!script) return Fail(kCannotRun, "the save " + savePath + " keeps no replay of \"" + opt.exportReplay + "\"");
            std::cout << *script;
            return 0;
        }

        engine::RuntimeOptions ro;
        ro.dataDir = dataDir;
        ro.headless = opt.headless;
        ro.offscreenPicture = opt.headless && !opt.screenshot.empty();
        ro.width = opt.width;
        ro.height = opt.height;
        ro.seed = opt.seed;
        ro.renderer = opt.renderer == "software"      ? engine::Display::Renderer::Software
                      : opt.renderer == "accelerated" ? engine::Display::Renderer::Accelerated
                                                      : engine::Display::Renderer::Auto;
        if (!opt.headless) {
            // The window comes back as it was left, unless the command line says otherwise.
            const engine::KeyValueStore& saved = *run->store;
            ro.fullscreen = opt.fullscreen || saved.GetInt(kWindowFullscreenKey, 0) != 0;
            if (!opt.sizeGiven && saved.HasKey(kWindowWidthKey) && saved.HasKey(kWindowHeightKey)) {
                ro.width = std::clamp(saved.GetInt(kWindowWidthKey, ro.width), 320, 8192);
                ro.height = std::clamp(saved.GetInt(kWindowHeightKey, ro.height), 180, 8192);
            }
        }
        if (!opt.headless) {
            ro.input.source = engine::InputModule::Source::Window;
            ro.input.recordPath = opt.record;
        } else if (!opt.input.empty()) {
            ro.input.source = engine::InputModule::Source::Script;
            ro.input.script = engine::InputScript::Load(opt.input);
        }
        // Not waiting for the display's refresh either: SDL reads its hints from the environment.
        if (opt.uncapped && !opt.headless) setenv("SDL_RENDER_VSYNC", "0", 1);
        run->rt = std::make_unique<engine::Runtime>(ro, game::RegisterGameComponents);
        engine::Runtime& rt = *run->rt;
        engine::LocalSdkSettings sdk;
        sdk.eventLogPath = engine::EventLog::PathBeside(savePath);
        sdk.offline = opt.ads == "offline";
        rt.engine.AddModule<engine::Sdks>(engine::MakeLocalSdks(sdk));
        game::AddEditorFrameHook(rt.engine);

        if (opt.uncapped) rt.render().SetFrameCap(false);
        if (opt.physicsDebug) run->debugOverlay = std::make_unique<engine::PhysicsDebugOverlay>(rt.physics(), rt.render());

        const auto& scenes = rt.loader().BuildList();
        if (scenes.empty()) return Fail(kCannotRun, dataDir + "/build.json lists no scenes");
        const std::string scene = opt.scene.empty() ? scenes.front() : opt.scene;
        // The editor opens a level of the player's; a scene not in the build list is one too, ridden at once.
        if (!opt.edit.empty() || rt.engine.BuildIndexOf(scene) < 0) {
            game::PlayerLevels levels(game::PlayerLevels::FolderBeside(savePath));
            if (opt.edit.empty() && !levels.Exists(levels.NameOf(scene)))
                return Fail(kBadUsage, "no scene named \"" + scene + "\" in " + dataDir + "/build.json nor in " +
                                           levels.folder().string());
            game::OpenEditorNow(rt.engine, levels, opt.edit.empty() ? scene : opt.edit, opt.edit.empty());
        } else {
            rt.engine.LoadSceneNow(scene);
        }

        if (!opt.screenshot.empty()) rt.render().ScreenshotAt(opt.screenshot, opt.at);

        if (opt.headless) {
            const float seconds = opt.seconds.value_or(10.0f);
            const long frames = std::lround(seconds * static_cast<float>(opt.fps));
            const float dt = 1.0f / static_cast<float>(opt.fps);
            for (long i = 0; i < frames; ++i) run->Frame(dt);
            std::cerr << "springline: played " << seconds << " s (" << frames << " frames) headless; the run ended in \""
                      << rt.engine.activeSceneName() << "\"\n";
        } else {
#ifdef __EMSCRIPTEN__
            web::RunInBrowser(std::move(run));
            return 0;
#else
            run->last = Run::Clock::now();
            while (run->WindowFrame()) {
            }
#endif
        }
        return run->Finish();
    } catch (const engine::DataError& e) {
        return Fail(kCannotRun, e.what());
    } catch (const game::EditError& e) {
        return Fail(kBadUsage, e.what());
    } catch (const std::exception& e) {
        return Fail(kCannotRun, e.what());
    }

}
