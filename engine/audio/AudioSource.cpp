/*
 * Turns the component's calls into voices of the AudioSystem. Play keeps the handle of its voice
 * in voice_, which Stop, isPlaying and time use, while one-shots are known only to the system.
 * Disabling goes through StopAll, which reaches both kinds.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void AudioSource::Describe(Schema<AudioSource>& s) {
    s.Field("clip", &AudioSource::clip);
    s.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    s.Field("volume", &AudioSource::volume);
    s.Field("pitch", &AudioSource::pitch);
    s.Field("loop", &AudioSource::loop);
    s.Field("playOnAwake", &AudioSource::playOnAwake);
    s.Field("mute", &AudioSource::mute);
    s.Field("spatialBlend", &AudioSource::spatialBlend);
    s.Field("minDistance", &AudioSource::minDistance);
    s.Field("maxDistance", &AudioSource::maxDistance);
    s.Operation("Play", &AudioSource::Play);
    s.Operation("Stop", &AudioSource::Stop);
}

namespace {
// For calls that ask for sound, where a missing module deserves a warning; Stop and the queries
// look it up quietly.
AudioSystem* System(const AudioSource& s, const char* call) {
    AudioSystem* a = s.engine().GetModule<AudioSystem>();
    if (!a) Log::Warning("{} › AudioSource.{}: the engine has no AudioSystem module", s.object().Path(), call);
    return a;
}
}  // namespace

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("{} › AudioSource.Play: no clip", object().Path());
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("{} › AudioSource.Play: the source is disabled or its object inactive", object().Path());
        return;
    }
    AudioSystem* a = System(*this, "Play");
    if (!a) return;
    // Stops just the voice of the previous Play, so one-shots from this source carry on.
    if (voice_) a->voices().Stop(voice_);
    // The handle is empty when no voice was to be had, and isPlaying then returns false.
    voice_ = a->Play(*this, *clip, 1, false);
}

void AudioSource::Stop() {
    if (!voice_) return;
    if (AudioSystem* a = engine().GetModule<AudioSystem>()) a->voices().Stop(voice_);
    voice_ = {};
}

// The handle is not kept, so Stop, isPlaying and time take no notice of this sound and several can
// overlap.
void AudioSource::PlayOneShot(const AudioClip& sound, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning("{} › AudioSource.PlayOneShot: the source is disabled or its object inactive", object().Path());
        return;
    }
    if (AudioSystem* a = System(*this, "PlayOneShot")) a->Play(*this, sound, volumeScale, true);
}

bool AudioSource::isPlaying() const {
    if (!voice_) return false;
    AudioSystem* a = engine().GetModule<AudioSystem>();
    return a && a->voices().IsPlaying(voice_);
}

float AudioSource::time() const {
    float seconds = 0;
    if (AudioSystem* a = voice_ ? engine().GetModule<AudioSystem>() : nullptr) a->voices().ClipOf(voice_, &seconds);
    return seconds;
}

void AudioSource::OnEnable() {
    // Testing the clip here spares a source without one the warning Play would log.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // StopAll finds voices by their owner, which covers the one-shots that voice_ doesn't know.
    if (AudioSystem* a = engine().GetModule<AudioSystem>()) a->StopAll(*this);
    voice_ = {};
}

}  // namespace engine
