// The shipped scenes' music: the menus play the menu loop, each chapter its own loop from its camera,
// and a loop plays on through the scenes of its chapter. And the main menu's settings panel switches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Switch.h"
#include "game/core/AudioManager.h"
#include "game/core/GameDataTarvo.h"
#include "game/core/MusicCue.h"
#include "game/core/MusicPlayer.h"
#include "tests/support/GameWorld.h"

namespace {

TEST(ChapterMusic, EveryChapterCameraNamesALoopOfItsOwn) {
    test::GameWorld w;
    std::set<std::string> loops;
    for (int chapter = 1; chapter <= 5; ++chapter) {
        SCOPED_TRACE(chapter);
        const engine::Template* camera = w.engine().sceneSource()->FindTemplate("Chapter" + std::to_string(chapter) + "Camera");
        ASSERT_NE(camera, nullptr);
        engine::Object* copy = w.engine().Spawn(*camera);
        const game::MusicCue* cue = copy->Get<game::MusicCue>();
        ASSERT_NE(cue, nullptr);
        ASSERT_TRUE(cue->loop);
        const float seconds = cue->loop->length();
        EXPECT_GE(seconds, 8.0f);
        EXPECT_LE(seconds, 16.0f);
        // The set drops repeats, so five distinct names are needed to reach the size checked
        // below; two chapters sharing a loop would give 4.
        loops.insert(cue->loop.name);
        w.engine().DestroyImmediate(*copy);
    }
    EXPECT_EQ(loops.size(), 5u);
    EXPECT_EQ(loops.count("musicMenu"), 0u) << "the menus keep a loop of their own";
}

TEST(ChapterMusic, TheLoopsAreAudibleWithoutClippingAndBalanced) {
    std::ifstream in(std::string(SPRINGLINE_SOURCE_DIR) + "/data/assets/sounds.json");
    std::stringstream text;
    text << in.rdbuf();
    engine::SoundLibrary lib;
    lib.Parse(text.str(), "data/assets/sounds.json");
    std::vector<float> levels;
    for (const char* name : {"musicMenu", "musicMeadow", "musicQuarry", "musicCanyon", "musicGlacier", "musicStorm"}) {
        SCOPED_TRACE(name);
        auto clip = lib.Synthesize(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->length(), 8.0f);
        EXPECT_LE(clip->length(), 16.0f);
        // Loudness is measured as the root mean square: squares are summed in double, then divided
        // by the frame count and rooted. A clip alternating between 0.1 and -0.1 throughout would
        // score 0.1, above the 0.04 floor.
        double sum = 0;
        size_t clipped = 0;
        for (size_t i = 0; i < clip->frames(); ++i) {
            const float x = clip->sample(i);
            sum += double(x) * x;
            // Anything past 0.999 in either direction counts as clipped, since a clamped sample
            // sits at or next to full scale.
            if (std::fabs(x) > 0.999f) ++clipped;
        }
        EXPECT_EQ(clipped, 0u) << "the tracks' gains add up past full scale";
        levels.push_back(static_cast<float>(std::sqrt(sum / clip->frames())));
        EXPECT_GT(levels.back(), 0.04f) << "too quiet to hear under the effects";
    }
    // Changing chapter should not jump in loudness: every loop within 2.5x (8 dB) of every other.
    const auto [quiet, loud] = std::minmax_element(levels.begin(), levels.end());
    // Comparing only the extremes covers every pair: if the quietest loop is at 0.05, the loudest
    // must stay under 0.125.
    EXPECT_LT(*loud / *quiet, 2.5f);
}

TEST(ChapterMusic, TheMusicFollowsTheChaptersFromSceneToScene) {
    test::GameWorld w;
    game::GameDataTarvo::SetLevelsFinished(30);
    w.Load("Start");
    auto source = [&] { return game::MusicPlayer::Instance->object().Get<engine::AudioSource>(); };
    // A stopped source reads as an empty string, so a clip that is set but not playing fails the
    // comparison.
    auto playing = [&] { return source()->isPlaying() ? source()->clip.name : std::string(); };
    // The Start scene has to move on to the main menu by itself within this second.
    w.Seconds(1);
    ASSERT_EQ(w.engine().activeSceneName(), "MainMenu");
    EXPECT_EQ(playing(), "musicMenu");
    struct Step { const char* scene; const char* loop; };
    for (const Step s : {Step{"Level1", "musicMeadow"}, Step{"Level2", "musicMeadow"}, Step{"Chapter2Intro", "musicQuarry"},
                         Step{"Level11", "musicQuarry"}, Step{"Level21", "musicCanyon"}, Step{"MainMenu", "musicMenu"}}) {
        SCOPED_TRACE(s.scene);
        w.engine().LoadScene(s.scene);
        w.Seconds(1);
        ASSERT_EQ(w.engine().activeSceneName(), s.scene);
        EXPECT_EQ(playing(), s.loop);
    }
    // A restart on each scene load would give 2 here, since Level1 and Level2 share the loop. The
    // menu's count is 2 because its loop starts once after Start and again on the final return
    // from Level21.
    EXPECT_EQ(w.runtime().audio().PlayCount("musicMeadow"), 1) << "Level1 to Level2 plays on";
    EXPECT_EQ(w.runtime().audio().PlayCount("musicQuarry"), 1) << "the intro's loop plays on into its chapter";
    EXPECT_EQ(w.runtime().audio().PlayCount("musicMenu"), 2);
}

TEST(ChapterMusic, TheMenuSettingsPanelShowsAndSavesMusicAndScreenShakeBesideTheEffects) {
    test::GameWorld w;
    game::GameDataTarvo::SetLevelsFinished(1);
    // Written before Start loads, so the mixer level below shows that the saved setting is applied
    // at startup.
    game::GameDataTarvo::SetMusic(false);  // saved by an earlier run
    w.Load("Start");
    w.Seconds(0.5f);
    ASSERT_EQ(w.engine().activeSceneName(), "MainMenu");
    // 1234 is neither expected level, so a read that leaves `db` alone fails the check; music off
    // is -80 and music on is 0.
    float db = 1234;
    w.runtime().audio().mixer().GetFloat(game::AudioManager::kMusicParameter, db);
    EXPECT_EQ(db, -80) << "read back at start";
    engine::Object* panel = w.engine().Find("MenuCanvas")->FindChild("SettingsPanel");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);  // what the SETTINGS button does
    w.Frames(1);
    auto control = [&](const char* name) { return panel->FindChild(name)->Get<engine::Switch>(); };
    // Only music was saved as off; this test has not written the other two, so they fall back to
    // on.
    EXPECT_TRUE(control("SoundSwitch")->isOn);
    EXPECT_FALSE(control("MusicSwitch")->isOn);
    EXPECT_TRUE(control("ShakeSwitch")->isOn);
    // One toggle each moves the two switches in opposite directions, music to on and shake to off,
    // so a mix-up of their settings would show; the sound effects must stay as they were.
    control("MusicSwitch")->Toggle();
    control("ShakeSwitch")->Toggle();
    EXPECT_TRUE(game::GameDataTarvo::Music());
    EXPECT_FALSE(game::GameDataTarvo::ScreenShake());
    EXPECT_TRUE(game::GameDataTarvo::Sfx());
    w.runtime().audio().mixer().GetFloat(game::AudioManager::kMusicParameter, db);
    EXPECT_EQ(db, 0);
}

}  // namespace
