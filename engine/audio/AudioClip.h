#pragma once
// A sound as samples: mono floats in [-1, 1] at a sample rate. Clips are assets shared by name; the
// audio system keeps a clip alive while a voice plays it. A clip may be made from a recipe instead of
// samples: it is rendered the first time its samples are needed, so a scene that names a sound costs
// nothing until the sound first plays.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples)
        : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}
    /// A clip whose samples `render` makes on first use (once, from whichever thread asks first).
    AudioClip(std::string name, int sampleRate, std::function<std::vector<float>()> render)
        : name_(std::move(name)), sampleRate_(sampleRate), render_(std::move(render)) {}

    const std::string& name() const { return name_; }
    /// Samples per second.
    int sampleRate() const { return sampleRate_; }
    /// Mono samples in [-1, 1] (rendered now if the clip was made from a recipe and not yet used).
    const std::vector<float>& samples() const {
        if (render_) std::call_once(rendered_, [this] { samples_ = render_(); });
        return samples_;
    }
    size_t frames() const { return samples().size(); }
    /// Seconds at pitch 1.
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames()) / sampleRate_ : 0.0f; }

private:
    std::string name_;
    int sampleRate_;
    std::function<std::vector<float>()> render_;
    mutable std::once_flag rendered_;
    mutable std::vector<float> samples_;
};

}  // namespace engine
