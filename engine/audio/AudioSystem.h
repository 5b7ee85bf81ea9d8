#pragma once
// The audio module: plays AudioSources' clips through the mixer. With Output::Device it opens the sound
// device through SDL (window mode); with Output::None (headless runs and tests) there is no device and
// voices move on with the frame's real time, so what plays, for how long, is known the same way.
// Every play is recorded, so a test can ask whether "bounce" was played and at what pitch.
//
// The device is opened only once the first frame is on screen, and on a thread of its own: finding
// and opening a sound system can take a tenth of a second or more (SDL tries one back end after
// another, and giving one up waits for its hot-plug thread), and no frame should wait for it. Until the
// open is taken over, at the end of the audio pass after it finished, voices run on the frame's real
// time, as without a device, and hold while the game is quiet, as the device would; the device then
// mixes them on from where they are. Nothing else in the game starts or stops an SDL subsystem while
// the frames run, and only this module calls SDL's audio functions, so the opening thread works on SDL
// audio state no one else touches meanwhile; the main thread calls them again only after joining it.
// Where no thread can be had (a browser build without threads) the device opens during the pass.
//
// Setup (the app):
//     auto& audio = engine.AddModule<AudioSystem>(headless ? AudioSystem::Output::None : AudioSystem::Output::Device);
//     AddAudioAssets(assets, audio, dataDir);   // clips and mixer groups by name (AudioComponents.h)
//
// At the end of each frame (OnRender) the module copies volume, pitch, loop and mixer levels of every
// playing source into its voice, stops voices whose source is gone, and frees finished clips.

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Engine.h"

struct SDL_Thread;

namespace engine {

class AudioSource;
class AudioListener;

/// Clips whose samples should be there before they first play, rendered on other threads once a
/// device is open (those asked for earlier then), and never when none opens: only a device needs them.
class RenderAhead {
public:
    void Add(std::shared_ptr<const AudioClip> clip);
    /// A device is open: renders what waits, and from now on what is added.
    void Start();
    /// No device will open: drops what waits, and from now on what is added.
    void Stop();

private:
    enum class State { Waiting, Started, Stopped } state_ = State::Waiting;
    std::vector<std::shared_ptr<const AudioClip>> waiting_;
};

class AudioSystem : public Module {
public:
    enum class Output { None, Device };

    /// With Output::Device the default sound device starts opening at the second frame's audio pass
    /// (the first frame has been drawn by then), or opens earlier through OpenDeviceNow; if that fails
    /// the module logs a warning and carries on without one.
    explicit AudioSystem(Output output = Output::None);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// True when a sound device is open.
    bool hasDevice() const { return device_; }
    /// True when sounds are heard, or may be once the device opens: clips' samples are needed then.
    bool heard() const { return device_ || pending_; }
    /// Renders clips ahead of their first play once the device is open (shared with the clip provider
    /// AddAudioAssets sets up).
    const std::shared_ptr<RenderAhead>& renderAhead() const { return renderAhead_; }
    /// True while a device is wanted but not opened yet (or opened and not yet taken over).
    bool devicePending() const { return pending_; }
    /// True once an open on the other thread has ended (opened or failed) and waits to be taken over
    /// at the next audio pass.
    bool deviceOpenFinished() const { return openDone_.load(std::memory_order_acquire); }
    /// Opens the wanted device now, if it is still pending (waiting for an open under way); true when
    /// one is open afterwards.
    bool OpenDeviceNow();
    /// Waits for an open under way on the other thread and takes its outcome over; nothing when none
    /// is under way. Call before other SDL subsystems are shut down (the runtime does, at its end).
    void FinishOpening();
    /// True while the device is kept silent: the game is frozen (time scale 0, a pause or a screen over
    /// it) or the window has lost the focus or is minimised. Voices hold where they are meanwhile.
    bool quiet() const { return quiet_; }
    /// Samples per second the voices are mixed at.
    int outputRate() const { return voices_.outputRate(); }
    AudioMixer& mixer() { return *mixer_; }
    /// The mixer, shared with the group assets that point into it.
    const std::shared_ptr<AudioMixer>& sharedMixer() const { return mixer_; }
    VoiceMixer& voices() { return voices_; }

