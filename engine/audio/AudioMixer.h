#pragma once
// The mix: groups in a tree under "Master" (by default "Music" and "Effects"), each with a volume in
// decibels, and exposed parameters that name a group's volume (by default "volume" on "Effects").
// Groups are assets (`Asset<AudioMixerGroup>` fields name them), and each knows its mixer, so code can
// go from a group to the parameters: `group->audioMixer->SetFloat("volume", -80)`.
//
// Data ("mixer" in data/assets/sounds.json):
//     { "groups": [ { "name": "Music", "volume": -4 }, { "name": "Effects", "parent": "Master" } ],
//       "exposedParameters": [ { "name": "volume", "group": "Effects" } ] }

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;
class JsonValue;

/// One group of the mix. Owned by its mixer; the address stays valid for the mixer's life.
struct AudioMixerGroup {
    std::string name;
    AudioMixer* audioMixer = nullptr;
    int index = 0;
};

class AudioMixer {
public:
    /// The range of a volume: -80 dB and below is silence, 0 dB is full level.
    static constexpr float kSilentDecibels = -80.0f;
    static constexpr float kFullDecibels = 0.0f;

    /// Master, Music and Effects at 0 dB, with "volume" exposed on Effects.
    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// Replaces groups and parameters from a "mixer" object. Call before any group is handed out.
    /// Throws DataError naming `source` on bad data.
    void Configure(const JsonValue& mixer, const std::string& source);

    /// The group of that name, or nullptr.
    const AudioMixerGroup* FindGroup(std::string_view name) const;
    const AudioMixerGroup& master() const { return *groups_.front().group; }
    std::vector<std::string> GroupNames() const;

    /// Sets an exposed parameter in decibels. Values outside [-80, 0] are clamped to that range and the
    /// clamp is logged as a warning. False (and a logged error) for an unknown name.
    bool SetFloat(std::string_view name, float decibels);
    /// Reads an exposed parameter into `decibels`; false for an unknown name.
    bool GetFloat(std::string_view name, float& decibels) const;

    /// Linear gain of a group including its parents; nullptr means Master.
    float Gain(const AudioMixerGroup* group) const;
    /// A group's own volume in decibels.
    float Volume(const AudioMixerGroup& group) const { return groups_[group.index].decibels; }

    /// 0 dB -> 1, -6 dB -> about 0.5, -80 dB and below -> 0.
    static float DecibelsToGain(float decibels);
    /// Inverse of DecibelsToGain; 0 -> -80.
    static float GainToDecibels(float gain);

private:
    struct Group {
        std::unique_ptr<AudioMixerGroup> group;
        int parent = -1;
        float decibels = 0;
    };
    struct Parameter {
        std::string name;
        int group = 0;
    };
    int Add(std::string name, int parent, float decibels);
    const Parameter* FindParameter(std::string_view name) const;

    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
};

}  // namespace engine
