// The music player's loop per scene, the music and screen-shake switches, and the saved music setting
// reaching the mixer at start-up.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Switch.h"
#include "game/core/AudioManager.h"
#include "game/core/GameDataTarvo.h"
#include "game/core/MusicPlayer.h"
#include "game/core/SettingSwitch.h"
#include "tests/support/GameWorld.h"

using game::GameDataTarvo;

namespace {

std::string Data() { return std::string(SPRINGLINE_SOURCE_DIR) + "/tests/game/core/data"; }

// The start value of 1234 is no level that a check here expects, so a GetFloat that leaves db
// untouched shows up as a failed comparison and not as a plausible 0.
float Parameter(test::GameWorld& w, const char* name) {
    float db = 1234;
    w.runtime().audio().mixer().GetFloat(name, db);
    return db;
}

class Music : public ::testing::Test {
protected:
    // Runs one frame after the load so that the player has made its first choice; the first check
    // of the loop test relies on musicMenu already playing here.
    void SetUp() override {
        world.Load("MusicHome");
        world.Frames(1);
    }
    // Looked up again through Instance on every call, so the tests follow whichever player
    // survives the scene changes. Instance must be set, because it is dereferenced unchecked.
    engine::AudioSource& Source() { return *game::MusicPlayer::Instance->object().Get<engine::AudioSource>(); }
    // A stopped source reads as "", so a clip that is merely assigned does not pass for one that
    // plays.
    std::string Playing() { return Source().isPlaying() ? Source().clip.name : ""; }
    int Plays(const char* loop) { return world.runtime().audio().PlayCount(loop); }
    // Returns right after the player has chosen, with a fade to a different loop only just begun;
    // tests that want the next loop must let the fade time pass themselves.
    void Open(const char* scene) {
        world.engine().LoadScene(scene);
        world.Frames(1);  // the load happens at the end of the frame
        world.Frames(1);  // the new scene's first frame: the player chooses
    }
    test::GameWorld world{Data()};
};

TEST_F(Music, EachSceneGetsItsLoopAndALoopPlaysOnThroughItsScenes) {
    EXPECT_EQ(Playing(), "musicMenu") << "a scene without a cue plays the default loop";
    // quarryPlays is the running total since the test began, not the plays of one step. It goes
    // from 1 to 2 only when QuarryB is opened after the glacier loop, and MusicHome leaves it at
    // 2.
    struct Step { const char* scene; const char* loop; int quarryPlays; };
    const Step steps[] = {
        {"QuarryA", "musicQuarry", 1},
        {"QuarryB", "musicQuarry", 1},   // same loop: it plays on, not restarted
        {"QuarryA", "musicQuarry", 1},
        {"Glimpse", "musicQuarry", 1},   // an empty cue keeps what plays
        {"GlacierA", "musicGlacier", 1},
        {"QuarryB", "musicQuarry", 2},
        {"MusicHome", "musicMenu", 2},   // back to the menus; its own player copy removes itself
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scene);
        Open(s.scene);
        // The extra 0.1 s carries the clock past the end of the fade, so the next loop has started
        // before it is checked.
        world.Seconds(game::MusicPlayer::kFadeSeconds + 0.1f);
        EXPECT_EQ(Playing(), s.loop);
        EXPECT_EQ(Plays("musicQuarry"), s.quarryPlays);
        EXPECT_FLOAT_EQ(Source().volume, 0.8f) << "the source's own volume is back after a fade";
    }
    // One play comes from SetUp and one from the last step's return to MusicHome.
    EXPECT_EQ(Plays("musicMenu"), 2);
    EXPECT_TRUE(Source().loop);
}

TEST_F(Music, ALoopFadesOutBeforeTheNextStartsAlsoWhileTheGameIsFrozen) {
    // Game time stands still at scale 0, so the fade can only finish if it runs on unscaled time.
    world.engine().time.timeScale = 0;  // a pause screen or an announcement
    Open("GlacierA");
    EXPECT_EQ(Playing(), "musicMenu") << "the old loop fades first";
    world.Seconds(game::MusicPlayer::kFadeSeconds / 2);
    EXPECT_EQ(Playing(), "musicMenu");
    // A straight fall from 0.8 would be near 0.4 at half time. The wide bounds only ask that the
    // fade is under way and not over, whatever its exact curve.
    EXPECT_GT(Source().volume, 0.1f);
    EXPECT_LT(Source().volume, 0.7f);
    // The two halves make one whole fade and 0.05 s takes it past the end; by then the new loop
    // must already be at its full 0.8.
    world.Seconds(game::MusicPlayer::kFadeSeconds / 2 + 0.05f);
    EXPECT_EQ(Playing(), "musicGlacier");
    EXPECT_FLOAT_EQ(Source().volume, 0.8f);
    EXPECT_EQ(Plays("musicGlacier"), 1);
}

