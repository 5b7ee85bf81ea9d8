#pragma once
// Sound descriptions (data/assets/sounds.json) and the synthesiser that turns them into clips.
// Descriptions are checked when loaded; a clip's samples are synthesised when first needed, the same
// samples every time (noise comes from a seeded generator).
//
// A document: { "sampleRate": 44100, "mixer": {...} (read by AudioMixer), "sounds": { name: sound } }.
// A sound is { "gain": 1, "length": s (default: to the end of its last note), and "layers" or "sequence" }.
//   layer:    { "wave": sine|square|saw|triangle|noise, "frequency": Hz or [from, to] (a sweep; not
//               needed for noise), "sweep": "exponential" (default) or "linear", "start": s, "duration": s,
//               "gain": 1, "duty": 0.5 (square), "lowpass": Hz, "highpass": Hz, "seed": n (noise),
//               "envelope": { "attack": s, "decay": s, "sustain": 0..1, "release": s },
//               "repeat": { "count": n, "interval": s, "jitter": s, "gainJitter": 0..1, "pitchJitter": 0..0.9 } }
//   sequence: { "bpm": 120, "stepsPerBeat": 4, "steps": n (default: the longest pattern), "tracks": [
//               { the layer's wave, duty, gain, lowpass, highpass, seed and envelope keys, "legato": 0.9,
//                 "pattern": "C4 . E4 - | G4 x . ." } ] }   (note, "x" = a hit, "." = rest, "-" = hold;
//               "|" only marks bars). A note sounds for its steps × legato, then its release. A
//               sequence's notes wrap round its end, so the clip loops cleanly.
// Example:
//     "bounce": { "gain": 0.8, "layers": [
//         { "wave": "sine", "frequency": [300, 120], "duration": 0.15,
//           "envelope": { "attack": 0.003, "decay": 0.05, "sustain": 0.4, "release": 0.08 } } ] }


#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/JsonReader.h"

namespace engine {

class SoundLibrary {
public:
    enum class Wave : uint8_t { Sine, Square, Saw, Triangle, Noise };

    struct Envelope {
        float attack = 0.002f;  ///< seconds from silence to full level
        float decay = 0;        ///< seconds from full level down to `sustain`
        float sustain = 1;      ///< level held until the release, 0..1
        float release = 0.01f;  ///< seconds down to silence: the end of a layer's duration; after a note's steps
    };

    /// How a layer or a sequence track sounds.
    struct Voice {
        Wave wave = Wave::Sine;
        float duty = 0.5f;      ///< square waves: fraction of the cycle that is high
        float gain = 1;
        float lowpass = 0;      ///< Hz, 0 = off (one-pole)
        float highpass = 0;     ///< Hz, 0 = off (one-pole)
        Envelope envelope;
        uint32_t seed = 0;      ///< noise generator seed
    };

    struct Layer {
        Voice voice;
        float from = 440, to = 440;  ///< Hz at the start and end of each copy (a sweep when they differ)
        bool exponentialSweep = true;
        float start = 0;             ///< seconds from the sound's start
        float duration = 0.1f;
        int repeatCount = 1;         ///< copies of the layer
        float repeatInterval = 0;    ///< seconds between copies
        float repeatJitter = 0;      ///< up to this many seconds of random delay per copy
        float gainJitter = 0;        ///< up to this fraction of random level drop per copy
        float pitchJitter = 0;       ///< up to this fraction of random frequency change per copy
    };

    struct Note {
        int step = 0;
        int steps = 1;          ///< length in steps
        float frequency = 0;
    };

    struct Track {
        Voice voice;
        float legato = 0.9f;    ///< part of its steps a note sounds for
        std::vector<Note> notes;
    };

    struct Sound {
        std::string name;
        float gain = 1;
        float length = -1;      ///< seconds; -1 = up to the end of the last layer
        std::vector<Layer> layers;
        // A step sequence when `tracks` is not empty; its notes wrap round so the clip loops cleanly.
        float bpm = 120;
        int stepsPerBeat = 4;
        int steps = 0;
        std::vector<Track> tracks;
    };

    explicit SoundLibrary(int sampleRate = 44100) : sampleRate_(sampleRate) {}

    /// Reads the "sounds" object of a sounds document (and "sampleRate"). Throws DataError naming
    /// `source`, the sound and the layer or track on any bad value. Adds to what is loaded.
    void Load(const JsonValue& doc, const std::string& source);
    /// Same, from JSON text.
    void Parse(std::string_view json, const std::string& source);

    bool Has(std::string_view name) const { return sounds_.find(name) != sounds_.end(); }
    std::vector<std::string> Names() const;
    const Sound* Find(std::string_view name) const;
    int sampleRate() const { return sampleRate_; }

    /// The clip of a described sound, or nullptr for an unknown name. Its length is known at once; its
    /// samples are rendered the first time they are needed (a scene load resolves every sound it names;
    /// without a device none is ever heard), and kept as ToPcm of Render.
    std::shared_ptr<AudioClip> Synthesize(std::string_view name) const;
    /// The samples of `sound` at `sampleRate`.
    static std::vector<float> Render(const Sound& sound, int sampleRate);
    /// How many samples Render gives, without rendering.
    static size_t Frames(const Sound& sound, int sampleRate);
    /// Samples in [-1, 1] as 16-bit ones, rounded to the nearest step of 1/32767.
    static std::vector<int16_t> ToPcm(const std::vector<float>& samples);

private:
    int sampleRate_;
    std::map<std::string, Sound, std::less<>> sounds_;
};

}  // namespace engine
