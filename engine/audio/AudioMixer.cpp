#include "engine/audio/AudioMixer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"

namespace engine {

using nlohmann::json;

AudioMixer::AudioMixer() {
    Add("Master", -1, 0);
    Add("Music", 0, 0);
    const int effects = Add("Effects", 0, 0);
    parameters_.push_back({"volume", effects});
}

int AudioMixer::Add(std::string name, int parent, float decibels) {
    Group g;
    g.group = std::make_unique<AudioMixerGroup>();
    g.group->name = std::move(name);
    g.group->audioMixer = this;
    g.group->index = static_cast<int>(groups_.size());
    g.parent = parent;
    g.decibels = decibels;
    groups_.push_back(std::move(g));
    return groups_.back().group->index;
}

void AudioMixer::Configure(const json& mixer, const std::string& source) {
    auto fail = [&](const std::string& what) { throw DataError(fmt::format("{}: mixer: {}", source, what)); };
    if (!mixer.is_object()) fail("expected an object with \"groups\" and \"exposedParameters\"");
    for (auto it = mixer.begin(); it != mixer.end(); ++it)
        if (it.key() != "groups" && it.key() != "exposedParameters")
            fail(fmt::format("unknown key \"{}\" (allowed: groups, exposedParameters)", it.key()));
    groups_.clear();
    parameters_.clear();
    Add("Master", -1, 0);
    auto volume = [&](const json& g, const std::string& name) {
        if (!g.contains("volume")) return 0.0f;
        if (!g["volume"].is_number()) fail(fmt::format("group \"{}\": \"volume\" must be a number of decibels", name));
        const float db = g["volume"].get<float>();
        if (db < kSilentDecibels || db > kFullDecibels)
            fail(fmt::format("group \"{}\": volume {} dB is outside [{}, {}]", name, db, kSilentDecibels, kFullDecibels));
        return db;
    };
    if (mixer.contains("groups")) {
        if (!mixer["groups"].is_array()) fail("\"groups\" must be an array");
        for (const json& g : mixer["groups"]) {
            if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) fail(fmt::format("a group needs a \"name\": {}", g.dump()));
            const std::string name = g["name"].get<std::string>();
            for (auto it = g.begin(); it != g.end(); ++it)
                if (it.key() != "name" && it.key() != "volume" && it.key() != "parent")
                    fail(fmt::format("group \"{}\": unknown key \"{}\" (allowed: name, volume, parent)", name, it.key()));
            if (name == "Master") {  // Master is always there; data may set its volume
                groups_[0].decibels = volume(g, name);
                continue;
            }
            if (FindGroup(name)) fail(fmt::format("two groups are named \"{}\"", name));
            int parent = 0;
            if (g.contains("parent")) {
                const AudioMixerGroup* p = g["parent"].is_string() ? FindGroup(g["parent"].get<std::string>()) : nullptr;
                if (!p) fail(fmt::format("group \"{}\": parent {} is not a group listed before it", name, g["parent"].dump()));
                parent = p->index;
            }
            Add(name, parent, volume(g, name));
        }
    }
    if (mixer.contains("exposedParameters")) {
        if (!mixer["exposedParameters"].is_array()) fail("\"exposedParameters\" must be an array");
        for (const json& p : mixer["exposedParameters"]) {
            if (!p.is_object() || !p.contains("name") || !p.contains("group") || !p["name"].is_string() || !p["group"].is_string() ||
                p.size() != 2)
                fail(fmt::format("an exposed parameter is {{ \"name\": ..., \"group\": ... }}, got {}", p.dump()));
            const AudioMixerGroup* g = FindGroup(p["group"].get<std::string>());
            if (!g) fail(fmt::format("exposed parameter \"{}\": no group named {}", p["name"].get<std::string>(), p["group"].dump()));
            if (FindParameter(p["name"].get<std::string>())) fail(fmt::format("two parameters are named {}", p["name"].dump()));
            parameters_.push_back({p["name"].get<std::string>(), g->index});
        }
    }
}

const AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const Group& g : groups_)
        if (g.group->name == name) return g.group.get();
    return nullptr;
}

std::vector<std::string> AudioMixer::GroupNames() const {
    std::vector<std::string> names;
    for (const Group& g : groups_) names.push_back(g.group->name);
    return names;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const Parameter* p = FindParameter(name);
    if (!p) {
        Log::Error("AudioMixer.SetFloat: no exposed parameter \"{}\"", name);
        return false;
    }
    float db = decibels;
    if (!(db >= kSilentDecibels && db <= kFullDecibels)) {
        db = std::isnan(db) ? kSilentDecibels : std::clamp(db, kSilentDecibels, kFullDecibels);
        Log::Warning("AudioMixer.SetFloat(\"{}\", {}): outside [{}, {}] dB, set to {} dB", name, decibels, kSilentDecibels,
                     kFullDecibels, db);
    }
    groups_[p->group].decibels = db;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    decibels = groups_[p->group].decibels;
    return true;
}

float AudioMixer::Gain(const AudioMixerGroup* group) const {
    float gain = 1;
    for (int i = group ? group->index : 0; i >= 0; i = groups_[i].parent) gain *= DecibelsToGain(groups_[i].decibels);
    return gain;
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > kSilentDecibels)) return 0;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    if (!(gain > 0)) return kSilentDecibels;
    return std::max(kSilentDecibels, 20.0f * std::log10(gain));
}

}  // namespace engine
