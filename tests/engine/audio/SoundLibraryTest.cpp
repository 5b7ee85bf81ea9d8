// Synthesis from sound descriptions: lengths, determinism, shapes, and what bad descriptions report.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/audio/SoundLibrary.h"
#include "engine/data/DataError.h"

namespace {

using namespace engine;

// Turns short JSON sound descriptions into clips and checks them by measurement rather than
// against stored audio. Most checks go from this text through Library() to Synthesize(), then read
// the clip as floats and look at windows of it with Frequency() and Peak(). Rendering is lazy, so
// the order of reads matters in the tests that look at ready() or count renders. The windows and
// frame counts are worked out by hand from the numbers here at 8000 samples per second, so a
// change to a duration, tempo or pattern has to be carried into the tests that use that sound.
constexpr const char* kSounds = R"({ "sampleRate": 8000, "sounds": {
  "tone":   { "layers": [ { "wave": "sine", "frequency": 400, "duration": 0.5 } ] },
  "late":   { "layers": [ { "wave": "square", "frequency": 200, "start": 0.25, "duration": 0.5 },
                          { "wave": "saw", "frequency": 300, "duration": 0.1 } ] },
  "cut":    { "length": 0.2, "layers": [ { "wave": "triangle", "frequency": 300, "duration": 1 } ] },
  "claps":  { "layers": [ { "wave": "noise", "duration": 0.01, "repeat": { "count": 10, "interval": 0.1, "jitter": 0.05 } } ] },
  "hiss":   { "layers": [ { "wave": "noise", "duration": 0.3 } ] },
  "hiss2":  { "layers": [ { "wave": "noise", "duration": 0.3, "seed": 42 } ] },
  "drop":   { "layers": [ { "wave": "sine", "frequency": [1600, 100], "duration": 1, "envelope": { "attack": 0, "release": 0 } } ] },
  "swell":  { "layers": [ { "wave": "square", "frequency": 100, "duration": 1,
                            "envelope": { "attack": 0.25, "decay": 0.25, "sustain": 0.5, "release": 0.25 } } ] },
  "loop":   { "sequence": { "bpm": 120, "stepsPerBeat": 4, "tracks": [
              { "wave": "square", "legato": 1, "envelope": { "release": 0.05 },
                "pattern": ". . . . | A4 - - - | . . . . | . . . E5" } ] } },
  "long":   { "sequence": { "bpm": 60, "stepsPerBeat": 1, "steps": 6, "tracks": [ { "wave": "noise", "pattern": "x . x" } ] } }
} })";

// Parses afresh on each call, so two calls give libraries built separately from the same text.
// Parse reports a bad description by throwing DataError, so a slip in kSounds fails the tests that
// call this before they check anything.
SoundLibrary Library() {
    SoundLibrary lib;
    lib.Parse(kSounds, "sounds.json");
    return lib;
}

// A clip's samples as floats in [-1, 1], however it keeps them.
std::vector<float> Floats(const AudioClip& clip) {
    std::vector<float> out(clip.frames());
    for (size_t i = 0; i < out.size(); ++i) out[i] = clip.sample(i);
    return out;
}

// Rising zero crossings per second over [from, to) seconds.
float Frequency(const std::vector<float>& s, int rate, float from, float to) {
    int crossings = 0;
    // The end is clamped to the clip, so a window may reach past it. The divisor stays the full
    // window though, and the result then reads too low.
    const size_t a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
    // Starts one past the window's first sample because it looks back at s[i - 1]. A sample of
    // exactly 0 counts as risen, so a wave that lands on zero is still counted once per cycle.
    for (size_t i = a + 1; i < b; ++i) crossings += s[i - 1] < 0 && s[i] >= 0 ? 1 : 0;
    // The count is whole, so the result moves in steps of 1 / (to - from): 2.5 Hz for a 0.4 s
    // window, 10 Hz for a 0.1 s one. Tolerances in the tests have to leave room for that.
    return crossings / (to - from);
}

