// Resampling, looping and voice reuse of the voice mixer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio/SoundLibrary.h"
#include "engine/audio/VoiceMixer.h"

namespace {

using namespace engine;

// Plays small clips through a VoiceMixer and checks the interleaved stereo frames it mixes, or the
// state behind a voice's handle. The usual path is Start, which yields a handle, then Mix in
// blocks, with Set, Stop and IsPlaying acting through that handle. Ramp values run from 0.5 to
// just under 1, so an output frame of 0 means that no voice sounded. SoundingFrames relies on this
// to measure how long a voice lasts, and expected lengths follow from pitch * clip rate / output
// rate, the clip samples used per output frame.
std::shared_ptr<AudioClip> Ramp(size_t frames, int rate = 1000) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = 0.5f + 0.5f * static_cast<float>(i) / frames;  // never 0
    return std::make_shared<AudioClip>("ramp", rate, std::move(s));
}

// Output frames until the voice ends, mixing in blocks of `block`.
int SoundingFrames(VoiceMixer& m, VoiceMixer::Handle h, int block, std::vector<float>* left = nullptr) {
    // Two floats per frame, left then right. The buffer is not cleared between blocks, so the
    // count relies on Mix overwriting the whole block, including the silence after a voice ends.
    std::vector<float> buf(2 * block);
    int frames = 0;
    // The guard bounds the loop, so a voice that fails to end gives a wrong count instead of
    // hanging the test.
    for (int guard = 0; guard < 100000 && m.IsPlaying(h); ++guard) {
        m.Mix(buf.data(), block);
        for (int f = 0; f < block; ++f) {
            // Skips the silent rest of the last block. This works only for clips without zero
            // samples and a left gain other than 0.
            if (buf[2 * f] == 0) continue;
            ++frames;
            if (left) left->push_back(buf[2 * f]);
        }
    }
    return frames;
}

TEST(VoiceMixer, PitchResamplesToTheExpectedLength) {
    // The expected count is 1000 divided by the samples used per output frame, rounded up, because
    // a frame that starts inside the clip still sounds. Pitch 1.5 gives 666.7, so 667; the last
    // row uses 1.1 * 44100 / 48000 = 1.0106 samples per frame, which gives 989.5, so 990.
    struct { float pitch; int clipRate; int outRate; int frames; } rows[] = {
        {1.0f, 1000, 1000, 1000},
        {2.0f, 1000, 1000, 500},
        {0.5f, 1000, 1000, 2000},
        {1.5f, 1000, 1000, 667},
        {0.9f, 1000, 1000, 1112},
        {1.0f, 1000, 2000, 2000},   // the clip's rate is kept: at twice the output rate it lasts as long
        {1.1f, 44100, 48000, 990},  // 1000 frames of 44.1 kHz at pitch 1.1 into 48 kHz
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "pitch " << r.pitch << ", " << r.clipRate << " -> " << r.outRate);
        VoiceMixer m(r.outRate);
        VoiceMixer::Params p;
        p.pitch = r.pitch;
        const auto h = m.Start(Ramp(1000, r.clipRate), p);
        // None of the expected counts is a multiple of 37, so each voice ends partway through a
        // block.
        EXPECT_EQ(SoundingFrames(m, h, 37), r.frames);
        EXPECT_FALSE(m.IsPlaying(h));
    }
}

TEST(VoiceMixer, ResamplingInterpolatesBetweenSamplesAndGainsApplyPerSide) {
    VoiceMixer m(1000);
    auto clip = std::make_shared<AudioClip>("steps", 1000, std::vector<float>{0.2f, 0.6f, 1.0f, 0.4f});
    VoiceMixer::Params p;
    p.pitch = 0.5f;
    p.gainLeft = 1;
    p.gainRight = 0.5f;
    const auto h = m.Start(clip, p);
    std::vector<float> buf(2 * 8);
    m.Mix(buf.data(), 8);
    // Pitch 0.5 reads at positions 0, 0.5, 1 and so on up to 3.5. Position 0.5 lies between 0.2
    // and 0.6 and gives 0.4; position 3.5 has no next sample, so 0.4 is blended with 0 to give
    // 0.2.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.7f, 0.4f, 0.2f};  // the last one fades to silence
    for (int f = 0; f < 8; ++f) {
        EXPECT_NEAR(buf[2 * f], expected[f], 1e-6) << f;
        EXPECT_NEAR(buf[2 * f + 1], expected[f] * 0.5f, 1e-6) << f;
    }
    EXPECT_FALSE(m.IsPlaying(h));
}

