// Audio sources through the audio module without a device: what plays, for how long, how loud.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/data/DataLoader.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

class Audio : public ::testing::Test {
protected:
    Audio() {
        // 0.1 s of full-scale constant level: easy to measure after mixing.
        beep = std::make_shared<AudioClip>("beep", 1000, std::vector<float>(100, 1.0f));
        tune = std::make_shared<AudioClip>("tune", 1000, std::vector<float>(1000, 1.0f));
    }

    AudioSource& Source(const char* name, const std::shared_ptr<AudioClip>& clip, const char* group = "Effects") {
        Object& o = engine.CreateObject(name);
        auto& s = o.Add<AudioSource>();
        s.clip.ptr = clip.get();
        s.clip.name = clip->name();
        s.outputAudioMixerGroup.ptr = audio.mixer().FindGroup(group);
        return s;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    /// Peak level per side of the next few milliseconds of the mix.
    std::pair<float, float> Level() {
        std::vector<float> buf(2 * 64);
        audio.voices().Mix(buf.data(), 64);
        float l = 0, r = 0;
        for (int f = 0; f < 64; ++f) {
            l = std::max(l, std::fabs(buf[2 * f]));
            r = std::max(r, std::fabs(buf[2 * f + 1]));
        }
        return {l, r};
    }

    Engine engine;
    AudioSystem& audio = engine.AddModule<AudioSystem>();
    std::shared_ptr<AudioClip> beep, tune;
};

TEST_F(Audio, PlaysAreRecordedAndLastAsLongAsThePitchedClip) {
    struct { float pitch; float timeScale; int framesPlaying; } rows[] = {
        {1.0f, 1, 5},   // 0.1 s: still playing after 5 frames, over after the 6th
        {0.5f, 1, 11},
        {2.0f, 1, 2},
        {1.0f, 0, 5},   // sound runs on real time, paused game or not
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "pitch " << r.pitch << ", time scale " << r.timeScale);
        engine.time.timeScale = r.timeScale;
        AudioSource& s = Source("Pogo", beep);
        s.pitch = r.pitch;
        s.volume = 0.75f;
        const int before = audio.PlayCount("beep");
        s.Play();
        EXPECT_EQ(audio.PlayCount("beep"), before + 1);
        Frames(r.framesPlaying);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_TRUE(audio.IsPlaying("beep"));
        Frames(1);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_FALSE(audio.IsPlaying("beep"));
        const AudioSystem::PlayRecord* last = audio.LastPlay("beep");
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->source.Get(), &s.object());
        EXPECT_FLOAT_EQ(last->pitch, r.pitch);
        EXPECT_FLOAT_EQ(last->volume, 0.75f);
        EXPECT_EQ(last->group, "Effects");
        EXPECT_FALSE(last->loop);
        engine.Destroy(s.object());
    }
    EXPECT_EQ(audio.PlayCount("tune"), 0);
    EXPECT_EQ(audio.LastPlay("tune"), nullptr);
    EXPECT_EQ(audio.History().size(), 4u);
}