float Peak(const std::vector<float>& s, int rate, float from, float to) {
    float p = 0;
    // A window that starts past the end runs no iteration and yields 0, the same as silence, so a
    // check for silence must use a window inside the clip.
    for (size_t i = static_cast<size_t>(from * rate); i < std::min(s.size(), static_cast<size_t>(to * rate)); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(SoundLibrary, LengthFollowsTheDescription) {
    const SoundLibrary lib = Library();
    struct { const char* name; size_t frames; } rows[] = {
        {"tone", 4000},    // 0.5 s at 8 kHz
        {"late", 6000},    // the layer starting at 0.25 s ends at 0.75 s
        {"cut", 1600},     // an explicit length cuts the tail
        {"claps", 7680},   // 9 intervals + full jitter + one burst: 0.9 + 0.05 + 0.01 s
        {"loop", 16000},   // 16 sixteenth notes at 120 bpm: 2 s
        {"long", 48000},   // "steps" longer than the pattern
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto clip = lib.Synthesize(r.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frames(), r.frames);
        EXPECT_EQ(clip->sampleRate(), 8000);
        EXPECT_FLOAT_EQ(clip->length(), r.frames / 8000.0f);
        // Has to follow the frames() and length() checks: only then does it show that neither of
        // them caused a render.
        EXPECT_FALSE(clip->ready()) << "the length is known without rendering";
        // Renders the description directly and counts real samples, so the length the clip
        // announced is held against what synthesis produces.
        EXPECT_EQ(SoundLibrary::Render(*lib.Find(r.name), 8000).size(), r.frames);
    }
    // An unknown name is answered with null, not with an exception.
    EXPECT_EQ(lib.Synthesize("nothing"), nullptr);
}

TEST(SoundLibrary, AClipFromARecipeRendersOnceWhenFirstNeeded) {
    int renders = 0;
    AudioClip clip("beep", 8000, std::function<std::vector<int16_t>()>([&] {
                       ++renders;
                       return std::vector<int16_t>(400, 16384);
                   }));
    EXPECT_EQ(renders, 0) << "made without rendering";
    EXPECT_EQ(clip.name(), "beep");
    // The recipe was given no length, so the count of 400 can come only from its result; at 8000
    // Hz that is 0.05 s.
    EXPECT_EQ(clip.frames(), 400u);
    EXPECT_FLOAT_EQ(clip.length(), 0.05f);
    EXPECT_EQ(clip.pcm()[399], 16384);
    EXPECT_EQ(clip.sample(399), 16384 / AudioClip::kPcmScale);
    // Read after frames, length, pcm and sample have been used, so it shows that they share one
    // rendering.
    EXPECT_EQ(renders, 1);
    // A synthesised clip holds exactly what rendering its description gives, in 16 bits.
    const SoundLibrary lib = Library();
    for (const std::string& name : lib.Names()) {
        SCOPED_TRACE(name);
        // Rendering happens twice here, once inside the clip and once directly, so equality also
        // needs the noise sounds to come out the same each time.
        EXPECT_EQ(lib.Synthesize(name)->pcm(), SoundLibrary::ToPcm(SoundLibrary::Render(*lib.Find(name), lib.sampleRate())));
    }
}

TEST(SoundLibrary, ARecipeRenderedInTheBackgroundRendersOnceAndIsWaitedFor) {
    // Atomic because the recipe may increment it on another thread. It is declared before the
    // clip, which captures it by reference, and so is destroyed after it.
    std::atomic<int> renders{0};
    AudioClip clip("hum", 8000, std::function<std::vector<int16_t>()>([&] {
                       ++renders;
                       std::this_thread::sleep_for(std::chrono::milliseconds(5));  // still rendering when asked
                       return std::vector<int16_t>(80, 7);
                   }));
    EXPECT_FALSE(clip.ready());
    clip.RenderInBackground();
    clip.RenderInBackground();  // under way already
    EXPECT_EQ(clip.frames(), 80u) << "asking waits for the other thread";
    // frames() has returned by now, so the rendering must be complete and visible to this thread.
    EXPECT_TRUE(clip.ready());
    EXPECT_EQ(clip.pcm()[79], 7);
    clip.RenderInBackground();  // rendered already
    EXPECT_EQ(renders, 1);
    // A clip built from samples has nothing to render and is ready from the start.
    EXPECT_TRUE(AudioClip("given", 8000, std::vector<float>{0.5f}).ready());
}

TEST(SoundLibrary, SixteenBitSamplesRoundToTheNearestStepAndClampAtFullScale) {
    // Full scale is 32767 on both sides, so -1 gives -32767 and -32768 does not appear. 0.5 scales
    // to 16383.5 and becomes 16384; 0.49 and 0.51 of a step fall to either side of the rounding
    // point, giving 0 and 1. 1.5 and -7 must clamp, since wrapping around would turn an overshoot
    // into a loud click.
    const std::vector<float> in = {0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.49f / 32767, 0.51f / 32767, 1.5f, -7.0f, 1e-30f};
    const std::vector<int16_t> expected = {0, 32767, -32767, 16384, -16384, 0, 1, 32767, -32767, 0};
    EXPECT_EQ(SoundLibrary::ToPcm(in), expected);
}

TEST(SoundLibrary, SameDescriptionSameSamples) {
    // Two libraries rather than one, so that state kept inside a library, such as a running noise
    // generator, could not make the samples agree by chance of call order.
    const SoundLibrary a = Library(), b = Library();
    for (const std::string& name : a.Names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(a.Synthesize(name)->pcm(), b.Synthesize(name)->pcm());
    }
    // A seed changes the noise.
    EXPECT_NE(a.Synthesize("hiss")->pcm(), a.Synthesize("hiss2")->pcm());
}

TEST(SoundLibrary, WavesEnvelopesAndSweepsHaveTheirShape) {
    const SoundLibrary lib = Library();
    const auto tone = Floats(*lib.Synthesize("tone"));
    // The window stays clear of both ends, where the envelope fades. It holds about 160 cycles,
    // and one crossing more or less shifts the result by 2.5 Hz.
    EXPECT_NEAR(Frequency(tone, 8000, 0.05f, 0.45f), 400, 5);
    EXPECT_GT(Peak(tone, 8000, 0.1f, 0.4f), 0.99f);
    EXPECT_LT(std::fabs(tone.back()), 0.02f);  // the default release ends in silence, no click

    const auto drop = Floats(*lib.Synthesize("drop"));  // exponential 1600 -> 100 Hz over 1 s
    // The sweep follows 1600 * (1/16)^t, and a window's average is close to the pitch at its
    // middle. For 0 to 0.1 s that is t = 0.05, about 1393 Hz.
    EXPECT_NEAR(Frequency(drop, 8000, 0.0f, 0.1f), 1600 * std::pow(1.0f / 16, 0.05f), 60);
    EXPECT_NEAR(Frequency(drop, 8000, 0.45f, 0.55f), 400, 20);  // halfway is the geometric mean
    // The same curve written from its far end: at t = 0.95 it is 100 * 16^0.05, about 115 Hz.
    EXPECT_NEAR(Frequency(drop, 8000, 0.9f, 1.0f), 100 * std::pow(16.0f, 0.05f), 15);

    const auto swell = Floats(*lib.Synthesize("swell"));  // ADSR 0.25 / 0.25 / 0.5 / 0.25 over 1 s
    // A square wave keeps its magnitude at the envelope's level, so a window's peak is the highest
    // level within it. The attack has reached 0.05 / 0.25 = 0.2 after 0.05 s and 1 at 0.25 s; the
    // release starts from 0.5 at 0.75 s, so at 0.95 s a fifth of that is left, 0.1.
    struct { float from, to, peak; } env[] = {
        {0.00f, 0.05f, 0.2f}, {0.20f, 0.26f, 1.0f}, {0.55f, 0.75f, 0.5f}, {0.95f, 1.0f, 0.1f}};
    for (const auto& e : env) EXPECT_NEAR(Peak(swell, 8000, e.from, e.to), e.peak, 0.03) << e.from << ".." << e.to;

    const auto late = Floats(*lib.Synthesize("late"));
    EXPECT_EQ(Peak(late, 8000, 0.11f, 0.25f), 0.0f);  // a gap between the two layers
    EXPECT_GT(Peak(late, 8000, 0.3f, 0.7f), 0.9f);

    const auto loop = Floats(*lib.Synthesize("loop"));  // A4 held over steps 4-7, E5 on the last step
    // A step lasts 0.125 s (120 bpm, four steps per beat), so the held A4 sounds from 0.5 to 1.0
    // s.
    EXPECT_NEAR(Frequency(loop, 8000, 0.55f, 0.95f), 440, 10);
    // The 0.05 s release ends at 1.05 s and step 15 begins at 1.875 s; between them the loop must
    // be exactly silent.
    EXPECT_EQ(Peak(loop, 8000, 1.06f, 1.85f), 0.0f);
    // The last note's release rings past the end and wraps onto the silent first step: no seam.
    EXPECT_GT(Peak(loop, 8000, 0.0f, 0.02f), 0.3f);
    // The wrapped release lasts until 0.05 s, and nothing else sounds before step 4 at 0.5 s.
    EXPECT_EQ(Peak(loop, 8000, 0.06f, 0.45f), 0.0f);
}

TEST(SoundLibrary, ShippedSoundsAllRender) {
    std::ifstream in(std::string(SPRINGLINE_SOURCE_DIR) + "/data/assets/sounds.json");
    // Stops here when the file cannot be opened, rather than letting empty text go on to Parse.
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    SoundLibrary lib;
    lib.Parse(text.str(), "data/assets/sounds.json");
    for (const char* name : {"bounce", "spark", "checkpoint", "coin", "finish", "applause", "click", "death", "thunder", "musicMeadow"}) {
        SCOPED_TRACE(name);
        auto clip = lib.Synthesize(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 10.0f);
        // Covers the whole clip, so a sound that renders to silence fails even though its length
        // is right.
        EXPECT_GT(Peak(Floats(*clip), clip->sampleRate(), 0, clip->length()), 0.1f);
        // Looks at the float rendering, because ToPcm clamps and the clip's own samples would hide
        // an overshoot. A NaN fails both comparisons and is caught too.
        for (float x : SoundLibrary::Render(*lib.Find(name), lib.sampleRate())) ASSERT_TRUE(x >= -1 && x <= 1);
    }
    EXPECT_FLOAT_EQ(lib.Synthesize("musicMeadow")->length(), 8.0f);  // 32 eighths at 120 bpm
}

TEST(SoundLibrary, BadDescriptionNamesSoundAndLayer) {
    struct { const char* json; const char* expected; } rows[] = {
        {R"({ "sounds": { "zap": { "layers": [ { "wave": "sin", "frequency": 1, "duration": 1 } ] } } })",
         R"(sounds.json: sound "zap" › layer 0: unknown wave "sin" (use sine, square, saw, triangle or noise))"},
        {R"({ "sounds": { "zap": { "layers": [ { "wave": "sine", "frequency": 440 } ] } } })", "layer 0: needs a \"duration\""},
        {R"({ "sounds": { "zap": { "layers": [ { "wave": "sine", "duration": 1 } ] } } })", "a tone needs a \"frequency\""},
        {R"({ "sounds": { "zap": { "layers": [ { "wave": "sine", "frequency": 30000, "duration": 1 } ] } } })",
         "frequency 30000 Hz is outside (0, 22050) Hz"},
        {R"({ "sounds": { "zap": { "layers": [ { "wave": "sine", "frequency": 40, "duration": 0.1, "envelope": { "release": 0.2 } } ] } } })",
         "the envelope's release of 0.2 s is longer than the 0.1 s it belongs to"},
        {R"({ "sounds": { "zap": { "layers": [ { "wave": "sine", "frequency": 40, "duration": 1, "envelope": { "sustain": 2 } } ] } } })",
         "layer 0 › envelope: \"sustain\" is 2; it must lie in [0, 1]"},
        {R"({ "sounds": { "zap": { "layers": [ { "wave": "sine", "frequency": 40, "duration": 1, "volume": 1 } ] } } })",
         "unknown key \"volume\""},
        {R"({ "sounds": { "zap": { "layers": [] } } })", "sound \"zap\": \"layers\" must be a non-empty array"},
        {R"({ "sounds": { "zap": { "sequence": { "tracks": [ { "wave": "square", "pattern": "C4 H4" } ] } } } })",
         R"(sound "zap" › sequence › track 0: step 1: "H4" is not a note (C4, F#3, Bb5), "x", "." or "-")"},
        {R"({ "sounds": { "zap": { "sequence": { "tracks": [ { "wave": "square", "pattern": ". - C4" } ] } } } })",
         "step 1: \"-\" holds a note, but no note sounds before it"},
        {R"({ "sounds": { "zap": { "sequence": { "steps": 2, "tracks": [ { "wave": "square", "pattern": ". . C4" } ] } } } })",
         "step 2 lies past the sequence's 2 steps"},
        {R"({ "sounds": { "zap": { "layers": [ { "wave": "noise", "duration": 1 } ], "sequence": {} } } })", "give either \"layers\" or \"sequence\""},
        {R"({ "sound": {} })", "unknown key \"sound\""},
    };
    // The expected text is searched for inside the message, so a row may give only the part it is
    // about. Steps are counted from 0: in "C4 H4" the bad note is step 1, and a sequence of 2
    // steps has no step 2.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.json);
        // A new library for each row, so nothing from an earlier failed parse can affect the next.
        SoundLibrary lib;
        try {
            lib.Parse(r.json, "sounds.json");
            // Reached only if Parse did not throw. It records a failure without leaving the loop,
            // so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(r.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
