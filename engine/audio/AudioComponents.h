#pragma once
// Registration of the audio module: its component types and its asset providers.
//
// App-side setup:
//     RegisterAudioComponents(registry);
//     auto& audio = engine.AddModule<AudioSystem>(headless ? AudioSystem::Output::None : AudioSystem::Output::Device);
//     AddAudioAssets(assets, audio, dataDir);   // before scenes load

#include <string>

#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"

namespace engine {

class AudioSystem;
class SoundLibrary;

/// Registers AudioSource and AudioListener.
void RegisterAudioComponents(ComponentRegistry& registry);

/// Reads `dataDir`/assets/sounds.json (its sounds, and its "mixer" into `audio`'s mixer) and makes
/// `Asset<AudioClip>` fields resolve by sound name as their scene loads, templates' included (once a
/// device is open, their samples render on another thread; without one, only if asked for) and
/// `Asset<AudioMixerGroup>` fields by group name. A missing file leaves no sounds (logged); a broken
/// one throws DataError naming the file and the sound.
void AddAudioAssets(AssetLibrary& assets, AudioSystem& audio, const std::string& dataDir);

/// The same from a loaded library (tests, tools); the mixer is left as it is.
void AddAudioAssets(AssetLibrary& assets, AudioSystem& audio, std::shared_ptr<const SoundLibrary> sounds);

}  // namespace engine
