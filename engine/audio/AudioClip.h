#pragma once
// A sound as samples: mono, in [-1, 1], at a sample rate. Clips are assets shared by name; the audio
// system keeps a clip alive while a voice plays it. A clip given as floats keeps them as they are. A
// clip made from a recipe is rendered the first time its samples are needed (or ahead, on another
// thread: RenderInBackground), so naming a sound costs next to nothing, and kept as 16-bit samples:
// half the memory of floats (a chapter's music loop is 10 s of samples), and below hearing, 96 dB
// under full scale.

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    /// Full scale of a 16-bit sample: pcm() value / kPcmScale is the sample in [-1, 1].
    static constexpr float kPcmScale = 32767.0f;

    AudioClip(std::string name, int sampleRate, std::vector<float> samples)
        : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}
    /// A clip whose 16-bit samples `render` makes on first use (once, from whichever thread asks first).
    AudioClip(std::string name, int sampleRate, std::function<std::vector<int16_t>()> render)
        : name_(std::move(name)), sampleRate_(sampleRate), render_(std::move(render)) {}
    /// The same, with the number of samples `render` makes known beforehand: the clip's length, and
    /// so a voice's course without a device, then needs no rendering.
    AudioClip(std::string name, int sampleRate, size_t frames, std::function<std::vector<int16_t>()> render)
        : name_(std::move(name)), sampleRate_(sampleRate), frames_(frames), render_(std::move(render)) {}

    const std::string& name() const { return name_; }
    /// Samples per second.
    int sampleRate() const { return sampleRate_; }
    /// True for a clip made from a recipe: its samples are pcm(), and samples() is empty.
    bool is16Bit() const { return static_cast<bool>(render_); }
    /// The float samples of a clip given as floats.
    const std::vector<float>& samples() const { return samples_; }
    /// The 16-bit samples of a clip made from a recipe (rendered now if not yet used; waits for a
    /// rendering RenderInBackground started).
    const std::vector<int16_t>& pcm() const {
        if (render_) std::call_once(rendered_, [this] {
            pcm_ = render_();
            if (frames_ != kUnknown) pcm_.resize(frames_);  // the length told beforehand is the one mixed
            ready_ = true;
        });
        return pcm_;
    }
    /// Starts rendering a recipe on another thread unless it is rendered or rendering already: a long
    /// sound (a music loop takes 6-33 ms) is then ready by the time it plays, and never holds up a frame.
    /// Where no thread can be started (a browser build without threads), the clip renders on first use.
    void RenderInBackground() const {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        return;
#else
        if (!render_ || ready_ || background_.valid()) return;
        try {
            background_ = std::async(std::launch::async, [this] { pcm(); });
        } catch (const std::system_error&) {
            // No thread to be had: the samples are rendered on first use, as without this call.
        }
#endif
    }
    /// True once the samples are there.
    bool ready() const { return !render_ || ready_; }
    /// Sample `i` in [-1, 1], whichever way the clip keeps its samples.
    float sample(size_t i) const { return is16Bit() ? static_cast<float>(pcm()[i]) / kPcmScale : samples_[i]; }
    size_t frames() const { return !is16Bit() ? samples_.size() : frames_ != kUnknown ? frames_ : pcm().size(); }
    /// Seconds at pitch 1.
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames()) / sampleRate_ : 0.0f; }

private:
    static constexpr size_t kUnknown = static_cast<size_t>(-1);
    std::string name_;
    int sampleRate_;
    size_t frames_ = kUnknown;  // of a recipe, when known before rendering
    std::vector<float> samples_;
    std::function<std::vector<int16_t>()> render_;
    mutable std::once_flag rendered_;
    mutable std::vector<int16_t> pcm_;
    mutable std::atomic<bool> ready_{false};
    mutable std::future<void> background_;  // last: destroyed first, so it waits for its thread
};

}  // namespace engine
