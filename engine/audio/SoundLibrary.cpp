/*
 * Turns JSON descriptions of sounds into audio clips by synthesis. Load checks each sound and
 * stores it as plain data, built either from layers (single or repeated notes placed in seconds)
 * or from a sequence of tracks (note patterns placed on steps). Synthesize looks a sound up by
 * name and hands out a clip that knows its length at once, but renders its samples through a
 * stored function. Rendering adds every note into one float buffer sized by Frames, then applies
 * the sound's gain, clamps, and converts to 16-bit. Noise and jitter come from seeds derived from
 * the sound's name unless the data gives one, so a sound comes out the same on each run. The
 * parsing code relies on Fail not returning: values are used right after their check without
 * another test.
 */
#include "engine/audio/SoundLibrary.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/data/DataError.h"
#include "engine/data/DataPlace.h"

namespace engine {

using json = JsonValue;

namespace {

constexpr double kTwoPi = 6.283185307179586;

using Where = DataPlace;

// A number read from `obj[key]` (or `fallback` when absent), checked against [lo, hi].
float Num(const json& obj, const char* key, float fallback, float lo, float hi, const Where& w) {
    const json* found = obj.Find(key);
    // The fallback skips the range check, so a caller can pass one outside the range to mean "not
    // given", as Load does with -1 for the length.
    if (!found) return fallback;
    const json& v = *found;
    if (!v.IsNumber()) w.Fail(fmt::format("\"{}\" must be a number, got {}", key, v.Dump(true)));
    const float f = static_cast<float>(v.Double());
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(f >= lo && f <= hi)) w.Fail(fmt::format("\"{}\" is {}; it must lie in [{}, {}]", key, f, lo, hi));
    return f;
}

// FNV-1a hash of a sound's name, the base of its default seeds. A seed thus depends on the name
// and not on the place in the document, but renaming a sound changes its noise and jitter. The
// cast to uint8_t keeps non-ASCII names hashing alike whether char is signed or not.
uint32_t Fnv1a(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// xorshift32: tiny, and the same numbers on every platform.
struct Noise {
    // Must not be 0: shifts and xors of 0 give 0 again, and the noise would be a constant. The
    // constructor swaps a seed of 0 for a fixed number.
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Takes the top 24 bits, as many as a float holds exactly, so the result lies in [-1, 1) and
    // never rounds up to 1. Unit does the same for [0, 1).
    float Bipolar() { return static_cast<float>(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
};

SoundLibrary::Wave ParseWave(const json& v, const Where& w) {
    static const std::pair<const char*, SoundLibrary::Wave> names[] = {
        {"sine", SoundLibrary::Wave::Sine}, {"square", SoundLibrary::Wave::Square}, {"saw", SoundLibrary::Wave::Saw},
        {"triangle", SoundLibrary::Wave::Triangle}, {"noise", SoundLibrary::Wave::Noise}};
    // A value that is not a string and a string that matches no name both end at the failure
    // below.
    if (v.IsString())
        for (auto& [n, wave] : names)
            if (v.String() == n) return wave;
    w.Fail(fmt::format("unknown wave {} (use sine, square, saw, triangle or noise)", v.Dump(true)));
}

// Reads the fields layers and tracks share. It does not check for unknown keys, because the two
// allow different sets; each caller runs CheckKeys first.
SoundLibrary::Voice ParseVoice(const json& j, uint32_t defaultSeed, float nyquist, const Where& w) {
    SoundLibrary::Voice v;
    const json* wave = j.Find("wave");
    if (!wave) w.Fail("needs a \"wave\"");
    v.wave = ParseWave(*wave, w);
    v.duty = Num(j, "duty", 0.5f, 0.01f, 0.99f, w);
    v.gain = Num(j, "gain", 1, 0, 4, w);
    // 0 turns a filter off, for lowpass and highpass alike; RenderNote tests for it.
    v.lowpass = Num(j, "lowpass", 0, 0, nyquist, w);
    v.highpass = Num(j, "highpass", 0, 0, nyquist, w);
    v.seed = defaultSeed;
    if (const json* seed = j.Find("seed")) {
        if (!seed->IsUnsigned()) w.Fail("\"seed\" must be a whole number of 0 or more");
        v.seed = static_cast<uint32_t>(seed->Unsigned());
    }
    if (const json* envelope = j.Find("envelope")) {
        const json& e = *envelope;
        const Where ew = w.In("envelope");
        CheckKeys(e, {"attack", "decay", "sustain", "release"}, ew);
        v.envelope.attack = Num(e, "attack", v.envelope.attack, 0, 60, ew);
        v.envelope.decay = Num(e, "decay", v.envelope.decay, 0, 60, ew);
        v.envelope.sustain = Num(e, "sustain", v.envelope.sustain, 0, 1, ew);
        v.envelope.release = Num(e, "release", v.envelope.release, 0, 60, ew);
    }
    return v;
}

// Keeps the release from starting before the note does. Only layers need this: a track note's
// duration has the release added to it in Render.
void CheckRelease(const SoundLibrary::Voice& v, float duration, const Where& w) {
    if (v.envelope.release > duration)
        w.Fail(fmt::format("the envelope's release of {} s is longer than the {} s it belongs to", v.envelope.release, duration));
}

SoundLibrary::Layer ParseLayer(const json& j, uint32_t seed, float nyquist, const Where& w) {
    CheckKeys(j, {"wave", "duty", "gain", "lowpass", "highpass", "seed", "envelope", "frequency", "sweep", "start",
                  "duration", "repeat"}, w);
    SoundLibrary::Layer l;
    l.voice = ParseVoice(j, seed, nyquist, w);
    if (const json* frequency = j.Find("frequency")) {
        const json& f = *frequency;
        auto hz = [&](const json& v) {
            if (!v.IsNumber()) w.Fail(fmt::format("\"frequency\" is Hz, or [from, to] in Hz; got {}", f.Dump(true)));
            const float x = static_cast<float>(v.Double());
            // Both ends are excluded. An exponential sweep divides by the start frequency, so 0
            // cannot be let in, and a tone at or above half the sample rate cannot be represented.
            if (!(x > 0 && x < nyquist)) w.Fail(fmt::format("frequency {} Hz is outside (0, {}) Hz", x, nyquist));
            return x;
        };
        if (f.IsArray()) {
            if (f.size() != 2) w.Fail(fmt::format("a sweep is [from, to] in Hz, got {}", f.Dump(true)));
            l.from = hz(f[0]);
            l.to = hz(f[1]);
        } else {
            // Equal ends mean a steady pitch; RenderNote then skips the sweep formula.
            l.from = l.to = hz(f);
        }
    } else if (l.voice.wave != SoundLibrary::Wave::Noise) {
        w.Fail("a tone needs a \"frequency\"");
    }
    if (const json* sweep = j.Find("sweep")) {
        // Anything but a string becomes an empty view, which matches neither word and so fails
        // below.
        const std::string_view s = sweep->IsString() ? sweep->String() : std::string_view();
        if (s == "linear") l.exponentialSweep = false;
        else if (s == "exponential") l.exponentialSweep = true;
        else w.Fail(fmt::format("\"sweep\" is \"linear\" or \"exponential\", got {}", sweep->Dump(true)));
    }
    l.start = Num(j, "start", 0, 0, 600, w);
    // Asked for separately because Num would quietly return its fallback of 0 for a missing key.
    if (!j.Find("duration")) w.Fail("needs a \"duration\" in seconds");
    l.duration = Num(j, "duration", 0, 0.001f, 600, w);
    CheckRelease(l.voice, l.duration, w);
    if (const json* repeat = j.Find("repeat")) {
        const json& r = *repeat;
        const Where rw = w.In("repeat");
        CheckKeys(r, {"count", "interval", "jitter", "gainJitter", "pitchJitter"}, rw);
        const json* count = r.Find("count");
        if (!count || !count->IsUnsigned() || count->Unsigned() < 1 || count->Unsigned() > 10000)
            rw.Fail("\"count\" must be a whole number from 1 to 10000");
        l.repeatCount = static_cast<int>(count->Unsigned());
        l.repeatInterval = Num(r, "interval", 0, 0, 60, rw);
        l.repeatJitter = Num(r, "jitter", 0, 0, 60, rw);
        l.gainJitter = Num(r, "gainJitter", 0, 0, 1, rw);
        // The limit of 0.9 keeps the bend factor in Render at 0.1 or more, so a jittered frequency
        // stays above 0.
        l.pitchJitter = Num(r, "pitchJitter", 0, 0, 0.9f, rw);
    }
    return l;
}

// "C4", "F#3", "Bb5" -> Hz (A4 = 440).
bool NoteFrequency(std::string_view token, float& hz) {
    // Semitones above C, indexed from the letter A. Octave numbers change at C, so A and B are the
    // highest notes of their octave, not the lowest.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return false;
    int semi = semis[token[0] - 'A'];
    size_t i = 1;
    if (token[i] == '#') { ++semi; ++i; }
    else if (token[i] == 'b') { --semi; ++i; }
    // Exactly one octave digit must be left. The length is tested first, so for "C#", where i is
    // already 2, the missing character is not read.
    if (i + 1 != token.size() || token[i] < '0' || token[i] > '8') return false;
    // C4 gives (4 + 1) * 12 + 0 = 60 and A4 gives 69, the reference for 440 Hz. F#3 is 54, 15
    // semitones lower, about 185 Hz. "Cb4" gives 59, the same as B3.
    const int midi = (token[i] - '0' + 1) * 12 + semi;
    hz = 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
    return true;
}

SoundLibrary::Track ParseTrack(const json& j, uint32_t seed, float nyquist, const Where& w) {
    CheckKeys(j, {"wave", "duty", "gain", "lowpass", "highpass", "seed", "envelope", "legato", "pattern"}, w);
    SoundLibrary::Track t;
    t.voice = ParseVoice(j, seed, nyquist, w);
    t.legato = Num(j, "legato", 0.9f, 0.05f, 1, w);
    const json* patternValue = j.Find("pattern");
    if (!patternValue || !patternValue->IsString()) w.Fail("needs a \"pattern\" string of steps");
    const std::string_view pattern = patternValue->String();
    int step = 0;
    size_t pos = 0;
    // Each token takes one step, rests and holds included; separators take none, so bars can be
    // marked anywhere between tokens.
    while (pos < pattern.size()) {
        if (pattern[pos] == ' ' || pattern[pos] == '|') { ++pos; continue; }  // "|" marks bars for the eye
        const size_t end = pattern.find_first_of(" |", pos);
        const std::string_view token = pattern.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? pattern.size() : end;
        if (token == ".") {
        } else if (token == "-") {
            // The last note must end exactly at this step. In "C4 - . -" the first hold stretches
            // the note to two steps, while the second, at step 3, fails because the note ended at
            // step 2.
            if (t.notes.empty() || t.notes.back().step + t.notes.back().steps != step)
                w.Fail(fmt::format("step {}: \"-\" holds a note, but no note sounds before it", step));
            t.notes.back().steps++;
        } else if (token == "x") {
            // A hit without a pitch, meant for noise, where the frequency has no effect; with a
            // tonal wave it sounds as A4.
            t.notes.push_back({step, 1, 440});
        } else {
            float hz = 0;
            if (!NoteFrequency(token, hz))
                w.Fail(fmt::format("step {}: \"{}\" is not a note (C4, F#3, Bb5), \"x\", \".\" or \"-\"", step, token));
            if (hz >= nyquist) w.Fail(fmt::format("step {}: {} is too high for the sample rate", step, token));
            t.notes.push_back({step, 1, hz});
        }
        ++step;
    }
    // Catches an empty pattern or one of separators only. A pattern of rests passes and yields a
    // track without notes.
    if (step == 0) w.Fail("the pattern has no steps");
    return t;
}

// --- Synthesis ---------------------------------------------------------------------------------------

float EnvelopeAt(const SoundLibrary::Envelope& e, float t, float duration) {
    // The level before any release. With attack 0.1, decay 0.1 and sustain 0.5, x = 0.15 is
    // halfway through the decay and gives 0.75. A stage of length 0 is skipped by its comparison,
    // so it never divides by 0.
    auto ads = [&](float x) {
        if (x < e.attack) return x / e.attack;
        x -= e.attack;
        if (x < e.decay) return 1.0f - (1.0f - e.sustain) * (x / e.decay);
        return e.sustain;
    };
    const float releaseStart = duration - e.release;
    if (t < releaseStart) return ads(t);
    if (e.release <= 0) return 0;
    // Fades from the level reached when the release starts, so a note released during its attack
    // or decay does not jump. With duration 1, release 0.2 and a level of 0.5 there, t = 0.9 gives
    // 0.25.
    return ads(std::max(0.0f, releaseStart)) * std::max(0.0f, (duration - t) / e.release);
}

// Expects the phase in cycles, within [0, 1). Noise ignores it and draws one number per call, so
// the order of calls decides which values a note gets.
float WaveAt(SoundLibrary::Wave wave, double phase, float duty, Noise& noise) {
    switch (wave) {
        case SoundLibrary::Wave::Sine: return static_cast<float>(std::sin(kTwoPi * phase));
        case SoundLibrary::Wave::Square: return phase < duty ? 1.0f : -1.0f;
        case SoundLibrary::Wave::Saw: return static_cast<float>(2 * phase - 1);
        case SoundLibrary::Wave::Triangle: return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
        case SoundLibrary::Wave::Noise: return noise.Bipolar();
    }
    return 0;
}

// Adds one note of `voice` into `out` from `first` for `duration` seconds, sweeping from `f0` to `f1`
// Hz. With `wrap`, samples past the end go round to the start (music loops).
void RenderNote(std::vector<float>& out, long first, float duration, const SoundLibrary::Voice& voice, float f0, float f1,
                bool exponential, float gain, int rate, Noise& noise, bool wrap) {
    const long count = std::lround(duration * rate);
    const long size = static_cast<long>(out.size());
    // An empty buffer would make the wrap below take a remainder by 0.
    if (size == 0) return;
    // Coefficient of a one-pole filter: 1 lets the sample through unchanged, smaller values follow
    // it more slowly. A cutoff of 1000 Hz at 44100 samples per second gives about 0.13.
    const float lowA = voice.lowpass > 0 ? 1.0f - std::exp(static_cast<float>(-kTwoPi) * voice.lowpass / rate) : 1.0f;
    const float highA = voice.highpass > 0 ? 1.0f - std::exp(static_cast<float>(-kTwoPi) * voice.highpass / rate) : 0.0f;
    float low = 0, high = 0;
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        const float t = static_cast<float>(i) / rate;
        const float u = duration > 0 ? t / duration : 0;
        // From 100 to 400 Hz, the midpoint is 200 Hz with the exponential sweep (equal musical
        // intervals in equal times) and 250 Hz with the linear one.
        const float f = f0 == f1 ? f0 : exponential ? f0 * std::pow(f1 / f0, u) : f0 + (f1 - f0) * u;
        float s = WaveAt(voice.wave, phase, voice.duty, noise);
        // The phase is summed sample by sample instead of computed from f * t, which would give
        // wrong pitches while f changes. Dropping whole cycles keeps it in the range WaveAt needs.
        phase += static_cast<double>(f) / rate;
        phase -= std::floor(phase);
        low += lowA * (s - low);
        s = low;
        if (highA > 0) {
            // Tracks the slow part of the signal, then takes it away, which leaves the high
            // frequencies.
            high += highA * (s - high);
            s -= high;
        }
        out[at] += s * gain * EnvelopeAt(voice.envelope, t, duration);
    }
}

float LayerEnd(const SoundLibrary::Layer& l) {
    return l.start + (l.repeatCount - 1) * l.repeatInterval + l.repeatJitter + l.duration;
}

}  // namespace

void SoundLibrary::Load(const json& doc, const std::string& source) {
    const Where top{source, {}};
    if (!doc.IsObject()) top.Fail("a sounds document is a JSON object");
    CheckKeys(doc, {"sampleRate", "mixer", "sounds"}, top);
    // A document without a rate keeps the one already set. It has to be known before the sounds
    // are read, as their frequency limits depend on it.
    if (doc.Find("sampleRate")) sampleRate_ = static_cast<int>(Num(doc, "sampleRate", 44100, 8000, 192000, top));
    const float nyquist = sampleRate_ / 2.0f;
    const json* sounds = doc.Find("sounds");
    if (!sounds) return;
    if (!sounds->IsObject()) top.Fail("\"sounds\" must be an object of named sounds");
    // In name order, so of several bad sounds the message names the same one wherever it is written.
    for (const json* key : sounds->SortedKeys()) {
        const Where w = top.In(fmt::format("sound \"{}\"", key->String()));
        // The value is stored right after its key.
        const json& j = key[1];
        CheckKeys(j, {"gain", "length", "layers", "sequence"}, w);
        Sound s;
        s.name = key->String();
        s.gain = Num(j, "gain", 1, 0, 4, w);
        s.length = Num(j, "length", -1, 0.001f, 600, w);
        const uint32_t seed = Fnv1a(s.name);
        const json* layers = j.Find("layers");
        const json* sequence = j.Find("sequence");
        // True when both are given and also when neither is.
        if ((layers != nullptr) == (sequence != nullptr)) w.Fail("give either \"layers\" or \"sequence\"");
        if (layers) {
            if (!layers->IsArray() || layers->empty()) w.Fail("\"layers\" must be a non-empty array");
            // Each layer gets its own seed offset, so two noise layers of one sound do not play
            // identical noise.
            for (size_t i = 0; i < layers->size(); ++i)
                s.layers.push_back(ParseLayer((*layers)[i], seed + 7919u * static_cast<uint32_t>(i), nyquist,
                                              w.In(fmt::format("layer {}", i))));
        } else {
            const json& q = *sequence;
            const Where qw = w.In("sequence");
            CheckKeys(q, {"bpm", "stepsPerBeat", "steps", "tracks"}, qw);
            s.bpm = Num(q, "bpm", 120, 20, 400, qw);
            // A fraction is cut off: 4.5 becomes 4.
            s.stepsPerBeat = static_cast<int>(Num(q, "stepsPerBeat", 4, 1, 16, qw));
            const json* tracks = q.Find("tracks");
            if (!tracks || !tracks->IsArray() || tracks->empty()) qw.Fail("\"tracks\" must be a non-empty array");
            int longest = 0;
            for (size_t i = 0; i < tracks->size(); ++i) {
                const Where tw = qw.In(fmt::format("track {}", i));
                s.tracks.push_back(ParseTrack((*tracks)[i], seed + 104729u * static_cast<uint32_t>(i + 1), nyquist, tw));
                // Steps in the pattern (tokens), for the default length.
                int used = 0;
                // Counts the tokens again because the notes do not show rests at the end: in "C4 -
                // . ." the only note covers two steps, but the pattern is four long. It must split
                // the text at the same separators as ParseTrack.
                bool inToken = false;
                for (char c : (*tracks)[i].Find("pattern")->String()) {
                    const bool sep = c == ' ' || c == '|';
                    if (!sep && !inToken) ++used;
                    inToken = !sep;
                }
                longest = std::max(longest, used);
            }
            s.steps = q.Find("steps") ? static_cast<int>(Num(q, "steps", 0, 1, 4096, qw)) : longest;
            // Only a note's start has to lie inside the sequence; one held past the end wraps
            // round to the beginning when rendered.
            for (size_t i = 0; i < s.tracks.size(); ++i)
                for (const Note& n : s.tracks[i].notes)
                    if (n.step >= s.steps)
                        qw.In(fmt::format("track {}", i)).Fail(fmt::format("step {} lies past the sequence's {} steps", n.step, s.steps));
        }
        // std::move only casts here, so the name is still intact when it is used as the key. A
        // sound of the same name is replaced, and others from earlier loads stay.
        sounds_[s.name] = std::move(s);
    }
}

void SoundLibrary::Parse(std::string_view text, const std::string& source) { Load(ParseAssetJson(text, source).root(), source); }

std::vector<std::string> SoundLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [n, s] : sounds_) names.push_back(n);
    return names;
}

