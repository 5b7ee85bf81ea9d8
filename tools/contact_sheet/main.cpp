// contact_sheet: one PNG with two headless screenshots of every level, at its start and midway along
// its proof run, one level per row, labelled, for reviewing the whole set at a glance.
//
//     contact_sheet OUT.png [--data DIR] [LevelN ...]
//
// With no level names it takes every "Level" + number scene in build.json, in build order. The midway
// shot is taken when the rider, replaying data/proofs/<Level>.txt, first passes the point halfway in x
// between where it started and the finish line; a proof that never gets there is shot where it stopped
// and labelled so.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/data/DataLoader.h"
#include "engine/input/InputScript.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderModule.h"
#include "engine/sdk/Sdks.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelFinish.h"
#include "game/levels/LevelManager.h"
#include "game/player/PogoSpawner.h"
#include "tools/contact_sheet/SheetImage.h"

namespace fs = std::filesystem;

namespace {

constexpr int kShotW = 1280, kShotH = 720;
constexpr int kShrink = 2;  // tiles are 640 x 360
constexpr int kTileW = kShotW / kShrink, kTileH = kShotH / kShrink;
constexpr int kMargin = 16, kLabelScale = 2, kLabelGap = 6;
// One row from label top to the next label top: 14 + 6 + 360 + 16 = 396 pixels. The bottom margin
// is included, so Layout adds only the one above the first row.
constexpr int kRowH = tools::SheetImage::LabelHeight(kLabelScale) + kLabelGap + kTileH + kMargin;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kStartShotAt = 1.5f;  // after the camera's fade-in, before Level1's tutorial opens
// Compared with the engine's unscaled time, which also includes the seconds before the start shot,
// and not with the level clock. It ends a ride that neither reaches midway nor finishes.
constexpr float kRideLimit = 120.0f;
constexpr uint32_t kBackground = 0xFF202428, kInk = 0xFFF2F2F2, kWarn = 0xFFFF9060;

// Holds the full 1280 x 720 picture, about 3.7 MB, until Layout shrinks it. `ok` only picks the
// label's colour: a shot that is not ok still has a picture and is still pasted.
struct Shot {
    std::vector<uint32_t> pixels;
    std::string label;
    bool ok = true;
};

struct LevelShots {
    std::string level;
    Shot start, midway;
};

std::string Fixed(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

// The size check matters because Layout tells Paste that every picture is kShotW x kShotH. A
// failure throws, which main turns into the end of the whole run, not a blank tile.
Shot Capture(engine::Runtime& rt, std::string label) {
    Shot s;
    s.label = std::move(label);
    if (!rt.render().RenderFrame(rt.engine) || !rt.render().ReadPixels(s.pixels) ||
        s.pixels.size() != static_cast<size_t>(kShotW) * kShotH)
        throw std::runtime_error("could not draw or read back a frame of " + rt.engine.activeSceneName());
    return s;
}

// Looks the rider up afresh on each call and keeps no pointer to it between frames. With no
// spawner or no rider the answer is 0, which callers cannot tell from a rider at x = 0.
float RiderX() {
    auto* spawner = game::PogoSpawner::Instance.Get();
    return spawner && spawner->SelectedPogoInstance ? spawner->SelectedPogoInstance->transform().position().x : 0;
}

LevelShots ShootLevel(const std::string& dataDir, const std::string& level, const fs::path& scratch) {
    LevelShots out;
    out.level = level;
    // One file per level name, so what is saved in one level does not carry over into the next.
    // Declared before the inner block because the runtime in there must be gone before the store
    // is.
    engine::KeyValueStore store((scratch / (level + ".db")).string());
    game::GameDataTarvo::UseStore(&store);
    {
        engine::RuntimeOptions ro;
        ro.dataDir = dataDir;
        ro.headless = true;
        ro.offscreenPicture = true;
        ro.width = kShotW;
        ro.height = kShotH;
        ro.seed = 1;
        ro.input.source = engine::InputModule::Source::Script;
        engine::Runtime rt(ro, game::RegisterGameComponents);
        engine::LocalSdkSettings sdk;
        sdk.offline = true;  // no events file, no adverts
        rt.engine.AddModule<engine::Sdks>(engine::MakeLocalSdks(sdk));
        rt.render().SetMode(engine::RenderModule::Mode::ScreenshotsOnly);

        rt.engine.LoadSceneNow(level);
        const std::string proof = dataDir + "/proofs/" + level + ".txt";
        // Touch times in a proof count from the moment the level is loaded, while the engine clock
        // may already have moved. Shifting lines them up: with the clock at 0.1, a touch at 2.5 is
        // due at 2.6.
        rt.input().SetScript(engine::InputScript::Load(proof).Shifted(rt.engine.time.unscaledTime));

        auto finished = [&] { return rt.engine.FindComponent<game::FinishCanvas>() != nullptr; };
        while (rt.engine.time.unscaledTime < kStartShotAt) rt.engine.Frame(kDt);
        out.start = Capture(rt, level + "  START");

        const auto* finish = rt.engine.FindComponent<game::LevelFinish>();
        if (!finish) throw std::runtime_error(level + " has no LevelFinish to measure midway by");
        // Measured at the start shot, 1.5 s in, so the rider may already have left its spawn
        // point. From x = 4 with the finish at 204, midway is (4 + 204) / 2 = 104.
        const float startX = RiderX();
        const float midX = (startX + finish->object().transform().position().x) / 2;
        while (RiderX() < midX && !finished() && rt.engine.time.unscaledTime < kRideLimit) rt.engine.Frame(kDt);
        // The level's own clock, for the label; it reads 0.0 if there is no LevelManager.
        const float clock = game::LevelManager::Instance ? game::LevelManager::Instance->CurrentTime : 0;
        out.midway = Capture(rt, level + "  MIDWAY  " + Fixed(clock) + " S");
        // The loop above has three ways to end, and only this test tells reaching midway from
        // finishing early or running out of time. The picture is kept and just relabelled, such as
        // "PROOF STOPPED AT X = 61.3".
        if (RiderX() < midX) {
            out.midway.ok = false;
            out.midway.label = level + "  PROOF STOPPED AT X = " + Fixed(RiderX());
        }
    }
    // The runtime has been destroyed by now, and the store goes when the function returns, so the
    // global pointer to it has to be cleared in between.
    game::GameDataTarvo::UseStore(nullptr);
    return out;
}

tools::SheetImage Layout(const std::vector<LevelShots>& levels) {
    // Two tiles with a margin on each side: 16 + 2 * 656 = 1328 pixels. Forty levels make the
    // sheet 16 + 40 * 396 = 15856 high.
    const int w = kMargin + 2 * (kTileW + kMargin);
    const int h = kMargin + static_cast<int>(levels.size()) * kRowH;
    tools::SheetImage sheet(w, h, kBackground);
    int y = kMargin;
    for (const LevelShots& l : levels) {
        int x = kMargin;
        for (const Shot* s : {&l.start, &l.midway}) {
            sheet.Label(s->label, x, y, kLabelScale, s->ok ? kInk : kWarn);
            sheet.Paste(s->pixels, kShotW, kShotH, x, y + tools::SheetImage::LabelHeight(kLabelScale) + kLabelGap, kShrink);
            x += kTileW + kMargin;
        }
        y += kRowH;
    }
    return sheet;
}

// The length test rejects a bare "Level", for which all_of would be true as there is nothing to
// check. "Level12" passes, "Level12b" does not. The unsigned char keeps negative values away from
// isdigit.
bool IsLevelName(const std::string& n) {
    return n.size() > 5 && n.rfind("Level", 0) == 0 &&
           std::all_of(n.begin() + 5, n.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Exit code 2 marks a usage message, --help included; 1 is a run that failed.
int Usage() {
    std::cerr << "usage: contact_sheet OUT.png [--data DIR] [LevelN ...]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outPath, dataDir = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
    std::vector<std::string> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc) dataDir = argv[++i];
        else if (a == "--help" || a == "-h") return Usage();
        else if (outPath.empty()) outPath = a;
        else levels.push_back(a);
    }
    if (outPath.empty()) return Usage();
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path scratch = fs::temp_directory_path() / ("springline-contact-sheet-" + std::to_string(::getpid()));
    try {
        fs::create_directories(scratch);
        if (levels.empty()) {
            // This runtime only reads the build list and is gone before ShootLevel makes its own.
            // Names given on the command line skip this step and are not tested by IsLevelName.
            engine::RuntimeOptions ro;
            ro.dataDir = dataDir;
            engine::Runtime rt(ro, game::RegisterGameComponents);
            for (const std::string& n : rt.loader().BuildList())
                if (IsLevelName(n)) levels.push_back(n);
            if (levels.empty()) throw std::runtime_error(dataDir + "/build.json lists no LevelN scenes");
        }
        // All levels are shot before anything is laid out, since the sheet's height depends on
        // their number. One that throws means no sheet is written.
        std::vector<LevelShots> shots;
        for (const std::string& l : levels) {
            std::cerr << "contact_sheet: " << l << "\n";
            shots.push_back(ShootLevel(dataDir, l, scratch));
        }
        const tools::SheetImage sheet = Layout(shots);
        std::string error;
        if (!engine::PngWriter::Write(outPath, sheet.width(), sheet.height(), sheet.pixels(), &error))
            throw std::runtime_error(error);
        std::cerr << "contact_sheet: wrote " << outPath << " (" << sheet.width() << " x " << sheet.height() << ", "
                  << shots.size() << " levels)\n";
    } catch (const std::exception& e) {
        std::cerr << "contact_sheet: " << e.what() << "\n";
        // Also fine if the folder was never created: removing a missing path is no error.
        fs::remove_all(scratch);
        return 1;
    }
    fs::remove_all(scratch);
    return 0;
}