TEST(VoiceMixer, ASixteenBitClipSoundsAsItsFloatsToWithinHalfAStep) {
    std::vector<float> wave(500);
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = 0.9f * std::sin(0.05f * static_cast<float>(i));
    auto floats = std::make_shared<AudioClip>("floats", 1000, wave);
    auto pcm = std::make_shared<AudioClip>("pcm", 1000, std::function<std::vector<int16_t>()>([&] { return SoundLibrary::ToPcm(wave); }));
    VoiceMixer::Params p;
    p.pitch = 0.7f;  // between samples, so the interpolation of both kinds is compared too
    p.gainLeft = 0.8f;
    p.gainRight = 0.3f;
    VoiceMixer a(1000), b(1000);
    a.Start(floats, p);
    b.Start(pcm, p);
    // 500 samples at pitch 0.7 last 715 frames, so 800 also compares how both voices end and the
    // silence after them.
    std::vector<float> fa(2 * 800), fb(2 * 800);
    a.Mix(fa.data(), 800);
    b.Mix(fb.data(), 800);
    float loudest = 0;
    for (size_t i = 0; i < fa.size(); ++i) {
        const float gain = i % 2 ? p.gainRight : p.gainLeft;
        // Rounding moves a sample by at most half a step, and interpolating between two such
        // samples cannot enlarge that. The gain scales the error along with the signal; 1e-6
        // allows for float arithmetic.
        EXPECT_NEAR(fb[i], fa[i], gain * 0.5f / AudioClip::kPcmScale + 1e-6f) << i;
        loudest = std::max(loudest, std::fabs(fb[i]));
    }
    // Two silent voices would pass the comparison above. The peak should be near 0.9 * 0.8 = 0.72.
    EXPECT_GT(loudest, 0.7f) << "the 16-bit voice played at its level";
}

TEST(VoiceMixer, LoopWrapsUntilStoppedAndPitchChangesLive) {
    VoiceMixer m(1000);
    VoiceMixer::Params p;
    p.loop = true;
    const auto h = m.Start(Ramp(100), p);
    std::vector<float> buf(2 * 250);
    m.Mix(buf.data(), 250);
    EXPECT_TRUE(m.IsPlaying(h));
    EXPECT_FLOAT_EQ(buf[2 * 0], buf[2 * 100]);  // one period later, the same sample
    EXPECT_FLOAT_EQ(buf[2 * 37], buf[2 * 237]);
    float at = 0;
    ASSERT_NE(m.ClipOf(h, &at), nullptr);
    EXPECT_NEAR(at, 0.05f, 1e-6);  // 250 frames into a 100-frame loop
    p.pitch = 2;
    m.Set(h, p);
    m.Mix(buf.data(), 10);
    m.ClipOf(h, &at);
    // Set changes the pitch without restarting the voice: from sample 50, 10 frames at pitch 2
    // move it 20 samples on, to 70 of 100.
    EXPECT_NEAR(at, 0.07f, 1e-6);
    p.loop = false;  // let it run out: 30 more samples at pitch 2
    m.Set(h, p);
    EXPECT_EQ(SoundingFrames(m, h, 8), 15);
    m.Collect();
    EXPECT_EQ(m.ActiveCount(), 0);
}

TEST(VoiceMixer, FullMixerReusesTheOldestVoiceThatDoesNotLoop) {
    VoiceMixer m(1000);
    auto clip = Ramp(1000);
    VoiceMixer::Params looping;
    looping.loop = true;
    std::vector<VoiceMixer::Handle> handles;
    handles.push_back(m.Start(clip, looping));  // oldest, but looping
    // Fills the remaining voices, so the next Start finds none free. Handles are kept in start
    // order, which makes handles[1] the oldest voice that does not loop.
    for (int i = 1; i < VoiceMixer::kVoices; ++i) handles.push_back(m.Start(clip, {}));
    EXPECT_EQ(m.ActiveCount(), VoiceMixer::kVoices);
    const auto extra = m.Start(clip, {});
    ASSERT_TRUE(extra);
    EXPECT_TRUE(m.IsPlaying(handles[0]));
    EXPECT_FALSE(m.IsPlaying(handles[1]));  // the oldest one-off gave way
    EXPECT_TRUE(m.IsPlaying(handles[2]));
    // The new voice has the same index as this old handle, so Stop must tell them apart by more
    // than the index, or it would end the new sound.
    m.Stop(handles[1]);  // a stale handle stops nothing
    EXPECT_TRUE(m.IsPlaying(extra));
    EXPECT_EQ(extra.index, handles[1].index);
}

TEST(VoiceMixer, AdvanceWithoutADeviceEndsVoicesOnTime) {
    VoiceMixer m(48000);
    VoiceMixer::Params p;
    p.pitch = 2;
    const auto h = m.Start(Ramp(1000), p);  // 1 s of clip at pitch 2: 0.5 s
    m.Advance(0.49);
    EXPECT_TRUE(m.IsPlaying(h));
    // Brings the total to 0.51 s, just past the voice's 0.5 s, with no Mix call involved.
    m.Advance(0.02);
    EXPECT_FALSE(m.IsPlaying(h));
}

}  // namespace
