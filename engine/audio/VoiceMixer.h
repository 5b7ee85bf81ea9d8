#pragma once
// A fixed set of voices, each reading a clip at its own pitch (linear resampling, so a pitch change
// takes effect at once and never allocates) and adding it into a stereo buffer. The audio device's
// thread calls Mix; the game thread starts, stops and adjusts voices. Without a device, Advance moves
// the voices on in time so what plays is still known.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/audio/AudioClip.h"

namespace engine {

class VoiceMixer {
public:
    static constexpr int kVoices = 32;

    /// Names one start of one voice; stale once that voice ends or is reused.
    struct Handle {
        int index = -1;
        uint32_t generation = 0;
        explicit operator bool() const { return index >= 0; }
        bool operator==(const Handle&) const = default;
    };
    struct Params {
        float gainLeft = 1, gainRight = 1;
        float pitch = 1;   ///< playback rate; 2 = an octave up and half as long; 0 stalls
        bool loop = false;
    };

    /// `outputRate`: samples per second of the buffers Mix fills.
    explicit VoiceMixer(int outputRate = 44100) : outputRate_(outputRate) {}
    void SetOutputRate(int rate);
    int outputRate() const { return outputRate_; }

    /// Starts `clip` on a free voice; with none free, takes over the oldest voice that does not loop.
    /// An empty handle when every voice loops or the clip is empty.
    Handle Start(std::shared_ptr<const AudioClip> clip, const Params& params);
    /// Ends the voice now (no-op for a stale handle).
    void Stop(Handle h);
    void StopAll();
    /// Changes gain, pitch or looping of a playing voice.
    void Set(Handle h, const Params& params);
    bool IsPlaying(Handle h) const;
    /// Clip and position (seconds into the clip) of a playing voice; nullptr when it has ended.
    const AudioClip* ClipOf(Handle h, float* seconds = nullptr) const;
    int ActiveCount() const;

    /// Renders the samples of every playing voice's clip that has none yet: a device's thread, which
    /// calls Mix, should find them there (Start needs only a clip's length).
    void RenderPlaying();
    /// Overwrites `stereo` (interleaved left/right, `frames` frames) with the sum of all voices.
    void Mix(float* stereo, int frames);
    /// Moves every voice on by `seconds` of output without producing samples.
    void Advance(double seconds);
    /// Releases the clips of voices that have ended (game thread, so no clip is freed on the audio
    /// thread).
    void Collect();

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip samples
        Params params;
        uint32_t generation = 0;
        uint64_t started = 0;
        bool active = false;
    };
    bool Valid(Handle h) const { return h.index >= 0 && h.index < kVoices && voices_[h.index].generation == h.generation; }
    void Step(Voice& v, double samples);
    template <class Sample>
    void MixVoice(Voice& v, const Sample* s, float scale, float* stereo, int frames);

    mutable std::mutex mutex_;
    std::array<Voice, kVoices> voices_;
    int outputRate_;
    uint64_t starts_ = 0;
};

}  // namespace engine
