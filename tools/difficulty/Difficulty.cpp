/*
 * Rides a level under its recorded input in a headless game and gathers the figures that show how
 * hard it is. The level names come from LevelRow, Measure fills one result per name, and
 * FormatTable turns the results into text. Measure loads the scene, counts its hazards before the
 * first frame runs, then steps the game and watches the rider for deaths, new checkpoints and the
 * finish. The save store and the game's managers are reached through statics, so rides have to
 * follow one another rather than overlap.
 */
#include "tools/difficulty/Difficulty.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/Runtime.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/sdk/Sdks.h"
#include "engine/sdk/SocialNetwork.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelManager.h"
#include "game/objects/ActivatorLaser.h"
#include "game/objects/EnemyWheel.h"
#include "game/objects/Stalactite.h"
#include "game/objects/TurretGun.h"
#include "game/player/Checkpoint.h"
#include "game/player/DeathBounds.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace tools {

namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;  // the frame time the proofs were made and are replayed with

class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
        // dir_ is set only after the call.
        std::string pattern = (fs::temp_directory_path() / "springline-difficulty-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder at " + pattern);
        dir_ = pattern;
    }
    ~ScratchFolder() {
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the program. A folder that can't be removed is left
        // behind.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Two copies would both remove the same folder, the first while the other still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string File(const char* name) const { return (dir_ / name).string(); }

private:
    fs::path dir_;
};

template <class T> int CountInScene(const engine::Engine& e) {
    int n = 0;
    for (engine::Object* root : e.roots()) n += static_cast<int>(root->GetAllInChildren<T>(true).size());
    return n;
}

// Checkpoints are added to while the hazard counts are overwritten, so `d` has to arrive with its
// checkpoint count at zero.
void CountScene(const engine::Engine& e, LevelDifficulty& d) {
    for (engine::Object* root : e.roots())
        for (const game::Checkpoint* c : root->GetAllInChildren<game::Checkpoint>(true))
            if (!c->isStartPoint) ++d.checkpoints;
    // A laser's beam and a wheel's spikes kill through death bounds too; those are counted as lasers
    // and wheels. Of the other zones the one under the whole track is the floor, not a pit.
    int zones = 0;
    for (engine::Object* root : e.roots())
        for (game::DeathBounds* b : root->GetAllInChildren<game::DeathBounds>(true))
            if (!b->object().GetInParent<game::ActivatorLaser>() && !b->object().GetInParent<game::EnemyWheel>()) ++zones;
    // Four remaining zones give three pits. The clamp keeps a scene with no zones at 0 instead of
    // -1.
    d.pits = std::max(zones - 1, 0);
    d.lasers = CountInScene<game::ActivatorLaser>(e);
    d.guns = CountInScene<game::TurretGun>(e);
    d.stalactites = CountInScene<game::Stalactite>(e);
    d.wheels = CountInScene<game::EnemyWheel>(e);
}

}  // namespace

// The order of the build list doesn't matter, but a gap ends the row: Level1, Level2 and Level4
// give only the first two, and without Level1 the row is empty. Malformed JSON or a missing
// "scenes" key throws.
std::vector<std::string> LevelRow(const std::string& dataDir) {
    std::ifstream in(dataDir + "/build.json");
    if (!in) throw std::runtime_error("no build list at " + dataDir + "/build.json");
    const auto doc = nlohmann::json::parse(in);
    const std::vector<std::string> build = doc.at("scenes").get<std::vector<std::string>>();
    std::vector<std::string> row;
    while (std::find(build.begin(), build.end(), "Level" + std::to_string(row.size() + 1)) != build.end())
        row.push_back("Level" + std::to_string(row.size() + 1));
    return row;
}

