#pragma once
// A sound as samples: mono floats in [-1, 1] at a sample rate. Clips are assets shared by name; the
// audio system keeps a clip alive while a voice plays it.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples)
        : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

    const std::string& name() const { return name_; }
    /// Samples per second.
    int sampleRate() const { return sampleRate_; }
    /// Mono samples in [-1, 1].
    const std::vector<float>& samples() const { return samples_; }
    size_t frames() const { return samples_.size(); }
    /// Seconds at pitch 1.
    float length() const { return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / sampleRate_ : 0.0f; }

private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};

}  // namespace engine
