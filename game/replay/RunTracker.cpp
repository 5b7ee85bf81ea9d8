#include "game/replay/RunTracker.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/UtcTime.h"
#include "engine/input/InputModule.h"
#include "game/core/CurrentRun.h"
#include "game/core/GameDataTarvo.h"
#include "game/player/Pogo.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"
#include "game/replay/GhostRider.h"
#include "game/replay/ReplayBanner.h"

namespace game {
namespace {

bool RiderDead() {
    const CurrentRun* run = CurrentRun::Instance.Get();
    const engine::Object* rider = run ? run->Rider() : nullptr;
    const PogoController* pogo = rider ? rider->Get<PogoController>() : nullptr;
    return pogo && pogo->isDead;
}

}  // namespace

RunTracker& RunTracker::Of(engine::Engine& engine) {
    if (RunTracker* t = engine.GetModule<RunTracker>()) return *t;
    return engine.AddModule<RunTracker>(engine);
}

RunTracker::RunTracker(engine::Engine& engine) : engine_(engine) {
    engine_.frameClock = [this](float real) { return FrameClock(real); };
}

RunTracker::~RunTracker() { engine_.frameClock = nullptr; }

// Only into the save the run began with: the level editor rides on a scratch save and switches back
// before its ride's scene is gone.
bool RunTracker::HasStore() const { return GameDataTarvo::store() != nullptr && GameDataTarvo::store() == runStore_; }

void RunTracker::TrackLevel(std::string level, std::function<float()> clock) {
    loadingLevel_ = std::move(level);
    loadingClock_ = std::move(clock);
}

bool RunTracker::Watch(const std::string& level) {
    if (!GameDataTarvo::store()) return false;
    const auto stored = GameDataTarvo::BestReplay(level);
    if (!stored) return false;
    Watching w;
    auto frames = RunRecording::DecodeFrames(stored->frames, &w.recording.pogoId);
    auto poses = RunRecording::DecodePoses(stored->ghost);
    if (!frames || !poses) {
        engine::Log::Warning("the replay of {} is not one this game can read; it is left as it is", level);
        return false;
    }
    w.level = level;
    w.recording.frames = std::move(*frames);
    w.recording.poses = std::move(*poses);
    w.storedTime = static_cast<float>(stored->time);
    w.gameVersion = stored->gameVersion;
    w.recordedAt = stored->recordedAt;
    Watch(std::move(w));
    return true;
}

void RunTracker::Watch(Watching replay) {
    const std::string level = replay.level;
    pendingWatch_ = std::move(replay);
    engine_.LoadScene(level);
}

const engine::KeyValueStore::Replay& RunTracker::StoredForm(float time) {
    stored_.time = double(time);
    recording_.EncodeFrames(stored_.frames);
    recording_.EncodePoses(stored_.ghost);
    stored_.gameVersion = std::string(kGameVersion);  // within the string's own buffer
    engine::FormatUtc(std::chrono::system_clock::now(), "%Y-%m-%dT%H:%M:%SZ", stored_.recordedAt);
    return stored_;
}

engine::KeyValueStore::LevelStats RunTracker::TakeFinishStats() {
    const float now = Clock();
    engine::KeyValueStore::LevelStats add{0, 0, 1, double(std::max(0.0f, now - secondsWritten_))};
    secondsWritten_ = lastClock_ = now;
    return add;
}

GhostRider* RunTracker::ghost() const { return ghost_ ? ghost_->Get<GhostRider>() : nullptr; }

float RunTracker::FrameClock(float realSeconds) {
    if (!playing_) {
        // What the engine makes of this frame, computed as it is about to: a module's frame start (the
        // UI's) may change the time scale before ours runs.
        const double real = std::min(double(std::max(0.0f, realSeconds)), double(engine_.time.maximumDeltaTime));
        frameDt_ = static_cast<float>(real * double(engine_.time.timeScale));
        frameFrozen_ = engine_.time.timeScale == 0;
        return realSeconds;
    }
    auto* input = engine_.GetModule<engine::InputModule>();
    // The run's own frozen frames are played frozen too (code reads the time scale); a freeze of the
    // viewer's (the pause menu) holds the replay where it is, the last frame's touches still held.
    if (frozenByReplay_) {
        engine_.time.timeScale = 1;
        frozenByReplay_ = false;
    } else if (engine_.time.timeScale == 0) {
        return realSeconds;
    }
    if (cursor_ >= watching_.recording.frames.size()) {
        playing_ = false;
        playedOut_ = true;
        if (input) input->StopPlayback();
        return realSeconds;
    }
    const RunRecording::Frame& f = watching_.recording.frames[cursor_++];
    if (input) {
        RunRecording::ContactsOf(f.touches, input->screenWidth(), input->screenHeight(), contacts_);
        input->SetPlaybackContacts(contacts_);
    }
    if (f.frozen) {
        engine_.time.timeScale = 0;
        frozenByReplay_ = true;
    }
    return f.dt;
}

void RunTracker::OnFrameStart(engine::Engine& engine) {
    auto* input = engine.GetModule<engine::InputModule>();
    // A tap or Esc while watching leaves the replay (for the menu, whatever the level's own screens
    // made of the same press).
    if (watching() && input && ((playing_ && input->pointerPressed()) || input->WasPressed(engine::InputAction::Cancel))) {
        playing_ = false;
        playedOut_ = true;
        input->StopPlayback();
        engine.time.timeScale = 1;
        frozenByReplay_ = false;
        engine.LoadScene(kMenuScene);
        return;
    }
    if (!recordingOn_) return;
    const CurrentRun* run = CurrentRun::Instance.Get();
    if (!run || run->Finished()) {
        recordingOn_ = false;
        return;
    }
    recording_.frames.push_back(
        {frameDt_, input ? RunRecording::TouchesOf(input->touches(), input->screenWidth()) : uint8_t{0}, frameFrozen_});
    if (!attemptCounted_) {
        attemptCounted_ = true;
        if (HasStore()) GameDataTarvo::AddLevelStats(level_, {1, 0, 0, 0});
    }
}

void RunTracker::OnRender(engine::Engine&) {
    if (!recordingOn_) return;
    const CurrentRun* run = CurrentRun::Instance.Get();
    const engine::Object* rider = run ? run->Rider() : nullptr;
    const float clock = Clock();
    lastClock_ = clock;
    if (rider && rider->activeInHierarchy() &&
        (recording_.poses.empty() || clock >= recording_.poses.back().clock + RunRecording::kPoseInterval)) {
        const engine::Vec3 p = rider->transform().position();
        recording_.poses.push_back({clock, p.x, p.y, rider->transform().eulerAngles().z});
    }
    const bool dead = RiderDead();
    if (dead && !riderWasDead_ && HasStore()) {
        GameDataTarvo::AddLevelStats(level_, {0, 1, 0, double(std::max(0.0f, clock - secondsWritten_))});
        secondsWritten_ = clock;
    }
    riderWasDead_ = dead;
}

void RunTracker::WriteSeconds() {
    if (level_.empty() || watching() || !attemptCounted_ || !HasStore()) return;
    // The level's objects (its clock among them) are gone by now: the clock as last read.
    if (lastClock_ > secondsWritten_) GameDataTarvo::AddLevelStats(level_, {0, 0, 0, double(lastClock_ - secondsWritten_)});
    secondsWritten_ = lastClock_;
}

void RunTracker::OnSceneUnloaded(engine::Engine&) {
    WriteSeconds();
    // Before the level's spawner wakes: a replay rides the model its run was ridden on.
    if (pendingWatch_) PogoSpawner::NextRideModel = pendingWatch_->recording.pogoId;
    recordingOn_ = false;
    clock_ = nullptr;
    level_.clear();
}

void RunTracker::OnSceneLoaded(engine::Engine& engine) {
    auto* input = engine.GetModule<engine::InputModule>();
    const bool levelLoaded = !loadingLevel_.empty();
    const bool watch = levelLoaded && pendingWatch_ && pendingWatch_->level == loadingLevel_;
    playing_ = playedOut_ = false;
    if (frozenByReplay_) engine.time.timeScale = 1;
    frozenByReplay_ = false;
    cursor_ = 0;
    if (input) input->StopPlayback();
    if (watch) {
        watching_ = std::move(*pendingWatch_);
        playing_ = true;
    }
    pendingWatch_.reset();
    level_ = std::move(loadingLevel_);
    clock_ = std::move(loadingClock_);
    loadingLevel_.clear();
    loadingClock_ = nullptr;
    // Cleared, not replaced: the storage of the last run is kept, so a restart records into it.
    recording_.pogoId.clear();
    recording_.frames.clear();
    recording_.poses.clear();
    runStore_ = GameDataTarvo::store();
    attemptCounted_ = riderWasDead_ = false;
    secondsWritten_ = lastClock_ = 0;
    recordingOn_ = levelLoaded && !watch;
    if (recordingOn_) {
        // Room for a long ride up front, so recording does not grow the lists mid-ride (past it they
        // double, which is rare).
        recording_.frames.reserve(kReservedFrames);
        recording_.poses.reserve(static_cast<size_t>(kReservedSeconds / RunRecording::kPoseInterval) + 1);
        // And for its stored form at the finish: a pose is 16 bytes; a frame at most 6 (in a window
        // each frame's time differs from the last, so each starts a run of its own).
        stored_.frames.reserve(kReservedFrames * 6);
        stored_.ghost.reserve(recording_.poses.capacity() * 16 + 16);
        stored_.recordedAt.reserve(32);
    }
    if (const PogoSpawner* spawner = PogoSpawner::Instance.Get(); recordingOn_ && spawner && spawner->SelectedPogoData)
        recording_.pogoId = spawner->SelectedPogoData->PogoId;
    if (recordingOn_) SpawnGhost();
    if (watch) engine_.CreateObject("ReplayBanner").Add<ReplayBanner>().Build(watching_.otherVersion());
}

void RunTracker::SpawnGhost() {
    if (!HasStore() || !GameDataTarvo::Ghost()) return;
    const auto stored = GameDataTarvo::BestReplay(level_);
    if (!stored) return;
    auto poses = RunRecording::DecodePoses(stored->ghost);
    if (!poses || poses->empty()) return;
    engine::Object& o = engine_.CreateObject("Ghost");
    auto& g = o.Add<GhostRider>();
    g.best.poses = std::move(*poses);
    g.clock = clock_;
    g.PlaceAt(0);
    ghost_ = &o;
}

}  // namespace game