    // --- What played --------------------------------------------------------------------------------
    struct PlayRecord {
        std::string clip;      ///< the clip's name
        Ref<Object> source;    ///< the source's object
        float time = 0;        ///< unscaled seconds since start
        float volume = 0;      ///< the source's volume × one-shot scale
        float pitch = 1;
        bool loop = false;
        bool oneShot = false;
        std::string group;     ///< output group name ("Master" when none)
    };
    static constexpr int kHistory = 256;
    /// Plays of a clip of that name since start (or ClearHistory).
    int PlayCount(std::string_view clipName) const;
    /// The latest play of that clip still in the history, or nullptr.
    const PlayRecord* LastPlay(std::string_view clipName) const;
    /// True while a voice plays a clip of that name.
    bool IsPlaying(std::string_view clipName) const;
    /// The last kHistory plays, oldest first.
    std::vector<PlayRecord> History() const;
    void ClearHistory();
    int activeVoices() const { return voices_.ActiveCount(); }

    // --- For AudioSource and AudioListener ----------------------------------------------------------
    /// Starts `clip` for `source` (volumeScale multiplies its volume); an empty handle when no voice
    /// could be had.
    VoiceMixer::Handle Play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot);
    /// Stops every voice of `source`.
    void StopAll(const AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    /// The listener 3D sources are heard from, or nullptr.
    AudioListener* listener() const;

    void OnRender(Engine& engine) override;

private:
    struct Slot {
        Ref<AudioSource> owner;
        VoiceMixer::Handle handle;
        float volumeScale = 1;
        bool oneShot = false;
    };
    // What an open of the device came to; made on the opening thread, read after joining it.
    struct Opened {
        uint32_t id = 0;  // SDL's audio device, paused; 0 when none could be had
        int rate = 44100, channels = 2;
        bool isFloat = true;
        std::string warning;  // why there is none
        double ms = 0;        // how long it took
    };
    VoiceMixer::Params ParamsFor(const AudioSource& source, float volumeScale, bool oneShot) const;
    static Opened OpenDevice(void* userdata);
    static int OpenerMain(void* self);
    void StartOpening();
    void TakeOver(Opened opened);
    static void Callback(void* self, unsigned char* stream, int len);

    std::shared_ptr<AudioMixer> mixer_;
    VoiceMixer voices_;
    std::array<Slot, VoiceMixer::kVoices> slots_;
    std::vector<Ref<AudioListener>> listeners_;
    std::array<PlayRecord, kHistory> history_;
    size_t historyNext_ = 0, historySize_ = 0;
    // Plays per clip name, in slots whose names have room reserved, so counting a play does not
    // allocate (only a name longer than the room, once, or more distinct names than slots).
    struct Count {
        std::string name;
        int plays = 0;
    };
    std::vector<Count> counts_;
    size_t countsUsed_ = 0;
    std::shared_ptr<RenderAhead> renderAhead_;
    int renders_ = 0;       // OnRender passes so far
    bool pending_ = false;  // a device is wanted and not opened yet
    bool device_ = false;
    uint32_t deviceId_ = 0;  // SDL's audio device
    int deviceChannels_ = 2;
    bool deviceFloat_ = true;
    std::vector<float> scratch_;  // audio thread: one block of stereo floats
    std::atomic<bool> quiet_{false};
    SDL_Thread* opener_ = nullptr;  // opens the device off the frames; SDL's own thread, so SDL frees
                                    // what it keeps per thread (its error text) when it ends
    Opened opened_;                 // written by opener_ before openDone_
    std::atomic<bool> openDone_{false};
};

}  // namespace engine
