#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/JsonReader.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
}

void AddAudioAssets(AssetLibrary& assets, AudioSystem& audio, std::shared_ptr<const SoundLibrary> sounds) {
    // With a device, a sound a scene names is rendered on another thread (once the device is open), so
    // its first play mid-ride neither waits nor allocates; without one its samples are never needed.
    std::shared_ptr<RenderAhead> ahead = audio.heard() ? audio.renderAhead() : nullptr;
    assets.AddProvider<AudioClip>([sounds, ahead](const std::string& name) -> std::shared_ptr<const AudioClip> {
        std::shared_ptr<AudioClip> clip = sounds->Synthesize(name);
        if (clip && ahead) ahead->Add(clip);
        return clip;
    });
    // Sounds named only by templates resolve as the scene that can spawn them loads, not at the first
    // copy mid-ride.
    assets.PrepareOnLoad<AudioClip>();
    std::shared_ptr<AudioMixer> mixer = audio.sharedMixer();
    assets.AddProvider<AudioMixerGroup>([mixer](const std::string& name) -> std::shared_ptr<const AudioMixerGroup> {
        const AudioMixerGroup* g = mixer->FindGroup(name);
        return g ? std::shared_ptr<const AudioMixerGroup>(mixer, g) : nullptr;  // keeps the mixer alive
    });
}

void AddAudioAssets(AssetLibrary& assets, AudioSystem& audio, const std::string& dataDir) {
    auto sounds = std::make_shared<SoundLibrary>();
    const std::string path = dataDir + "/assets/sounds.json";
    std::string text;
    if (!ReadWholeFile(path, text)) {
        Log::Warning("audio: no {}; no sounds are available", path);
    } else {
        const JsonDocument doc = ParseAssetJson(text, path);
        sounds->Load(doc.root(), path);
        if (const JsonValue* mixer = doc.root().Find("mixer")) audio.mixer().Configure(*mixer, path);
    }
    AddAudioAssets(assets, audio, std::move(sounds));
}

}  // namespace engine
