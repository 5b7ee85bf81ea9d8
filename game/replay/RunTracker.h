#pragma once
// Keeps track of each run of a numbered level: records it (frame times and touches, poses of the rider
// for a ghost), counts its statistics into the save (an attempt when riding starts, each death, the
// seconds ridden), shows the ghost of the stored best run, and plays a stored run again (a replay: the
// real level, fed the recorded frame times and touches, never writing progress). One per engine, a
// module added by the first level or menu that asks for it (Of).
//
// A level takes part by calling TrackLevel while it loads (its finish line does); the tracker then
// starts with the first frame of the level. Leaving the level (any scene load) ends the run: seconds
// not yet saved are written then. Statistics and replays need a store (GameDataTarvo); without one
// only the recording is kept.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/input/TouchTracker.h"
#include "engine/store/KeyValueStore.h"
#include "game/replay/RunRecording.h"

namespace game {

class GhostRider;

class RunTracker : public engine::Module {
public:
    /// The game version a replay records; a replay of another version may ride differently (its
    /// physics or its level may have changed) and is labelled so. Raise it with any change to the
    /// physics, the rider or a level's track.
    static constexpr const char* kGameVersion = "1";
    /// The scene a replay is left to.
    static constexpr const char* kMenuScene = "MainMenu";

    /// What is being watched.
    struct Watching {
        std::string level;
        RunRecording recording;
        /// The time stored with the replay.
        float storedTime = 0;
        std::string gameVersion, recordedAt;
        /// Recorded by another game version.
        bool otherVersion() const { return gameVersion != kGameVersion; }
    };

    /// The tracker of `engine`, added (once) when absent. Call while a scene loads or from a component
    /// hook, never from another module's callback.
    static RunTracker& Of(engine::Engine& engine);
    explicit RunTracker(engine::Engine& engine);
    ~RunTracker() override;

    /// Called by a level while it loads: its name and how to read its clock.
    void TrackLevel(std::string level, std::function<float()> clock);

    /// Loads `level` and plays its stored best run in it. False (and nothing happens) when the level has
    /// no replay this game can read.
    bool Watch(const std::string& level);
    /// Plays `replay` in `level` (loaded at the end of this frame).
    void Watch(Watching replay);
    /// True while the loaded level is a replay (also after its last recorded frame).
    bool watching() const { return playing_ || playedOut_; }
    /// The replay of the loaded level, or nullptr.
    const Watching* watched() const { return watching() ? &watching_ : nullptr; }
    /// The recorded frames have all been played.
    bool playedOut() const { return playedOut_; }

    /// The run of the loaded level so far (its frames up to and including the current one).
    const RunRecording& recording() const { return recording_; }
    /// The run as the save keeps it, with `time` as its level time. Made in storage the tracker keeps
    /// (sized at the level's load), valid until the next call.
    const engine::KeyValueStore::Replay& StoredForm(float time);
    /// Statistics of the run not yet written, with a finish: for the finish line's one commit. The
    /// seconds are then counted as written.
    engine::KeyValueStore::LevelStats TakeFinishStats();

    /// The ghost of the loaded level, or nullptr (none stored, the setting off, or a replay).
    GhostRider* ghost() const;

    void OnFrameStart(engine::Engine& engine) override;
    void OnRender(engine::Engine& engine) override;
    void OnSceneUnloaded(engine::Engine& engine) override;
    void OnSceneLoaded(engine::Engine& engine) override;

private:
    // A ride's recording is sized up front for this long at 60 frames a second.
    static constexpr float kReservedSeconds = 180;
    static constexpr size_t kReservedFrames = static_cast<size_t>(kReservedSeconds * 60);

    float FrameClock(float realSeconds);
    void WriteSeconds();
    float Clock() const { return clock_ ? clock_() : 0.0f; }
    bool HasStore() const;
    void SpawnGhost();

    engine::Engine& engine_;
    // The level loading now, and the one running.
    std::string loadingLevel_;
    std::function<float()> loadingClock_;
    std::string level_;
    std::function<float()> clock_;
    bool recordingOn_ = false;
    bool attemptCounted_ = false;
    bool riderWasDead_ = false;
    float secondsWritten_ = 0;
    float lastClock_ = 0;
    RunRecording recording_;
    engine::KeyValueStore::Replay stored_;  // StoredForm's, kept from ride to ride
    // Playback.
    std::optional<Watching> pendingWatch_;
    Watching watching_;
    bool playing_ = false, playedOut_ = false;
    bool frozenByReplay_ = false;
    // The frame being run, as the frame clock saw it begin.
    float frameDt_ = 0;
    bool frameFrozen_ = false;  // this frame runs at time scale 0 because the run's did
    size_t cursor_ = 0;
    std::vector<engine::Contact> contacts_;
    engine::Ref<engine::Object> ghost_;
    const engine::KeyValueStore* runStore_ = nullptr;
};

}  // namespace game