TEST_F(Audio, LoopingSoundPlaysUntilStoppedAndPlayRestarts) {
    AudioSource& s = Source("Music", beep, "Music");
    s.loop = true;
    s.Play();
    Frames(63);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.05f, 0.002f);  // 1.05 s into a 0.1 s loop
    s.Play();  // restarts on the same voice: one sound, not two
    Frames(1);
    EXPECT_EQ(audio.activeVoices(), 1);
    EXPECT_EQ(audio.PlayCount("beep"), 2);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    Frames(1);
    EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(Audio, OneShotsOverlapAndDisablingStopsEverything) {
    AudioSource& s = Source("Coins", tune);
    s.Play();
    s.PlayOneShot(*beep, 0.5f);
    s.PlayOneShot(*beep);
    EXPECT_EQ(audio.activeVoices(), 3);
    EXPECT_TRUE(audio.LastPlay("beep")->oneShot);
    s.Stop();  // the one-shots go on
    EXPECT_EQ(audio.activeVoices(), 2);
    s.object().SetActive(false);
    EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(Audio, PlayOnAwakeAndDestroyedSource) {
    Object& o = engine.CreateObject("Ambience");
    auto& s = o.Add<AudioSource>();  // woken at once with no clip: nothing to play
    EXPECT_EQ(audio.History().size(), 0u);
    s.clip.ptr = tune.get();
    s.playOnAwake = true;
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(audio.PlayCount("tune"), 1);
    EXPECT_TRUE(s.isPlaying());
    engine.Destroy(o);
    Frames(1);
    EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(Audio, EffectsVolumeParameterScalesOnlyTheEffectsGroup) {
    struct { float decibels; float effects; } rows[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-80, 0}, {0, 1}};
    AudioSource& fx = Source("Spark", tune, "Effects");
    AudioSource& music = Source("Music", tune, "Music");
    fx.loop = music.loop = true;
    fx.volume = 0.5f;
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.decibels << " dB");
        audio.mixer().SetFloat("volume", r.decibels);
        music.Stop();
        fx.Play();
        Frames(1);
        EXPECT_NEAR(Level().first, 0.5f * r.effects, 1e-4);
        fx.Stop();
        music.Play();
        Frames(1);
        EXPECT_NEAR(Level().first, 1.0f, 1e-4);
    }
}

TEST_F(Audio, MuteAndVolumeChangesApplyToThePlayingSound) {
    AudioSource& s = Source("Hum", tune);
    s.loop = true;
    s.Play();
    Frames(1);
    EXPECT_NEAR(Level().first, 1.0f, 1e-4);
    s.volume = 0.25f;
    Frames(1);
    EXPECT_NEAR(Level().first, 0.25f, 1e-4);
    s.volume = 3;  // clamped like any source volume
    Frames(1);
    EXPECT_NEAR(Level().first, 1.0f, 1e-4);
    s.mute = true;
    Frames(1);
    EXPECT_EQ(Level().first, 0.0f);
    EXPECT_TRUE(s.isPlaying());  // muted, not stopped
}

TEST_F(Audio, SpatialSourcesNeedAListenerAndFadeWithDistance) {
    AudioSource& s = Source("Gun", tune);
    s.loop = true;
    s.spatialBlend = 1;
    s.minDistance = 1;
    s.maxDistance = 11;
    s.Play();
    Frames(1);
    EXPECT_EQ(Level().first, 0.0f);  // no listener: a 3D sound is not heard
    Object& ears = engine.CreateObject("Camera");
    ears.Add<AudioListener>();
    // Linear fade from minDistance (full) to maxDistance (silent); an equal-power pan by the side, so
    // left² + right² stays 2 × level² and a sound straight ahead is level on both sides.
    struct { Vec3 at; float level; } rows[] = {
        {{0, 0, 0}, 1}, {{0, 0.5f, 0}, 1}, {{0, 6, 0}, 0.5f}, {{0, -8.5f, 0}, 0.25f}, {{6, 0, 0}, 0.5f},
        {{-3, -4, 0}, 0.6f}, {{0, 11, 0}, 0}, {{-20, 0, 0}, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "source at " << r.at.x << ", " << r.at.y);
        s.transform().SetPosition(r.at);
        Frames(1);
        auto [l, rr] = Level();
        EXPECT_NEAR(l * l + rr * rr, 2 * r.level * r.level, 1e-3);
        if (r.at.x == 0) { EXPECT_NEAR(l, rr, 1e-4); }
        if (r.at.x < 0 && r.level > 0) { EXPECT_GT(l, rr); }
    }
    s.transform().SetPosition({6, 0, 0});
    Frames(1);
    auto [l, r] = Level();
    EXPECT_LT(l, r);  // to the right of the listener
    s.spatialBlend = 0;
    Frames(1);
    EXPECT_NEAR(Level().first, 1.0f, 1e-4);  // a 2D sound ignores where it is
}