// The order of the locals matters because they are destroyed in reverse: first the runtime, then
// `unset` clears the store pointer, then the store goes, and last the folder that holds its file.
LevelDifficulty Measure(const std::string& level, const std::string& dataDir, float limit) {
    LevelDifficulty d;
    d.level = level;
    ScratchFolder scratch;
    engine::KeyValueStore store(scratch.File("save.db"));
    game::GameDataTarvo::UseStore(&store);
    // As a destructor this also runs on the early return and when something below throws, so the
    // game is not left pointing at a dead store.
    struct Unset {
        ~Unset() { game::GameDataTarvo::UseStore(nullptr); }
    } unset;

    engine::RuntimeOptions ro;
    ro.dataDir = dataDir;
    ro.headless = true;
    // The pilot flies with this same seed and frame time. Changing either here could make the
    // recorded touches meet a different ride.
    ro.seed = 1;
    ro.input.source = engine::InputModule::Source::Script;
    engine::Runtime rt(ro, game::RegisterGameComponents);
    engine::LocalSdkSettings sdk;
    sdk.offline = true;
    auto& sdks = rt.engine.AddModule<engine::Sdks>(engine::MakeLocalSdks(sdk));
    sdks.social->Init([] {});
    rt.engine.LoadSceneNow(level);
    CountScene(rt.engine, d);
    if (const auto* lm = game::LevelManager::Instance.Get()) {
        d.goldTime = lm->goldTime;
        d.silverTime = lm->silverTime;
    }
    const std::string proof = dataDir + "/proofs/" + level + ".txt";
    // A level without a proof still returns its hazards and medal times, with `proven` false and
    // the ride's figures at zero.
    if (!fs::exists(proof)) return d;
    rt.input().SetScript(engine::InputScript::Load(proof).Shifted(rt.engine.time.unscaledTime));

    bool wasDead = false;
    // Only compared with the rider's latest checkpoint, never dereferenced.
    const game::Checkpoint* checkpoint = nullptr;
    float stretchStart = 0;
    // The default limit of 150 s comes to about 9000 frames.
    const int frames = static_cast<int>(limit / kDt);
    for (int f = 0; f < frames; ++f) {
        rt.engine.Frame(kDt);
        const auto* lm = game::LevelManager::Instance.Get();
        const auto* spawner = game::PogoSpawner::Instance.Get();
        const game::PogoController* pogo = spawner ? spawner->SelectedPogoController.Get() : nullptr;
        // Manager and rider are looked up again after each frame, and a frame that lacks either
        // leaves all the figures as they were.
        if (!lm || !pogo) continue;
        d.proofTime = lm->CurrentTime;
        // A stretch runs from the start, a new checkpoint or a respawn to the next of them, a death or the line.
        if (pogo->isDead != wasDead || pogo->lastCheckpoint.Get() != checkpoint) {
            // Time spent dead is not counted. With a checkpoint at 10 s, a death at 18 s, a
            // respawn at 20 s and a checkpoint at 23 s, the stretches are 8 s and 3 s, so 8 stays
            // the longest.
            if (!wasDead) d.longestStretch = std::max(d.longestStretch, d.proofTime - stretchStart);
            // Counts the change from alive to dead, so the frames a rider stays dead add nothing.
            if (pogo->isDead && !wasDead) ++d.deaths;
            stretchStart = d.proofTime;
            wasDead = pogo->isDead;
            checkpoint = pogo->lastCheckpoint.Get();
        }
        if (rt.engine.FindComponent<game::FinishCanvas>()) {
            d.proven = true;
            // No checkpoint follows the last stretch, so the finish has to close it.
            d.longestStretch = std::max(d.longestStretch, d.proofTime - stretchStart);
            break;
        }
    }
    return d;
}

std::string FormatTable(const std::vector<LevelDifficulty>& rows) {
    std::string out =
        "| level | gold | silver | proof | deaths | hazards | pits | lasers | guns | stalactites | wheels | checkpoints | longest stretch |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    float time = 0;
    int deaths = 0, hazards = 0, checkpoints = 0;
    for (const LevelDifficulty& r : rows) {
        // A finished ride of 73.456 s prints as 73.46, an unfinished one as "not finished (73.5)".
        const std::string proof = r.proven ? fmt::format("{:.2f}", r.proofTime) : fmt::format("not finished ({:.1f})", r.proofTime);
        out += fmt::format("| {} | {:g} | {:g} | {} | {} | {} | {} | {} | {} | {} | {} | {} | {:.1f} |\n", r.level,
                           r.goldTime, r.silverTime, proof, r.deaths, r.hazards(), r.pits, r.lasers, r.guns, r.stalactites,
                           r.wheels, r.checkpoints, r.longestStretch);
        // Unfinished rides count towards the total time as well.
        time += r.proofTime;
        deaths += r.deaths;
        hazards += r.hazards();
        checkpoints += r.checkpoints;
    }
    out += fmt::format("\n{} levels: {:.1f} s of proofs, {} deaths, {} hazards, {} checkpoints\n", rows.size(), time,
                       deaths, hazards, checkpoints);
    return out;
}

}  // namespace tools
