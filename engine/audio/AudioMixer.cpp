/*
 * Holds the mix as a flat vector of groups in which a parent comes before its children, so Gain
 * multiplies levels by following parent indices until it passes Master at index 0. Configure
 * rebuilds groups and parameters from data and throws at the first bad value. Parameters store a
 * group's index rather than a volume of their own, so SetFloat and GetFloat work directly on the
 * level that Gain reads.
 */
#include "engine/audio/AudioMixer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/JsonReader.h"

namespace engine {

// Add numbers groups in call order: Master gets 0, which is why the literal parent 0 below means
// Master.
AudioMixer::AudioMixer() {
    Add("Master", -1, 0);
    Add("Music", 0, 0);
    const int effects = Add("Effects", 0, 0);
    parameters_.push_back({"volume", effects});
}

// The group sits behind a unique_ptr so that its address survives the vector growing or moving its
// entries. Its index is its position in groups_, the number that parents and parameters refer to.
// Names and parents are not checked here; Configure does that before calling.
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

void AudioMixer::Configure(const JsonValue& mixer, const std::string& source) {
    // Throws, so the code after each check can rely on what was checked, such as a pointer not
    // being null.
    auto fail = [&](const std::string& what) { throw DataError(fmt::format("{}: mixer: {}", source, what)); };
    // Of several unknown keys the first in key order, so the message names the same one however written.
    auto unknownKey = [](const JsonValue& o, std::initializer_list<std::string_view> allowed) -> const JsonValue* {
        for (const JsonValue* key : o.SortedKeys())
            if (std::find(allowed.begin(), allowed.end(), key->String()) == allowed.end()) return key;
        return nullptr;
    };
    if (!mixer.IsObject()) fail("expected an object with \"groups\" and \"exposedParameters\"");
    if (const JsonValue* key = unknownKey(mixer, {"groups", "exposedParameters"}))
        fail(fmt::format("unknown key \"{}\" (allowed: groups, exposedParameters)", key->String()));
    // Destroys the AudioMixerGroup objects, so pointers from an earlier FindGroup end here. That
    // is the reason for configuring before groups are handed out.
    groups_.clear();
    parameters_.clear();
    Add("Master", -1, 0);
    auto volume = [&](const JsonValue& g, const std::string& name) {
        const JsonValue* v = g.Find("volume");
        // A group without a volume plays at full level, 0 dB.
        if (!v) return 0.0f;
        if (!v->IsNumber()) fail(fmt::format("group \"{}\": \"volume\" must be a number of decibels", name));
        const float db = static_cast<float>(v->Double());
        // Both ends are accepted: -80 and 0 pass, while 0.5 is an error here rather than clamped
        // as in SetFloat.
        if (db < kSilentDecibels || db > kFullDecibels)
            fail(fmt::format("group \"{}\": volume {} dB is outside [{}, {}]", name, db, kSilentDecibels, kFullDecibels));
        return db;
    };
    if (const JsonValue* groups = mixer.Find("groups")) {
        if (!groups->IsArray()) fail("\"groups\" must be an array");
        for (const JsonValue& g : *groups) {
            const JsonValue* n = g.IsObject() ? g.Find("name") : nullptr;
            if (!n || !n->IsString()) fail(fmt::format("a group needs a \"name\": {}", g.Dump(true)));
            const std::string name(n->String());
            if (const JsonValue* key = unknownKey(g, {"name", "volume", "parent"}))
                fail(fmt::format("group \"{}\": unknown key \"{}\" (allowed: name, volume, parent)", name, key->String()));
            // Tested before the duplicate check, which would otherwise reject Master because it
            // was added above.
            if (name == "Master") {  // Master is always there; data may set its volume
                groups_[0].decibels = volume(g, name);
                continue;
            }
            if (FindGroup(name)) fail(fmt::format("two groups are named \"{}\"", name));
            // Without a "parent" the group hangs under Master. Since a parent must already be
            // listed, its index is lower than the child's and no cycle can form: after Music
            // (index 1), an Effects with parent Music becomes index 2 with parent 1.
            int parent = 0;
            if (const JsonValue* parentName = g.Find("parent")) {
                const AudioMixerGroup* p = parentName->IsString() ? FindGroup(parentName->String()) : nullptr;
                if (!p) fail(fmt::format("group \"{}\": parent {} is not a group listed before it", name, parentName->Dump(true)));
                parent = p->index;
            }
            Add(name, parent, volume(g, name));
        }
    }
    if (const JsonValue* exposed = mixer.Find("exposedParameters")) {
        if (!exposed->IsArray()) fail("\"exposedParameters\" must be an array");
        for (const JsonValue& p : *exposed) {
            const JsonValue* name = p.IsObject() ? p.Find("name") : nullptr;
            const JsonValue* group = p.IsObject() ? p.Find("group") : nullptr;
            // With both keys found, a size of 2 rules out further keys.
            if (!name || !group || !name->IsString() || !group->IsString() || p.size() != 2)
                fail(fmt::format("an exposed parameter is {{ \"name\": ..., \"group\": ... }}, got {}", p.Dump(true)));
            const AudioMixerGroup* g = FindGroup(group->String());
            if (!g) fail(fmt::format("exposed parameter \"{}\": no group named {}", name->String(), group->Dump(true)));
            // FindParameter returns the first match, so a second parameter of the same name could
            // not be reached.
            if (FindParameter(name->String())) fail(fmt::format("two parameters are named {}", name->Dump(true)));
            parameters_.push_back({std::string(name->String()), g->index});
        }
    }
}

// Compares names exactly, including case. The pointer stays owned by the mixer.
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
    // Written as a negated range test so that NaN, which fails each comparison, enters the branch
    // too and becomes silence. Otherwise 5 becomes 0 and -200 becomes -80.
    if (!(db >= kSilentDecibels && db <= kFullDecibels)) {
        db = std::isnan(db) ? kSilentDecibels : std::clamp(db, kSilentDecibels, kFullDecibels);
        Log::Warning("AudioMixer.SetFloat(\"{}\", {}): outside [{}, {}] dB, set to {} dB", name, decibels, kSilentDecibels,
                     kFullDecibels, db);
    }
    // Only the stored level changes; sounds already playing follow when AudioSystem::OnRender next
    // computes their gains.
    groups_[p->group].decibels = db;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    decibels = groups_[p->group].decibels;
    return true;
}

// Decibels add along the tree as gains multiply: a group at -6 dB under a Master at -6 dB gives
// about 0.501 × 0.501 = 0.251. One silent ancestor makes the product 0.
float AudioMixer::Gain(const AudioMixerGroup* group) const {
    float gain = 1;
    for (int i = group ? group->index : 0; i >= 0; i = groups_[i].parent) gain *= DecibelsToGain(groups_[i].decibels);
    return gain;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The bottom of the range is cut to exact silence instead of the 0.0001 the formula gives at
    // -80. NaN also ends up here.
    if (!(decibels > kSilentDecibels)) return 0;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    if (!(gain > 0)) return kSilentDecibels;
    // A gain of 0.5 gives about -6.02 dB; 0.00001 would give -100 and is raised to -80. Gains
    // above 1 give positive decibels, as there is no upper limit here.
    return std::max(kSilentDecibels, 20.0f * std::log10(gain));
}

}  // namespace engine