TEST_F(Audio, SceneDataNamesClipsAndGroups) {
    ComponentRegistry registry;
    RegisterAudioComponents(registry);
    AssetLibrary assets;
    AddAudioAssets(assets, audio, std::string(SPRINGLINE_SOURCE_DIR) + "/data");
    DataLoader loader("", registry, assets);
    std::vector<Object*> roots = loader.BuildFromString(engine, R"({ "objects": [ { "name": "Coin",
        "components": [ { "type": "AudioSource", "clip": "coin", "outputAudioMixerGroup": "Effects", "playOnAwake": true } ] } ] })",
                                                        "scene.json");
    for (Object* r : roots) engine.Activate(*r);
    EXPECT_EQ(audio.PlayCount("coin"), 1);
    EXPECT_EQ(audio.LastPlay("coin")->group, "Effects");
    const AudioSource* s = roots[0]->Get<AudioSource>();
    ASSERT_NE(s->outputAudioMixerGroup.ptr, nullptr);
    EXPECT_EQ(s->outputAudioMixerGroup->audioMixer, &audio.mixer());
    // sounds.json sets the music group lower.
    EXPECT_NEAR(audio.mixer().Volume(*audio.mixer().FindGroup("Music")), -6, 1e-4);
    try {
        loader.BuildFromString(engine, R"({ "objects": [ { "name": "X", "components": [ { "type": "AudioSource", "clip": "boing" } ] } ] })",
                               "bad.json");
        ADD_FAILURE() << "loaded an unknown sound";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("\"boing\""), std::string::npos) << e.what();
    }
}

// Points SDL at one audio back end for the life of a test, then puts the environment back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* was = std::getenv("SDL_AUDIODRIVER")) was_ = was;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (was_) setenv("SDL_AUDIODRIVER", was_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> was_;
};

// 0.2 s rising from 1/200 to 1: where the device starts in it shows in the first sample it is given.
std::shared_ptr<AudioClip> Ramp() {
    std::vector<float> v(200);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i + 1) / 200.0f;
    return std::make_shared<AudioClip>("ramp", 1000, std::move(v));
}

// An engine that wants a sound device, with `clip` started on a source before its first frame.
struct DeviceRig {
    explicit DeviceRig(const AudioClip& clip) {
        s.clip.ptr = &clip;
        s.Play();
    }
    Engine engine;
    AudioSystem& audio = engine.AddModule<AudioSystem>(AudioSystem::Output::Device);
    AudioSource& s = engine.CreateObject("Speaker").Add<AudioSource>();
};