TEST_F(Music, ASceneLeftDuringAFadeLeadsToTheNewestLoop) {
    Open("GlacierA");
    // Opened two frames after GlacierA, while the menu loop is still fading, so the player has to
    // change the loop it is waiting to start.
    Open("QuarryA");
    world.Seconds(game::MusicPlayer::kFadeSeconds + 0.1f);
    EXPECT_EQ(Playing(), "musicQuarry");
    EXPECT_EQ(Plays("musicGlacier"), 0) << "the loop skipped over never started";
}

TEST(MusicSetting, SavedOffSilencesTheMusicBeforeTheFirstScene) {
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off ? "off" : "on");
        test::GameWorld w(Data());
        // The settings are written before Start loads, because start-up is what carries them to
        // the mixer.
        GameDataTarvo::SetLevelsFinished(1);
        if (off) GameDataTarvo::SetMusic(false);
        w.Load("Start");
        // One frame only: the mixer must be right already, before a second frame can bring in the
        // next scene.
        w.Frames(1);
        EXPECT_FLOAT_EQ(Parameter(w, game::AudioManager::kMusicParameter), off ? -80 : 0);
        EXPECT_FLOAT_EQ(Parameter(w, game::AudioManager::kSfxParameter), 0) << "the effects keep their own setting";
    }
}

TEST(SettingSwitches, ShowApplyAndSaveTheirSetting) {
    // A stored value of -1 means the key is never written. A missing setting counts as on, while
    // an odd value such as 2 counts as off and is saved back as 0.
    struct Case { const char* name; const char* toggle; const char* key; int stored; bool shown; };
    const Case cases[] = {
        {"music absent", "MusicToggle", "MusicSetting", -1, true},
        {"music off", "MusicToggle", "MusicSetting", 0, false},
        {"music odd value", "MusicToggle", "MusicSetting", 2, false},
        {"shake absent", "ShakeToggle", "ScreenShakeSetting", -1, true},
        {"shake off", "ShakeToggle", "ScreenShakeSetting", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::GameWorld w(Data());
        if (c.stored >= 0) w.store().SetInt(c.key, c.stored);
        const bool music = std::string(c.toggle) == "MusicToggle";
        w.Load("Settings");
        auto* sw = w.engine().Find("Canvas")->FindChild(c.toggle)->Get<engine::Switch>();
        EXPECT_EQ(sw->isOn, c.shown);
        EXPECT_EQ(w.store().GetInt(c.key), c.shown ? 1 : 0) << "creating the switch saves what it shows";
        if (music) {
            EXPECT_FLOAT_EQ(Parameter(w, "musicVolume"), c.shown ? 0 : -80);
        }
        // Flips the state, so each expectation below is the reverse of the one above: "music off"
        // goes from a saved 0 and -80 to a saved 1 and 0.
        sw->Toggle();  // a tap
        EXPECT_EQ(w.store().GetInt(c.key), c.shown ? 0 : 1);
        if (music) {
            EXPECT_FLOAT_EQ(Parameter(w, "musicVolume"), c.shown ? -80 : 0);
        }
        EXPECT_EQ(GameDataTarvo::Sfx(), true) << "the effects setting is left alone";
        EXPECT_FLOAT_EQ(Parameter(w, "volume"), 0);
    }
}

// Nothing is saved at first, so both switches start on. Both settings are read after every tap, so
// a switch that also wrote the other's key would be caught, whichever of the two was tapped last.
TEST(SettingSwitches, EachSwitchWritesOnlyItsOwnKey) {
    test::GameWorld w(Data());
    w.Load("Settings");
    auto toggle = [&](const char* name) { w.engine().Find("Canvas")->FindChild(name)->Get<engine::Switch>()->Toggle(); };
    toggle("ShakeToggle");
    EXPECT_FALSE(GameDataTarvo::ScreenShake());
    EXPECT_TRUE(GameDataTarvo::Music());
    toggle("MusicToggle");
    EXPECT_FALSE(GameDataTarvo::Music());
    EXPECT_FALSE(GameDataTarvo::ScreenShake());
    toggle("ShakeToggle");
    EXPECT_TRUE(GameDataTarvo::ScreenShake());
    EXPECT_FALSE(GameDataTarvo::Music());
}

}  // namespace
