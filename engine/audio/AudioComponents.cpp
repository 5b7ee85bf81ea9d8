#include "engine/audio/AudioComponents.h"

#include <nlohmann/json.hpp>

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

namespace {

// The sound library reads nlohmann documents (std::map: keys sorted, as it reports them); the text is
// read by our reader, which is several times faster and refuses a key given twice.
nlohmann::json ToNlohmann(const JsonValue& v) {
    switch (v.kind()) {
        case JsonValue::Kind::Null: return nullptr;
        case JsonValue::Kind::Bool: return v.Bool();
        case JsonValue::Kind::Unsigned: return v.Unsigned();
        case JsonValue::Kind::Integer: return v.Integer();
        case JsonValue::Kind::Float: return v.Double();
        case JsonValue::Kind::String: return std::string(v.String());
        case JsonValue::Kind::Array: {
            nlohmann::json a = nlohmann::json::array();
            a.get_ref<nlohmann::json::array_t&>().reserve(v.size());
            for (const JsonValue& item : v) a.push_back(ToNlohmann(item));  // the reader nests no deeper than kMaxJsonDepth
            return a;
        }
        case JsonValue::Kind::Object: {
            nlohmann::json o = nlohmann::json::object();
            for (const auto& [key, value] : v.members()) o.emplace(std::string(key), ToNlohmann(value));
            return o;
        }
    }
    return nullptr;
}

}  // namespace

void AddAudioAssets(AssetLibrary& assets, AudioSystem& audio, const std::string& dataDir) {
    auto sounds = std::make_shared<SoundLibrary>();
    const std::string path = dataDir + "/assets/sounds.json";
    std::string text;
    if (!ReadWholeFile(path, text)) {
        Log::Warning("audio: no {}; no sounds are available", path);
    } else {
        nlohmann::json doc;
        try {
            doc = ToNlohmann(JsonDocument::Parse(text, path).root());
        } catch (const JsonError& e) {
            throw DataError(path + ": not valid JSON: " + e.InText());
        }
        sounds->Load(doc, path);
        if (doc.contains("mixer")) audio.mixer().Configure(doc["mixer"], path);
    }
    AddAudioAssets(assets, audio, std::move(sounds));
}

}  // namespace engine
