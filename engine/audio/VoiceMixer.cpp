/*
 * Plays clips on a fixed set of voices and sums them into a stereo buffer. Start claims a voice
 * and returns its index with its generation; calls that take a handle compare that generation
 * first, so one kept past its voice's end does nothing. Mix and Advance share Step, where a voice
 * wraps or runs out. A voice that ran out keeps its clip until Collect, StopAll or another Start
 * lets go of it.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VoiceMixer::SetOutputRate(int rate) {
    std::lock_guard lock(mutex_);
    outputRate_ = rate;
}

VoiceMixer::Handle VoiceMixer::Start(std::shared_ptr<const AudioClip> clip, const Params& params) {
    if (!clip || clip->frames() == 0) return {};
    std::lock_guard lock(mutex_);
    int pick = -1;
    for (int i = 0; i < kVoices && pick < 0; ++i)
        if (!voices_[i].active) pick = i;
    if (pick < 0) {
        // The lowest start number is the oldest: with looping voices left out, starts 7 and 5 give
        // 5.
        for (int i = 0; i < kVoices; ++i)
            if (!voices_[i].params.loop && (pick < 0 || voices_[i].started < voices_[pick].started)) pick = i;
        if (pick < 0) return {};
    }
    Voice& v = voices_[pick];
    v.clip = std::move(clip);
    v.position = 0;
    v.params = params;
    // Makes the handle of a taken-over voice stale, so its holder can't stop or adjust the new
    // sound.
    v.generation++;
    v.started = ++starts_;
    v.active = true;
    return {pick, v.generation};
}

void VoiceMixer::Stop(Handle h) {
    std::shared_ptr<const AudioClip> drop;  // freed after the lock is released
    std::lock_guard lock(mutex_);
    if (!Valid(h)) return;
    Voice& v = voices_[h.index];
    v.active = false;
    v.generation++;
    drop = std::move(v.clip);
}

void VoiceMixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.active) v.generation++;
        v.active = false;
        v.clip.reset();
    }
}

void VoiceMixer::Set(Handle h, const Params& params) {
    std::lock_guard lock(mutex_);
    if (Valid(h) && voices_[h.index].active) voices_[h.index].params = params;
}

bool VoiceMixer::IsPlaying(Handle h) const {
    std::lock_guard lock(mutex_);
    return Valid(h) && voices_[h.index].active;
}

const AudioClip* VoiceMixer::ClipOf(Handle h, float* seconds) const {
    std::lock_guard lock(mutex_);
    if (!Valid(h) || !voices_[h.index].active) return nullptr;
    const Voice& v = voices_[h.index];
    if (seconds) *seconds = static_cast<float>(v.position / v.clip->sampleRate());
    return v.clip.get();
}

int VoiceMixer::ActiveCount() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_) n += v.active ? 1 : 0;
    return n;
}

void VoiceMixer::Step(Voice& v, double samples) {
    v.position += samples;
    const double n = static_cast<double>(v.clip->frames());
    if (v.position < n) return;
    if (v.params.loop) {
        // One step can pass the end more than once, hence fmod: at 250 in a clip of 100 samples,
        // play goes on from 50.
        v.position = std::fmod(v.position, n);
    } else {
        v.active = false;
        v.generation++;
    }
}

// Adds voice `v` reading samples `s` (floats in [-1, 1], or 16-bit ones scaled by `scale`).
template <class Sample>
void VoiceMixer::MixVoice(Voice& v, const Sample* s, float scale, float* stereo, int frames) {
    const size_t n = v.clip->frames();
    // Clip samples per output frame: a 22050 Hz clip at pitch 2 into 44100 Hz gives 1. Negative
    // pitch counts as 0, so the position never moves backwards.
    const double step = static_cast<double>(std::max(0.0f, v.params.pitch)) * v.clip->sampleRate() / outputRate_;
    const float gl = v.params.gainLeft * scale, gr = v.params.gainRight * scale;
    for (int f = 0; f < frames && v.active; ++f) {
        const size_t i = static_cast<size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i));
        const float a = static_cast<float>(s[i]);
        // The last sample blends into the first when looping, else into silence: at 99.25 of 100
        // looping samples, x is 0.75 of s[99] plus 0.25 of s[0].
        const float b = i + 1 < n ? static_cast<float>(s[i + 1]) : v.params.loop ? static_cast<float>(s[0]) : 0.0f;
        const float x = a + (b - a) * frac;
        stereo[2 * f] += x * gl;
        stereo[2 * f + 1] += x * gr;
        Step(v, step);
    }
}

void VoiceMixer::RenderPlaying() {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_)
        if (v.active) v.clip->pcm();
}

void VoiceMixer::Mix(float* stereo, int frames) {
    std::fill(stereo, stereo + 2 * static_cast<size_t>(frames), 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        if (v.clip->is16Bit())
            MixVoice(v, v.clip->pcm().data(), 1.0f / AudioClip::kPcmScale, stereo, frames);
        else
            MixVoice(v, v.clip->samples().data(), 1.0f, stereo, frames);
    }
}

void VoiceMixer::Advance(double seconds) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.active) Step(v, seconds * std::max(0.0f, v.params.pitch) * v.clip->sampleRate());
}

void VoiceMixer::Collect() {
    // Declared before the lock, so destroyed after it: the clips are freed with the mutex already
    // released.
    std::array<std::shared_ptr<const AudioClip>, kVoices> drop;
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kVoices; ++i)
        if (!voices_[i].active && voices_[i].clip) drop[i] = std::move(voices_[i].clip);
}

}  // namespace engine
