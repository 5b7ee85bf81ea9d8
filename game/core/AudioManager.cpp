/*
 * Turns the sound and music switches into levels on the mixer, and publishes one manager as the
 * shared Instance.
 */
#include "game/core/AudioManager.h"

#include "engine/core/Engine.h"

namespace game {

void AudioManager::Describe(engine::Schema<AudioManager>& s) { s.Field("mixerGroup", &AudioManager::mixerGroup); }

namespace {
void SetLevel(const engine::Asset<engine::AudioMixerGroup>& group, const char* parameter, bool on) {
    // With no group or no mixer behind it, the switch is ignored.
    if (group && group->audioMixer)
        group->audioMixer->SetFloat(parameter, on ? engine::AudioMixer::kFullDecibels : engine::AudioMixer::kSilentDecibels);
}
}  // namespace

void AudioManager::ApplySfx(bool on) const { SetLevel(mixerGroup, kSfxParameter, on); }
void AudioManager::ApplyMusic(bool on) const { SetLevel(mixerGroup, kMusicParameter, on); }

void AudioManager::Awake() {
    // While the first manager lives, a later one destroys its own object.
    if (!Instance)
        Instance = this;
    else
        engine().Destroy(object());
    engine().KeepAcrossLoads(object());
}

}  // namespace game
