/*
 * Loads the Start scene in a test world and checks what start-up does with the saved progress, the
 * saved sound setting and the outside services, which are replaced by fakes. Each test builds its
 * own world, and settings and fake failures must be in place before the scene loads, since
 * start-up acts on them then. Frames are then stepped by hand, and the results are read from the
 * mixer, the active scene, the log and the fakes' shared journal. The remaining tests cover the
 * surviving audio and music objects, the day and night swap, the delayed level load and the sound
 * switch.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "game/core/AudioManager.h"
#include "game/core/GameDataTarvo.h"
#include "game/core/MusicPlayer.h"
#include "game/core/PogoUtils.h"
#include "game/core/SfxSwitch.h"
#include "engine/ui/Switch.h"
#include "tests/support/GameWorld.h"

using game::GameDataTarvo;

namespace {

std::string Data() { return std::string(SPRINGLINE_SOURCE_DIR) + "/tests/game/core/data"; }

// Returns 1234 if the mixer does not fill in the value, which fails against both expected levels,
// 0 and -80.
float MixerVolume(test::GameWorld& w) {
    float db = 1234;
    w.runtime().audio().mixer().GetFloat("volume", db);
    return db;
}

// One launch: what is saved beforehand, which fake throws, and what must follow. throwingSdk is
// "attribution", "interstitial" or "" for none; it is turned into a std::string, so it must not be
// null.
struct LaunchCase {
    const char* name;
    int levelsFinished;  // -1: never saved
    bool sfxOff;
    const char* throwingSdk;
    const char* firstScene;
    float volume;
};

// Empty, as it only ties the parameter type to the suite. The parameterized runs are named
// Cases/Launch, which keeps them apart from the plain Launch tests further down.
class Launch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, OpensTheRightSceneWithTheSavedSound) {
    const LaunchCase& c = GetParam();
    test::GameWorld w(Data());
    if (c.levelsFinished >= 0) GameDataTarvo::SetLevelsFinished(c.levelsFinished);
    if (c.sfxOff) GameDataTarvo::SetSfx(false);
    if (std::string(c.throwingSdk) == "attribution") w.fakes.attribution->throwOnInit = "no network";
    if (std::string(c.throwingSdk) == "interstitial") w.fakes.interstitial->throwOnInit = "no network";
    w.Load("Start");
    w.Frames(1);
    EXPECT_FLOAT_EQ(MixerVolume(w), c.volume) << "the sound setting reaches the mixer before the next scene";
    // The scene change is expected only after this second frame, which is why the sound is checked
    // between the two.
    w.Frames(1);
    EXPECT_EQ(w.engine().activeSceneName(), c.firstScene);
    // A failing service must not hold up the launch: the throwing cases still have to reach their
    // first scene with the right volume, and only the log differs.
    const bool failed = w.Logged("debug: Failed no network");
    EXPECT_EQ(failed, std::string(c.throwingSdk) != "") << "a throwing service logs \"Failed \" and its message";
}

// No saved progress and 0 finished levels both lead to Chapter1Intro; 1 or more lead to MainMenu.
// The last argument turns each name into part of a test name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Launch,
    ::testing::Values(LaunchCase{"FirstLaunch", -1, false, "", "Chapter1Intro", 0},
                      LaunchCase{"AfterOneLevel", 1, false, "", "MainMenu", 0},
                      LaunchCase{"SoundOff", 3, true, "", "MainMenu", -80},
                      LaunchCase{"ThrowingAttributionFirstLaunch", 0, false, "attribution", "Chapter1Intro", 0},
                      LaunchCase{"ThrowingInterstitial", 5, true, "interstitial", "MainMenu", -80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Launch, ServicesStartInOrderAndActivateTheApp) {
    test::GameWorld w(Data());
    w.Load("Start");
    EXPECT_EQ(w.fakes.attribution->developerKey, GameDataTarvo::AttributionKey);
    EXPECT_EQ(w.fakes.attribution->appId, w.engine().bundleIdentifier);
    EXPECT_EQ(w.fakes.social->activations, 1);
    const auto& j = *w.fakes.journal;
    // Gives the index of a call's first entry in the journal, so a smaller index means an earlier
    // call, even between different services.
    auto at = [&](const char* call) { return std::find(j.begin(), j.end(), call) - j.begin(); };
    EXPECT_LT(at("attribution.Start"), at("social.Init"));
    EXPECT_LT(at("social.ActivateApp"), at("interstitial.Initialize"));
}

TEST(Launch, AThrowSkipsTheRemainingServices) {
    test::GameWorld w(Data());
    // Social starts after attribution and before interstitial, so a throw here must leave
    // interstitial uninitialized.
    w.fakes.social->throwOnInit = "down";
    w.Load("Start");
    EXPECT_FALSE(w.fakes.interstitial->initialized);
    EXPECT_TRUE(w.Logged("Failed down"));
}

TEST(Singletons, FirstAudioManagerAndMusicPlayerSurviveLaterCopies) {
    test::GameWorld w(Data());
    // With levels finished, start-up goes on to MainMenu, which brings its own copies of both
    // objects.
    GameDataTarvo::SetLevelsFinished(2);
    w.Load("Start");
    // Addresses are kept, since a later copy could look the same in every other way.
    engine::Object* firstAudio = &game::AudioManager::Instance->object();
    engine::Object* firstMusic = &game::MusicPlayer::Instance->object();
    w.Frames(3);
    ASSERT_EQ(w.engine().activeSceneName(), "MainMenu");
    EXPECT_EQ(&game::AudioManager::Instance->object(), firstAudio);
    EXPECT_EQ(&game::MusicPlayer::Instance->object(), firstMusic);
    EXPECT_EQ(w.engine().FindAllWithTag("Untagged").size(), 3u) << "the menu's own copies removed themselves";
}

TEST(Utilities, DayNightSwitchTwiceRestoresEverything) {
    test::GameWorld w(Data());
    w.Load("DayNight");
    auto* utils = w.engine().Find("Utils")->Get<game::PogoUtils>();
    // Builds one digit per object, in the order listed, from the root objects: "1100" is day and
    // "0011" is night. A missing or doubled object changes the length of the string and so fails
    // the comparison too.
    auto states = [&] {
        std::string s;
        for (const char* n : {"DayCam", "DayLight", "NightCam", "NightLight"})
            for (engine::Object* r : w.engine().roots())
                if (r->name() == n) s += r->activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(states(), "1100");
    utils->SwitchDayNight();
    EXPECT_EQ(states(), "0011");
    utils->SwitchDayNight();
    EXPECT_EQ(states(), "1100");
}

TEST(Utilities, LoadLevelAfterWaitsGameTimeAndNeverFiresFrozen) {
    test::GameWorld w(Data());
    w.Load("Timed");
    // The 5 s spent frozen must not count. Afterwards the load is still pending at 1.4 s of game
    // time and done at 1.6 s.
    w.engine().time.timeScale = 0;
    w.Seconds(5);
    EXPECT_EQ(w.engine().activeSceneName(), "Timed");
    w.engine().time.timeScale = 1;
    w.Seconds(1.4f);
    EXPECT_EQ(w.engine().activeSceneName(), "Timed");
    w.Seconds(0.2f);
    EXPECT_EQ(w.engine().activeSceneName(), "MainMenu");
}

}  // namespace

namespace {

TEST(SoundSwitch, ShowsAppliesAndSavesTheSetting) {
    // As with the other switches, a missing value means on, and 2 is shown as off, saved back as 0
    // and turned into 1 by the tap.
    struct Case { const char* name; int stored; bool shown; float volume; };
    for (const Case c : {Case{"absent", -1, true, 0}, Case{"off", 0, false, -80}, Case{"odd value", 2, false, -80}}) {
        SCOPED_TRACE(c.name);
        test::GameWorld w(Data());
        if (c.stored >= 0) w.store().SetInt("SfxSetting", c.stored);
        w.Load("Sound");
        auto* sw = w.engine().Find("Canvas")->FindChild("SfxToggle")->Get<engine::Switch>();
        EXPECT_EQ(sw->isOn, c.shown);
        EXPECT_FLOAT_EQ(MixerVolume(w), c.volume);
        EXPECT_EQ(w.store().GetInt("SfxSetting"), c.shown ? 1 : 0) << "creating the switch re-saves the setting";
        sw->Toggle();  // what a tap does: runs the bound operation
        EXPECT_EQ(w.store().GetInt("SfxSetting"), c.shown ? 0 : 1);
        EXPECT_FLOAT_EQ(MixerVolume(w), c.shown ? -80 : 0);
    }
}

TEST(SoundSwitch, DoesNothingWithoutAnAudioManager) {
    test::GameWorld w(Data());
    w.Load("Sound");
    // Cleared only after the load, which has already saved 1. Switch(false) must then return
    // without writing, or the key would read 0.
    game::AudioManager::Instance = nullptr;
    w.engine().Find("Canvas")->FindChild("SfxToggle")->Get<game::SfxSwitch>()->Switch(false);
    EXPECT_EQ(w.store().GetInt("SfxSetting"), 1);
}

}  // namespace
