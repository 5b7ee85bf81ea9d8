// Decibel levels of the mixer and its exposed parameter.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/JsonReader.h"

namespace {

using namespace engine;

// Collects warnings written while it lives.
struct Warnings {
    // Must stay declared before id: registering the sink is part of id's initialization, and the
    // sink writes here.
    std::vector<std::string> lines;
    int id;
    // The sink keeps a pointer to this object, so the object must stay where it is until the
    // destructor removes the sink.
    Warnings() : id(Log::AddSink([this](Log::Level l, std::string_view m) {
        if (l == Log::Level::Warning) lines.emplace_back(m);
    })) {}
    ~Warnings() { Log::RemoveSink(id); }
};

TEST(AudioMixer, VolumeParameterMapsDecibelsToGain) {
    // Gain is 10^(dB / 20), so -20 dB gives 0.1 and -79.9 dB still gives about 1.0e-4. At -80 dB
    // the curve is cut to exactly 0. NaN is stored as the silent end of the range, with a warning.
    struct { float set; float stored; float gain; bool warned; } rows[] = {
        {0, 0, 1, false},
        {-6.0206f, -6.0206f, 0.5f, false},
        {-20, -20, 0.1f, false},
        {-40, -40, 0.01f, false},
        {-79.9f, -79.9f, 1.0116e-4f, false},
        {-80, -80, 0, false},      // silent
        {-100, -80, 0, true},      // clamped, and said so
        {6, 0, 1, true},
        {NAN, -80, 0, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "SetFloat(\"volume\", " << r.set << ")");
        AudioMixer mixer;
        Warnings w;
        // A value out of range is still accepted, after clamping; false is kept for unknown names.
        ASSERT_TRUE(mixer.SetFloat("volume", r.set));
        // A start value outside the range shows that GetFloat really wrote the result.
        float db = 123;
        ASSERT_TRUE(mixer.GetFloat("volume", db));
        EXPECT_NEAR(db, r.stored, 1e-4);
        const float gain = mixer.Gain(mixer.FindGroup("Effects"));
        // The tolerance shrinks with the gain. For a silent row only 1e-9 is left, so the 1e-4
        // that the plain formula gives at -80 dB would fail.
        EXPECT_NEAR(gain, r.gain, r.gain * 1e-3 + 1e-9);
        EXPECT_EQ(!w.lines.empty(), r.warned);
        if (r.warned) { EXPECT_NE(w.lines[0].find("outside [-80, 0] dB"), std::string::npos) << w.lines[0]; }
        // Only the effects group listens to "volume".
        EXPECT_FLOAT_EQ(mixer.Gain(mixer.FindGroup("Music")), 1.0f);
    }
}

TEST(AudioMixer, GainAndDecibelsRoundTripAndSilenceIsExact) {
    for (float db : {0.0f, -3.0f, -12.5f, -60.0f, -79.0f}) EXPECT_NEAR(AudioMixer::GainToDecibels(AudioMixer::DecibelsToGain(db)), db, 1e-3);
    EXPECT_EQ(AudioMixer::DecibelsToGain(-80), 0.0f);
    EXPECT_EQ(AudioMixer::DecibelsToGain(-200), 0.0f);
    // The logarithm of 0 has no finite value, so silence maps to the bottom of the range.
    EXPECT_EQ(AudioMixer::GainToDecibels(0), -80.0f);
}

TEST(AudioMixer, UnknownParameterIsRefused) {
    AudioMixer mixer;
    float db = 7;
    // Parameter names are case-sensitive.
    EXPECT_FALSE(mixer.SetFloat("Volume", -10));
    EXPECT_FALSE(mixer.GetFloat("music", db));
    // A refused read leaves the caller's variable as it was.
    EXPECT_EQ(db, 7);
    ASSERT_TRUE(mixer.GetFloat("volume", db));
    EXPECT_EQ(db, 0);
}

TEST(AudioMixer, ConfiguredGroupsMultiplyDownTheTree) {
    AudioMixer mixer;
    mixer.Configure(JsonDocument::Parse(R"({
        "groups": [ { "name": "Master", "volume": -6.0206 }, { "name": "Music", "volume": -6.0206 },
                    { "name": "Effects" }, { "name": "Voices", "parent": "Effects", "volume": -20 } ],
        "exposedParameters": [ { "name": "volume", "group": "Effects" }, { "name": "musicVolume", "group": "Music" } ] })", "sounds.json").root(),
                    "sounds.json");
    // No group means the master level alone, -6.0206 dB or half.
    EXPECT_NEAR(mixer.Gain(nullptr), 0.5f, 1e-4);
    // Music names no parent and hangs under Master: 0.5 × 0.5 = 0.25.
    EXPECT_NEAR(mixer.Gain(mixer.FindGroup("Music")), 0.25f, 1e-4);
    // Through Effects at 0 dB: 0.5 × 1 × 0.1 = 0.05.
    EXPECT_NEAR(mixer.Gain(mixer.FindGroup("Voices")), 0.05f, 1e-4);
    ASSERT_TRUE(mixer.SetFloat("volume", -80));
    EXPECT_EQ(mixer.Gain(mixer.FindGroup("Voices")), 0.0f);  // a child of a silent group is silent
    EXPECT_NEAR(mixer.Gain(mixer.FindGroup("Music")), 0.25f, 1e-4);
    // Each group found this way points back to its mixer, which is how a source's group leads to
    // the mixer's parameters.
    EXPECT_EQ(mixer.FindGroup("Voices")->audioMixer, &mixer);
}

TEST(AudioMixer, BadConfigurationNamesTheProblem) {
    // A parent has to come earlier in the list than its children. The row without "groups" fails
    // because a configured mixer does not fall back on the Effects group that an unconfigured one
    // has.
    struct { const char* json; const char* expected; } rows[] = {
        {R"({ "groups": [ { "name": "Music", "volume": 3 } ] })", "group \"Music\": volume 3 dB is outside [-80, 0]"},
        {R"({ "groups": [ { "name": "Music", "parent": "Sfx" } ] })", "parent \"Sfx\" is not a group listed before it"},
        {R"({ "groups": [ { "name": "A" }, { "name": "A" } ] })", "two groups are named \"A\""},
        {R"({ "exposedParameters": [ { "name": "volume", "group": "Effects" } ] })", "exposed parameter \"volume\": no group named \"Effects\""},
        {R"({ "group": [] })", "unknown key \"group\""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.json);
        // A fresh mixer for each row, so a rejected configuration cannot affect the next one.
        AudioMixer mixer;
        try {
            mixer.Configure(JsonDocument::Parse(r.json, "sounds.json").root(), "sounds.json");
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(r.expected), std::string::npos) << e.what();
            // rfind with position 0 matches only at the very start, so the file name and "mixer"
            // must lead the message.
            EXPECT_EQ(std::string(e.what()).rfind("sounds.json: mixer: ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