// Waits (a while at most) for the open the second frame started on its own thread to end.
bool OpenFinishes(const AudioSystem& audio) {
    for (int i = 0; i < 400 && !audio.deviceOpenFinished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return audio.deviceOpenFinished();
}

TEST(AudioAssets, SoundsASceneNamesAreRenderedAheadOnceADeviceIsOpenAndNeverWithoutOne) {
    auto sounds = std::make_shared<SoundLibrary>();
    sounds->Parse(R"({ "sampleRate": 8000, "sounds": {
        "blip": { "layers": [ { "wave": "sine", "frequency": 440, "duration": 0.05 } ] },
        "hum": { "layers": [ { "wave": "saw", "frequency": 110, "duration": 0.05 } ] } } })", "sounds.json");
    struct { const char* what; AudioSystem::Output output; const char* driver; bool opens; } rows[] = {
        {"no device", AudioSystem::Output::None, "dummy", false},
        {"a device that opens", AudioSystem::Output::Device, "dummy", true},
        {"a device that cannot be had", AudioSystem::Output::Device, "no-such-sound-system", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        AudioDriver driver(r.driver);
        Engine engine;
        auto& audio = engine.AddModule<AudioSystem>(r.output);
        ComponentRegistry registry;
        RegisterAudioComponents(registry);
        AssetLibrary assets;
        AddAudioAssets(assets, audio, sounds);
        DataLoader loader("", registry, assets);
        std::vector<Object*> roots = loader.BuildFromString(engine, R"({ "objects": [
            { "name": "A", "components": [ { "type": "AudioSource", "clip": "blip" } ] },
            { "name": "B", "components": [ { "type": "AudioSource", "clip": "hum", "loop": true } ] } ] })", "scene.json");
        for (Object* o : roots) engine.Activate(*o);
        auto& blip = *roots[0]->Get<AudioSource>();
        auto& hum = *roots[1]->Get<AudioSource>();
        EXPECT_EQ(blip.clip->frames(), 400u);
        hum.Play();  // before a device is open, only its length is needed
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(blip.clip->ready() || hum.clip->ready()) << "rendered before a device was open";
        engine.Frame(0.001f);
        engine.Frame(0.001f);  // the device starts opening
        if (r.output == AudioSystem::Output::Device) {
            ASSERT_TRUE(OpenFinishes(audio));
        }
        engine.Frame(0.001f);  // and is taken over
        if (r.opens && !audio.hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
        ASSERT_EQ(audio.hasDevice(), r.opens);
        EXPECT_EQ(hum.clip->ready(), r.opens) << "a device must find a playing voice's samples there";
        for (int i = 0; r.opens && i < 400 && !blip.clip->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(blip.clip->ready(), r.opens) << "rendered ahead of its first play only when it can be heard";
        // Whatever came of it, the voice runs its course by its known length.
        EXPECT_TRUE(hum.isPlaying());
        hum.loop = false;
        blip.Play();
        engine.Frame(0.06f);
        for (int i = 0; r.opens && i < 400 && (hum.isPlaying() || blip.isPlaying()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(hum.isPlaying());
        EXPECT_FALSE(blip.isPlaying());
    }
}

TEST(AudioDevice, DummyDeviceDrainsVoicesFromItsOwnThread) {
    AudioDriver driver("dummy");
    Engine engine;
    auto& audio = engine.AddModule<AudioSystem>(AudioSystem::Output::Device);
    if (!audio.OpenDeviceNow()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    auto clip = std::make_shared<AudioClip>("blip", 1000, std::vector<float>(50, 0.5f));  // 0.05 s
    Object& o = engine.CreateObject("Speaker");
    auto& s = o.Add<AudioSource>();
    s.clip.ptr = clip.get();
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    // Nothing advances the voice on this thread; only the device's callback can end it.
    for (int i = 0; i < 200 && s.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio.PlayCount("blip"), 1);
}

TEST(AudioDevice, SoundStartedBeforeTheDeviceOpensIsHeardOnFromWhereItHadGot) {
    // SDL's "disk" back end writes what the device is given to a file, in real time.
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("springline-audio-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    AudioDriver driver("disk");
    auto ramp = Ramp();
    {
        DeviceRig rig(*ramp);
        auto& [engine, audio, s] = rig;
        EXPECT_TRUE(audio.devicePending());
        EXPECT_FALSE(audio.hasDevice());
        engine.Frame(0.05f);  // the first frame is drawn after audio's pass: no device yet
        EXPECT_TRUE(audio.devicePending());
        EXPECT_NEAR(s.time(), 0.05f, 1e-4f);
        engine.Frame(0.05f);  // the second starts opening it, off the frame, after moving the voice on
        EXPECT_NEAR(s.time(), 0.1f, 1e-4f);
        ASSERT_TRUE(OpenFinishes(audio)) << "the open never ended";
        // Opened but not taken over: the device is still paused, so nothing has moved the voice on.
        EXPECT_TRUE(audio.devicePending());
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_NEAR(s.time(), 0.1f, 1e-4f);
        engine.Frame(0.05f);  // the next pass moves it on by its frame, then hands it to the device
        if (!audio.hasDevice()) GTEST_SKIP() << "SDL has no disk audio driver here";
        EXPECT_FALSE(audio.devicePending());
        for (int i = 0; i < 400 && s.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(s.isPlaying()) << "the device never played the sound out";
        EXPECT_EQ(audio.PlayCount("ramp"), 1);
        ASSERT_EQ(audio.outputRate(), 44100);
    }  // closes the device and its file
    std::ifstream in(out, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(out);
    std::vector<float> stereo(bytes.size() / sizeof(float));
    std::memcpy(stereo.data(), bytes.data(), stereo.size() * sizeof(float));
    // SDL's device thread writes silence while the device is still paused, right after it opens
    // (more of it on a busy machine): the sound starts after that.
    size_t start = 0;
    while (start < stereo.size() && stereo[start] == 0.0f) ++start;
    stereo.erase(stereo.begin(), stereo.begin() + static_cast<std::ptrdiff_t>(start - start % 2));
    ASSERT_GE(stereo.size(), 2u) << "nothing but silence was played";
    // From its first sample on it goes on 0.15 s into the clip, rises without a restart, and lasts
    // the 0.05 s that were left: nothing lost, nothing played twice.
    EXPECT_NEAR(stereo[0], 0.755f, 0.01f);
    EXPECT_FLOAT_EQ(stereo[0], stereo[1]);
    size_t heard = 0, peak = 0;
    while (2 * heard + 1 < stereo.size() && stereo[2 * heard] != 0.0f) {
        if (stereo[2 * heard] > stereo[2 * peak]) peak = heard;
        ++heard;
    }
    // Up to the clip's last sample it only rises; past it, it fades out towards silence.
    bool shaped = true;
    for (size_t f = 1; f < heard; ++f)
        if (f <= peak ? stereo[2 * f] < stereo[2 * f - 2] : stereo[2 * f] > stereo[2 * f - 2]) shaped = false;
    EXPECT_TRUE(shaped);
    EXPECT_NEAR(stereo[2 * peak], 1.0f, 0.01f);
    // 0.05 s of clip left, at 44.1 output samples per clip sample, the last of them fading out.
    EXPECT_NEAR(static_cast<double>(peak), 0.05 * 44100 - 44, 30);
    EXPECT_NEAR(static_cast<double>(heard), 0.05 * 44100, 30);
    for (size_t i = 2 * heard; i < stereo.size(); ++i) ASSERT_EQ(stereo[i], 0.0f) << "sound after the end, at sample " << i;
}

TEST(AudioDevice, DeviceThatFailsToOpenLeavesSoundsTrackedButNotHeard) {
    AudioDriver driver("no-such-sound-system");
    std::vector<std::string> warnings;
    const int sink = Log::AddSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    auto ramp = Ramp();
    DeviceRig rig(*ramp);
    auto& [engine, audio, s] = rig;
    engine.time.timeScale = 0;  // a frozen game: the device would be kept silent, so the voice holds
    engine.Frame(0.05f);
    EXPECT_NEAR(s.time(), 0.0f, 1e-6f);
    engine.time.timeScale = 1;
    engine.Frame(0.05f);  // the device is tried from here and cannot be had
    EXPECT_NEAR(s.time(), 0.05f, 1e-4f);
    ASSERT_TRUE(OpenFinishes(audio));
    engine.Frame(0.1f);  // the failure is taken over (and told) on the game's thread
    Log::RemoveSink(sink);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_FALSE(audio.devicePending());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("sounds are tracked but not heard"), std::string::npos) << warnings[0];
    // The game runs on, sounds move on with the frames, and new ones are still played and recorded.
    EXPECT_NEAR(s.time(), 0.15f, 1e-4f);
    engine.Frame(0.1f);
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(audio.IsPlaying("ramp"));
    EXPECT_EQ(audio.PlayCount("ramp"), 2);
    EXPECT_FALSE(audio.OpenDeviceNow());  // tried once only
}

TEST(AudioDevice, ShutdownWhileTheDeviceOpensWaitsForItAndClosesIt) {
    AudioDriver driver("dummy");
    for (const bool letItFinish : {false, true}) {
        SCOPED_TRACE(letItFinish ? "opened, not yet taken over" : "still opening");
        auto ramp = Ramp();
        {
            DeviceRig rig(*ramp);
            auto& [engine, audio, s] = rig;
            engine.Frame(kFrame);
            engine.Frame(kFrame);  // starts the open on its own thread
            if (letItFinish) {
                ASSERT_TRUE(OpenFinishes(audio));
                if (!SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL has no dummy audio driver here";
                EXPECT_TRUE(audio.devicePending());
            }
        }  // the engine goes, with the voice still playing
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device or SDL's audio was left open";
    }
}

}  // namespace
