/*
 * Adds the listener to the engine's AudioSystem while it is enabled and removes it when disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::OnEnable() {
    if (AudioSystem* a = engine().GetModule<AudioSystem>()) a->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* a = engine().GetModule<AudioSystem>()) a->RemoveListener(*this);
}

}  // namespace engine
