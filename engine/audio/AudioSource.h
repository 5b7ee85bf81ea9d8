#pragma once
// Plays a clip through the audio system. One source plays one sound at a time (Play restarts it);
// PlayOneShot adds overlapping sounds. Disabling the source or its object stops everything it plays.
//
// Data: "clip" (sound name from data/assets/sounds.json), "outputAudioMixerGroup" (group name, e.g.
// "Effects"; empty = Master), "volume" (1), "pitch" (1), "loop" (false), "playOnAwake" (false),
// "mute" (false), "spatialBlend" (0 = heard everywhere, 1 = fully placed by distance and side from the listener),
// "minDistance" (1), "maxDistance" (50).

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace engine {

class AudioSource : public Component {
public:
    static void Describe(Schema<AudioSource>& s);

    Asset<AudioClip> clip;
    /// The mixer group this source's sound goes through; empty plays straight into Master.
    Asset<AudioMixerGroup> outputAudioMixerGroup;
    /// 0..1; values outside are clamped when played.
    float volume = 1;
    /// Playback rate, 0 or more; changes apply to the playing sound at the end of the frame.
    float pitch = 1;
    bool loop = false;
    /// Play whenever the source becomes enabled (object activation, scene load, spawn).
    bool playOnAwake = false;
    bool mute = false;
    float spatialBlend = 0;
    /// World units: full level up to minDistance from the listener, silent from maxDistance on.
    float minDistance = 1;
    float maxDistance = 50;

    /// Starts `clip` from its beginning, replacing what this source was playing.
    void Play();
    /// Stops the sound Play started (one-shots keep going).
    void Stop();
    /// Plays `sound` once on top of anything else, at volume × `volumeScale`.
    void PlayOneShot(const AudioClip& sound, float volumeScale = 1);
    /// True while the sound Play started is still sounding (a looping one until stopped).
    bool isPlaying() const;
    /// Seconds into the sound Play started; 0 when not playing.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    VoiceMixer::Handle voice_;
};

}  // namespace engine