const SoundLibrary::Sound* SoundLibrary::Find(std::string_view name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

size_t SoundLibrary::Frames(const Sound& s, int rate) {
    float length = s.length;
    // A given length wins; otherwise a sequence lasts its steps and layers last until the latest
    // one ends. At 120 bpm with 4 steps per beat a step is 0.125 s, so 16 steps make 2 s, or 88200
    // frames at 44100. Render sizes its buffer by this same result, so the clip's announced length
    // matches its samples.
    if (length <= 0 && !s.tracks.empty()) {
        length = s.steps * (60.0f / s.bpm / s.stepsPerBeat);
    } else if (length <= 0) {
        length = 0;
        for (const Layer& l : s.layers) length = std::max(length, LayerEnd(l));
    }
    return static_cast<size_t>(std::lround(length * rate));
}

std::vector<float> SoundLibrary::Render(const Sound& s, int rate) {
    std::vector<float> out(Frames(s, rate), 0.0f);
    if (!s.tracks.empty()) {
        const float stepSeconds = 60.0f / s.bpm / s.stepsPerBeat;
        for (const Track& t : s.tracks) {
            // One generator for the whole track, so repeated noise hits differ from each other.
            Noise noise(t.voice.seed);
            for (const Note& n : t.notes) {
                // The note is held for its steps; the release rings on after it.
                const float duration = n.steps * stepSeconds * t.legato + t.voice.envelope.release;
                // Each start is computed from its step number and rounded once, so rounding errors
                // do not add up along the track. Wrapping lets the tail of the last notes sound
                // over the start, which keeps a loop seamless.
                RenderNote(out, std::lround(n.step * stepSeconds * rate), duration, t.voice, n.frequency, n.frequency, false,
                           t.voice.gain, rate, noise, true);
            }
        }
    } else {
        for (const Layer& l : s.layers) {
            Noise noise(l.voice.seed);
            // Jitter draws from a generator of its own, so the noise samples do not use up its
            // numbers.
            Noise jitter(l.voice.seed ^ 0x5bd1e995u);
            for (int k = 0; k < l.repeatCount; ++k) {
                // Each repeat draws three numbers in a fixed order, even where a jitter is 0, so
                // changing one jitter setting leaves the others' random values as they were. Time
                // jitter only delays and gain jitter only lowers; pitch can bend either way.
                const float at = l.start + k * l.repeatInterval + jitter.Unit() * l.repeatJitter;
                const float gain = l.voice.gain * (1.0f - jitter.Unit() * l.gainJitter);
                const float bend = 1.0f + (jitter.Unit() * 2 - 1) * l.pitchJitter;
                RenderNote(out, std::lround(at * rate), l.duration, l.voice, l.from * bend, l.to * bend, l.exponentialSweep, gain,
                           rate, noise, false);
            }
        }
    }
    // Applied after all notes are summed, so loud overlaps are cut at full scale rather than
    // scaled down.
    for (float& x : out) x = std::clamp(x * s.gain, -1.0f, 1.0f);
    return out;
}

std::vector<int16_t> SoundLibrary::ToPcm(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    // Rounds to the nearest value and clamps first, so callers may pass samples beyond [-1, 1].
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * AudioClip::kPcmScale));
    return pcm;
}

// Returns nullptr for an unknown name. The stored function holds copies of the sound and the rate,
// so a clip still renders the sound it was made from after the library loads another of that name
// or is gone.
std::shared_ptr<AudioClip> SoundLibrary::Synthesize(std::string_view name) const {
    const Sound* s = Find(name);
    if (!s) return nullptr;
    // Rendered when first needed: a scene names many sounds and plays few of them early.
    return std::make_shared<AudioClip>(s->name, sampleRate_, Frames(*s, sampleRate_),
                                       std::function<std::vector<int16_t>()>([sound = *s, rate = sampleRate_] {
                                           return ToPcm(Render(sound, rate));
                                       }));
}

}  // namespace engine
