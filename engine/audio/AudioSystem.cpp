/*
 * Connects sources, mixer groups and voices to an SDL device. Play starts a voice and records it,
 * and OnRender refreshes the voices' gains each pass, drops finished ones and drives the opening
 * of the device. The device opens on its own thread where possible; TakeOver then sets up
 * everything the audio callback reads before starting it. Until then, and without a device, voices
 * advance by frame time, so playback state can still be tracked.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
// Both the buffer size asked of SDL and the largest piece Callback mixes at once, so it also sets
// the size of scratch_.
constexpr int kBlockFrames = 1024;
constexpr size_t kNameRoom = 64;     // characters reserved for each recorded clip or group name
// Distinct clip names counted before Play has to grow the list.
constexpr size_t kCountedNames = 128;
}

// A waiting clip is kept alive by the list until Start or Stop. After Stop, added clips are simply
// let go, since nobody will hear them.
void RenderAhead::Add(std::shared_ptr<const AudioClip> clip) {
    if (state_ == State::Started) clip->RenderInBackground();
    else if (state_ == State::Waiting) waiting_.push_back(std::move(clip));
}

void RenderAhead::Start() {
    state_ = State::Started;
    for (const auto& clip : waiting_) clip->RenderInBackground();
    waiting_ = {};
}

void RenderAhead::Stop() {
    state_ = State::Stopped;
    waiting_ = {};
}

// The voices assume 44100 Hz until a device reports its real rate. With Output::None pending_
// starts false, so no device is ever opened.
AudioSystem::AudioSystem(Output output)
    : mixer_(std::make_shared<AudioMixer>()), voices_(44100), counts_(kCountedNames),
      renderAhead_(std::make_shared<RenderAhead>()), pending_(output == Output::Device) {
    // Reserving now lets Play copy names of up to 64 characters into the records without
    // allocating.
    for (PlayRecord& r : history_) {
        r.clip.reserve(kNameRoom);
        r.group.reserve(kNameRoom);
    }
    for (Count& c : counts_) c.name.reserve(kNameRoom);
}

// Settles the opening on the calling thread: it waits for a running opener or else opens the
// device itself. Once that has happened, further calls just return the outcome.
bool AudioSystem::OpenDeviceNow() {
    if (!pending_) return device_;
    if (opener_) FinishOpening();
    else TakeOver(OpenDevice(this));
    return device_;
}

int AudioSystem::OpenerMain(void* self) {
    auto& a = *static_cast<AudioSystem*>(self);
    a.opened_ = OpenDevice(self);
    // The release store comes after opened_ is written, so a thread that reads the flag with
    // acquire order also sees the complete result.
    a.openDone_.store(true, std::memory_order_release);
    return 0;
}

void AudioSystem::StartOpening() {
#if !(defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
    opener_ = SDL_CreateThread(&AudioSystem::OpenerMain, "audio-open", this);
    if (opener_) return;
    // No thread to be had: open it here, as a browser build without threads does.
#endif
    TakeOver(OpenDevice(this));
}

// Blocks until the opening thread has ended; only then may opened_ be moved from here. Does
// nothing without such a thread, so the destructor can call it in any state.
void AudioSystem::FinishOpening() {
    if (!opener_) return;
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
    openDone_.store(false, std::memory_order_relaxed);
    TakeOver(std::move(opened_));
}

// The one place where an opening's result enters the system. Rate, format, channels and scratch
// buffer must be set while the device is still paused, because Callback reads them on SDL's thread
// as soon as it runs.
void AudioSystem::TakeOver(Opened o) {
    pending_ = false;
    if (!o.warning.empty()) Log::Warning("audio: {}", o.warning);
    device_ = o.id != 0;
    if (!device_) {
        renderAhead_->Stop();
        Log::Info("audio: looked for a sound device for {:.0f} ms", o.ms);
        return;
    }
    deviceId_ = o.id;
    deviceFloat_ = o.isFloat;
    deviceChannels_ = o.channels;
    voices_.SetOutputRate(o.rate);
    // Two floats per frame, left and right interleaved.
    scratch_.assign(2 * kBlockFrames, 0.0f);
    // Play doesn't render a clip while device_ is false, so sounds already playing may lack
    // samples that the callback will need.
    voices_.RenderPlaying();
    renderAhead_->Start();
    // The voices were moved on up to this pass; from here the device moves them.
    SDL_PauseAudioDevice(deviceId_, 0);
    Log::Info("audio: device open at {} Hz, {} channel(s) after {:.0f} ms", o.rate, o.channels, o.ms);
}

AudioSystem::~AudioSystem() {
    // The opening thread holds a pointer to this object, so it must end first. If it did open a
    // device, TakeOver records it and the lines below close it.
    FinishOpening();
    if (device_) {
        // Closing ends the callbacks before the voices and buffers they use are destroyed.
        SDL_CloseAudioDevice(deviceId_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    voices_.StopAll();
}

// Runs on the opening thread: touches SDL's audio state and nothing of the module but `userdata`'s
// address, handed to SDL for the callback. The device is left paused; TakeOver starts it.
AudioSystem::Opened AudioSystem::OpenDevice(void* userdata) {
    const uint64_t begin = SDL_GetPerformanceCounter();
    Opened o;
    auto done = [&]() -> Opened {
        o.ms = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - begin) / static_cast<double>(SDL_GetPerformanceFrequency());
        return std::move(o);
    };
    // Each failure after this point gives the subsystem back; on success the destructor does.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        o.warning = fmt::format("no sound system ({}); sounds are tracked but not heard", SDL_GetError());
        return done();
    }
    // Plain SDL audio: the voices are mixed here, so a mixing library (and the dozens of codec and
    // synthesiser libraries it loads at start-up) is not needed.
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = &AudioSystem::Callback;
    want.userdata = userdata;
    // SDL may change the rate and the channel count, so the values actually granted are read from
    // `have` and passed on.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (id == 0) {
        o.warning = fmt::format("cannot open the sound device ({}); sounds are tracked but not heard", SDL_GetError());
        // Giving the back end up waits for its hot-plug thread (up to a tenth of a second with ALSA):
        // one more reason this runs off the frames.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return done();
    }
    if ((have.format != AUDIO_F32SYS && have.format != AUDIO_S16SYS) || have.channels < 1) {
        o.warning = fmt::format("the device offers format {:#x} with {} channels, which the mixer cannot fill; sounds are not heard",
                                have.format, have.channels);
        // The id is never stored in the result, so TakeOver treats this like having no device.
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return done();
    }
    o.id = id;
    o.rate = have.freq;
    o.channels = have.channels;
    o.isFloat = have.format == AUDIO_F32SYS;
    return done();
}

// SDL's audio thread: fills the device buffer from the voices, block by block.
void AudioSystem::Callback(void* self, unsigned char* stream, int len) {
    auto& a = *static_cast<AudioSystem*>(self);
    // Returning before Mix leaves the voices where they are, so sounds resume at the same point
    // after a pause.
    if (a.quiet_) {
        std::memset(stream, 0, static_cast<size_t>(len));
        return;
    }
    const int bytesPerSample = a.deviceFloat_ ? 4 : 2;
    const int channels = a.deviceChannels_;
    // For stereo floats a frame is 8 bytes, so 8192 bytes are 1024 frames; 16-bit stereo needs
    // only 4096 bytes for the same.
    int frames = len / (bytesPerSample * channels);
    int written = 0;
    while (frames > 0) {
        // The device may ask for more than scratch_ holds: 2500 frames are mixed as 1024, 1024 and
        // 452.
        const int n = std::min(frames, kBlockFrames);
        a.voices_.Mix(a.scratch_.data(), n);
        for (int f = 0; f < n; ++f) {
            const float l = a.scratch_[2 * f], r = a.scratch_[2 * f + 1];
            for (int c = 0; c < channels; ++c) {
                // A mono device gets the average of both sides; channels beyond the first two stay
                // silent.
                const float x = channels == 1 ? 0.5f * (l + r) : c == 0 ? l : c == 1 ? r : 0.0f;
                // Sample position in the whole buffer, not the block: with 1024 frames written,
                // frame 3 of a stereo block puts its right sample at 1027 × 2 + 1 = 2055.
                const size_t at = static_cast<size_t>(written + f) * channels + c;
                if (a.deviceFloat_) {
                    const float v = std::clamp(x, -1.0f, 1.0f);
                    std::memcpy(stream + at * 4, &v, 4);
                } else {
                    // Several loud voices can add up to more than 1, so the value is clamped
                    // before scaling; the result stays within ±32767 and fits the 16 bits.
                    const auto v = static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
                    std::memcpy(stream + at * 2, &v, 2);
                }
            }
        }
        written += n;
        frames -= n;
    }
}

// --- Playing ---------------------------------------------------------------------------------------

VoiceMixer::Params AudioSystem::ParamsFor(const AudioSource& s, float volumeScale, bool oneShot) const {
    // Used by Play and again by OnRender for each live voice, which is how changes to a source,
    // its group or the listener reach a sound that is already playing.
    VoiceMixer::Params p;
    float gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * volumeScale * mixer_->Gain(s.outputAudioMixerGroup.ptr);
    float left = 1, right = 1;
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    if (blend > 0) {
        // Stays 0 without an enabled listener, so the 3D share is silent: a blend of 0.5 then
        // leaves half the level.
        float atten = 0, pan = 0;
        if (AudioListener* l = listener()) {
            const Vec3 d = s.transform().position() - l->transform().position();
            // Distance is measured in the xy plane; depth along z makes no difference.
            const float dist = std::sqrt(d.x * d.x + d.y * d.y);
            // Kept above zero so that equal or swapped distances don't cause a division by zero.
            const float range = std::max(s.maxDistance - s.minDistance, 1e-4f);
            // Falls off linearly: with distances 1 and 50, a source 25.5 away gets 1 - 24.5 / 49 =
            // 0.5.
            atten = dist <= s.minDistance ? 1.0f : std::clamp(1.0f - (dist - s.minDistance) / range, 0.0f, 1.0f);
            pan = std::clamp(d.x / std::max(s.maxDistance, 1e-4f), -1.0f, 1.0f);
        }
        // Equal-power pan, scaled so the centre is 1 on both sides like a 2D sound.
        const float angle = (pan + 1.0f) * 0.78539816f;
        // A pan of 0.5 gives an angle of about 1.18, hence about 0.54 left and 1.31 right at full
        // attenuation factor 1. Fully right gives 0 and 1.41.
        const float l3 = atten * std::cos(angle) * 1.41421356f, r3 = atten * std::sin(angle) * 1.41421356f;
        // Mixes the flat and the placed level: blend 0.5 with a placed left of 0.54 gives 0.77.
        left = (1 - blend) + blend * l3;
        right = (1 - blend) + blend * r3;
    }
    p.gainLeft = gain * left;
    p.gainRight = gain * right;
    p.pitch = std::max(0.0f, s.pitch);
    // A one-shot ignores the source's loop flag; its handle isn't kept by the source, so Stop
    // could not end it.
    p.loop = !oneShot && s.loop;
    return p;
}

VoiceMixer::Handle AudioSystem::Play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) {
    // The voice shares ownership, so the clip outlives its other users while playing. A clip not
    // held by a shared_ptr gets a deleter that does nothing, which leaves its lifetime with the
    // caller.
    std::shared_ptr<const AudioClip> shared = clip.weak_from_this().lock();
    if (!shared) shared = std::shared_ptr<const AudioClip>(&clip, [](const AudioClip*) {});  // caller keeps it alive
    // A device thread must find the samples there: rendering is no work for it. Usually they were
    // rendered ahead (see AddAudioAssets); until the device opens, and without one, they are not needed.
    if (device_) clip.pcm();
    const VoiceMixer::Params params = ParamsFor(source, volumeScale, oneShot);
    const VoiceMixer::Handle h = voices_.Start(std::move(shared), params);

    // The record is written even if no voice was free, so history and counts tell what was asked
    // for. The ring overwrites its oldest entry once full.
    PlayRecord& r = history_[historyNext_];
    r.clip = clip.name();
    r.source = &source.object();
    r.time = source.engine().time.unscaledTime;
    // The level as requested, before clamping, mute, mixer and distance, unlike the gains in
    // `params`.
    r.volume = source.volume * volumeScale;
    r.pitch = params.pitch;
    r.loop = params.loop;
    r.oneShot = oneShot;
    r.group = source.outputAudioMixerGroup ? std::string_view(source.outputAudioMixerGroup->name) : std::string_view("Master");
    historyNext_ = (historyNext_ + 1) % kHistory;
    historySize_ = std::min<size_t>(historySize_ + 1, kHistory);
    // Only the first countsUsed_ entries are in use; those after it are spare, with room already
    // reserved for a name.
    const auto counted = counts_.begin() + static_cast<std::ptrdiff_t>(countsUsed_);
    if (auto it = std::find_if(counts_.begin(), counted, [&](const Count& c) { return c.name == clip.name(); }); it != counted) {
        ++it->plays;
    } else {
        if (countsUsed_ == counts_.size()) counts_.emplace_back();
        Count& c = counts_[countsUsed_++];
        c.name = clip.name();
        c.plays = 1;
    }

    if (!h) {
        // An empty clip also yields no voice, but then there is nothing to hear and no warning is
        // due.
        if (clip.frames() > 0)
            Log::Warning("audio: {} › AudioSource: all {} voices are busy looping; \"{}\" is not heard", source.object().Path(),
                         VoiceMixer::kVoices, clip.name());
        return h;
    }
    // Slots are indexed by voice, so a reused voice replaces the entry of its former owner.
    slots_[h.index] = Slot{Ref<AudioSource>(&source), h, volumeScale, oneShot};
    return h;
}

void AudioSystem::StopAll(const AudioSource& source) {
    // Matching by owner catches the looping sound and its one-shots alike.
    for (Slot& s : slots_) {
        if (s.handle && s.owner.Get() == &source) {
            voices_.Stop(s.handle);
            s = Slot{};
        }
    }
}

void AudioSystem::OnRender(Engine& engine) {
    bool away = false;
    // Focus is asked only when SDL's video is running and a device exists or is awaited.
    if ((device_ || pending_) && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Window* focus = SDL_GetKeyboardFocus();
        away = !focus || (SDL_GetWindowFlags(focus) & SDL_WINDOW_MINIMIZED);
    }
    // Read by Callback, which then outputs silence; a time scale of 0 counts as paused.
    quiet_ = engine.time.timeScale == 0 || away;
    for (Slot& s : slots_) {
        if (!s.handle) continue;
        AudioSource* src = s.owner.Get();
        // Either the source is gone or its sound has ended; clearing the slot keeps a later pass
        // from acting on a stale handle.
        if (!src || !voices_.IsPlaying(s.handle)) {
            voices_.Stop(s.handle);
            s = Slot{};
            continue;
        }
        voices_.Set(s.handle, ParamsFor(*src, s.volumeScale, s.oneShot));
    }
    // A pending device would hold its voices while quiet, so they hold here too.
    if (!device_ && !(pending_ && quiet_)) voices_.Advance(engine.time.unscaledDeltaTime);
    voices_.Collect();
    // Audio goes before rendering in a frame, so at the second pass the first frame has been shown.
    if (pending_ && !opener_ && ++renders_ >= 2) StartOpening();
    else if (deviceOpenFinished()) FinishOpening();
}

// --- Listeners -------------------------------------------------------------------------------------

void AudioSystem::AddListener(AudioListener& l) {
    // Removing first keeps each listener in the list once and moves a re-enabled one to the end,
    // where listener() looks first.
    RemoveListener(l);
    listeners_.emplace_back(&l);
}

void AudioSystem::RemoveListener(AudioListener& l) {
    // Entries whose listener no longer exists are cleared out on the way.
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.Get() == &l; });
}

AudioListener* AudioSystem::listener() const {
    // Searches from the newest back, so when the latest listener is disabled an earlier enabled
    // one takes over.
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (AudioListener* l = it->Get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

// --- What played -----------------------------------------------------------------------------------

int AudioSystem::PlayCount(std::string_view name) const {
    for (size_t i = 0; i < countsUsed_; ++i)
        if (counts_[i].name == name) return counts_[i].plays;
    return 0;
}

// Walks from the newest record back. The pointer refers into the ring, so later plays can
// overwrite what it shows.
const AudioSystem::PlayRecord* AudioSystem::LastPlay(std::string_view name) const {
    for (size_t k = 0; k < historySize_; ++k) {
        // Adding kHistory before subtracting keeps the unsigned index from wrapping: with
        // historyNext_ at 0, k = 0 reads the last slot of the ring.
        const PlayRecord& r = history_[(historyNext_ + kHistory - 1 - k) % kHistory];
        if (r.clip == name) return &r;
    }
    return nullptr;
}

bool AudioSystem::IsPlaying(std::string_view name) const {
    for (const Slot& s : slots_) {
        if (!s.handle) continue;
        const AudioClip* c = voices_.ClipOf(s.handle);
        if (c && c->name() == name) return true;
    }
    return false;
}

std::vector<AudioSystem::PlayRecord> AudioSystem::History() const {
    std::vector<PlayRecord> out;
    // Counts down from the number of records, so the oldest comes out first and the newest last.
    for (size_t k = historySize_; k > 0; --k) out.push_back(history_[(historyNext_ + kHistory - k) % kHistory]);
    return out;
}

void AudioSystem::ClearHistory() {
    // Only the positions are reset; the strings keep their reserved room, and sounds that are
    // playing carry on.
    historyNext_ = historySize_ = 0;
    countsUsed_ = 0;
}

}  // namespace engine
