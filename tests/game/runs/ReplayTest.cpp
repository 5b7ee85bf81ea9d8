// The best run of a level, kept at its finish, played again: the same frames, the same time; a slower
// run never replaces it; its ghost is where the run was; its statistics; its export as an input script.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelFinish.h"
#include "game/levels/LevelManager.h"
#include "game/menus/LevelButton.h"
#include "game/player/Pogo.h"
#include "game/player/PogoSpawner.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Switch.h"
#include "game/replay/GhostRider.h"
#include "game/replay/ReplayBanner.h"
#include "game/replay/ReplayExport.h"
#include "game/replay/RunRecording.h"
#include "game/replay/RunTracker.h"
#include "tests/support/LevelRun.h"

namespace {

using game::RunRecording;
using game::RunTracker;

// Rides levels with their proof input, takes what the run left in the store, and plays it back as
// a watched replay, as a ghost or as an exported input script. Times and places are compared with
// those of the original ride, mostly by their float bits, so the tests rest on a ride being
// repeatable frame by frame. Each LevelRun brings its own world and store, so a recording is
// carried between them by hand. The format test needs no world and checks the encoding alone.
constexpr float kLimit = 120;

// Comparing bit patterns lets no rounding through: a time that differs in its last bit fails,
// where a float comparison with a tolerance would pass.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

RunTracker& Tracker(test::LevelRun& run) { return RunTracker::Of(run.world.engine()); }
// Looked up again on each call, so a caller that has just changed scene gets the finish of the
// level now loaded and not a pointer from before.
game::LevelFinish* Finish(test::LevelRun& run) { return run.world.engine().FindComponent<game::LevelFinish>(); }

// Starts watching the level's stored run and waits for its scene; false when there is none.
bool StartWatching(test::LevelRun& run, const std::string& level) {
    // A refused Watch ends here, before any frame is run, so the scene stays as it was.
    if (!Tracker(run).Watch(level)) return false;
    run.world.Frames(1);  // the level loads at the end of this frame
    return Tracker(run).watching() && run.scene() == level;
}

struct Case {
    const char* level;
    bool deaths;  // the proof's ride dies on the way
};

class StoredBest : public ::testing::TestWithParam<Case> {};

// Rides the level once, checks what was stored, then watches it with another model selected and
// counts frames up to the finish. Equal frame counts and equal time bits together show that the
// replay followed the same ride and did not merely end close to it.
TEST_P(StoredBest, ReplaysToTheSameFrameAndTimeAndWritesNothing) {
    const Case c = GetParam();
    test::LevelRun run;
    const test::ProofResult ride = run.Ride(c.level, kLimit);
    ASSERT_TRUE(ride.finished);
    // Guards the choice of cases: if the proof of a level changed so that it no longer died, or
    // began to, the test would silently stop covering what its case stands for.
    EXPECT_EQ(ride.deaths > 0, c.deaths) << ride.deaths << " deaths";

    engine::KeyValueStore& save = run.world.store();
    const auto stored = save.GetReplay(c.level);
    ASSERT_TRUE(stored.has_value());
    // The stored time is cast back to float before the comparison, and has to give exactly the
    // bits the ride ended with.
    EXPECT_EQ(Bits(float(stored->time)), Bits(ride.time));
    EXPECT_EQ(stored->gameVersion, RunTracker::kGameVersion);
    const auto frames = RunRecording::DecodeFrames(stored->frames);
    ASSERT_TRUE(frames.has_value());
    // The statistics of the ride, as the finish screen shows them.
    const auto stats = save.GetLevelStats(c.level);
    // One attempt even for the case with deaths: a death on the way adds to the deaths and does
    // not start another attempt.
    EXPECT_EQ(stats.attempts, 1);
    EXPECT_EQ(stats.deaths, ride.deaths);
    EXPECT_EQ(stats.finishes, 1);
    EXPECT_NEAR(stats.secondsRidden, ride.time, 1e-3);
    const game::FinishCanvas* screen = run.world.engine().FindComponent<game::FinishCanvas>();
    ASSERT_TRUE(screen && screen->statsTxt);
    EXPECT_EQ(screen->statsTxt->text, game::LevelFinish::StatsLine(stats));
    RecordProperty("replayBytes", static_cast<int>(stored->frames.size() + stored->ghost.size()));
    RecordProperty("frameBytes", static_cast<int>(stored->frames.size()));

    // The player has picked another model since: the replay rides the run's own and writes nothing,
    // the player's choice included.
    const std::string ridden = game::GameDataTarvo::SelectedPogoId();
    // Picks a model that differs from the ridden one whatever that was: pogo03 becomes pogo02, and
    // anything else becomes pogo03. Without a difference the model check below would prove
    // nothing.
    game::GameDataTarvo::SetSelectedPogoId(ridden == "pogo03" ? "pogo02" : "pogo03");
    const std::string chosen = game::GameDataTarvo::SelectedPogoId();
    int writes = 0;
    // Installed only after the new choice is made, so whatever that stores is not counted. It
    // stays in place to the end of the test and so also covers the finish and the return to the
    // menu.
    save.SetWriteObserver([&](auto key, auto, auto value) {
        ++writes;
        ADD_FAILURE() << "written while watching: " << key << " " << value;
    });
    ASSERT_TRUE(StartWatching(run, c.level));
    const game::PogoSpawner* spawner = game::PogoSpawner::Instance.Get();
    ASSERT_TRUE(spawner && spawner->SelectedPogoData);
    EXPECT_EQ(spawner->SelectedPogoData->PogoId, ridden) << "the replay rides the model of its run";
    const game::ReplayBanner* banner = run.world.engine().FindComponent<game::ReplayBanner>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->title->text, "REPLAY");
    // StartWatching has already spent the frame in which the level loads. The count starts after
    // it, so that frame 1 here is the first recorded frame.
    size_t frame = 0;
    const game::LevelFinish* finish = Finish(run);
    ASSERT_NE(finish, nullptr);
    // The 60 spare frames bound the loop: a replay that misses the finish ends in a failure below
    // instead of running on, and one that is a little late still reports by how much.
    while (!finish->hit && frame < frames->size() + 60) {
        run.world.Frames(1);
        ++frame;
    }
    ASSERT_TRUE(finish->hit) << "the replay did not reach the finish";
    EXPECT_EQ(frame, frames->size()) << "the replay finished in another frame than the run";
    EXPECT_TRUE(finish->watching);
    EXPECT_EQ(Bits(finish->levelResult.Time), Bits(ride.time));
    EXPECT_EQ(finish->levelResult.Medal, game::GameDataTarvo::GetLevelBestResult(c.level).Medal);
    const game::FinishCanvas* shown = run.world.engine().FindComponent<game::FinishCanvas>();
    ASSERT_TRUE(shown && shown->levelTxt && shown->coinsGainedTxt);
    // Dropping the five letters of \"Level\" leaves the number, so Level15 gives \"REPLAY: LEVEL
    // 15\".
    EXPECT_EQ(shown->levelTxt->text, "REPLAY: LEVEL " + std::string(c.level).substr(5));
    EXPECT_EQ(shown->coinsGainedTxt->text, "Replay: nothing is saved");
    // Runs on past the finish and then leaves the level, so that a write made late or while the
    // scene is being left is caught too.
    run.Run(1);
    run.world.Load("MainMenu");
    EXPECT_EQ(writes, 0) << "watching wrote to the save";
    EXPECT_EQ(game::GameDataTarvo::SelectedPogoId(), chosen);
    EXPECT_EQ(save.GetLevelStats(c.level), stats);
}

// The level name doubles as the test's name suffix, which works because GoogleTest wants plain
// letters and digits there.
INSTANTIATE_TEST_SUITE_P(Replay, StoredBest, ::testing::Values(Case{"Level1", false}, Case{"Level15", true}),
                         [](const auto& info) { return std::string(info.param.level); });

// A first ride of a level, its stored run and best result copied into another fresh save (the same
// first-time conditions: the proofs ride with the first player's tutorial).
struct FirstRide {
    test::ProofResult ride;
    engine::KeyValueStore::Replay replay;
};
// The world ends with this function, so ride and replay are handed out as copies. If nothing was
// stored the replay stays empty, which is why callers check that the ride finished before using
// it.
FirstRide RideOnce(const std::string& level) {
    test::LevelRun run;
    FirstRide first{run.Ride(level, kLimit), {}};
    if (auto r = run.world.store().GetReplay(level)) first.replay = *r;
    return first;
}

// The same input gives the same time on each pass, so only the stored best is moved around it. A
// replaced replay is told from a kept one by its frames.
TEST(Replay, OnlyAFasterRunReplacesTheStoredOne) {
    const FirstRide first = RideOnce("Level1");
    ASSERT_TRUE(first.ride.finished);
    // The same ride again against a stored best a second faster, as fast, or a second slower than it.
    struct Against {
        float bestOffset;
        bool replaced;
    };
    for (const Against c : {Against{-1, false}, Against{0, false}, Against{1, true}}) {
        SCOPED_TRACE(c.bestOffset);
        test::LevelRun run;
        engine::KeyValueStore& save = run.world.store();
        auto marked = first.replay;
        marked.time = first.ride.time + c.bestOffset;
        // An empty recording serves as the mark: it is validly encoded but can't equal the frames
        // of a real ride, so it shows whether the finish wrote over it.
        marked.frames = RunRecording{}.EncodeFrames();
        save.SetReplay("Level1", marked);
        // The best time is kept apart from the replay's own time, so both are set to the same
        // value and the stored best does not contradict itself.
        save.SetFloat("Level1BestTime", first.ride.time + c.bestOffset);
        save.SetInt("Level1TopMedal", 1);
        ASSERT_TRUE(run.Ride("Level1", kLimit).finished);
        const auto now = save.GetReplay("Level1");
        if (c.replaced)
            EXPECT_EQ(now->frames, first.replay.frames);
        else
            EXPECT_EQ(now, marked) << "a run no faster than the best replaced its replay";
        // A finish is counted in all three cases, also when the run was too slow to replace the
        // best.
        EXPECT_EQ(save.GetLevelStats("Level1").finishes, 1);
    }
}

TEST(Replay, TheGhostIsWhereTheBestRunWasAtTheSameClockAndTouchesNothing) {
    for (const bool ghostOn : {true, false}) {
        SCOPED_TRACE(ghostOn ? "ghost on" : "ghost off");
        const FirstRide first = RideOnce("Level1");
        ASSERT_TRUE(first.ride.finished);
        const auto poses = RunRecording::DecodePoses(first.replay.ghost);
        // More than 100 poses are needed for index 100 in the list of checked poses to exist.
        ASSERT_TRUE(poses && poses->size() > 100);
        // The same ride again beside its ghost: at each stored pose's clock both are at the same place.
        test::LevelRun run;
        run.world.store().SetReplay("Level1", first.replay);
        // The setting and the stored replay are both in place before the level loads, and the
        // ghost is looked for only afterwards.
        game::GameDataTarvo::SetGhost(ghostOn);
        run.world.Load("Level1");
        run.PlayProof("Level1");
        game::GhostRider* ghost = Tracker(run).ghost();
        if (!ghostOn) {
            EXPECT_EQ(ghost, nullptr);
            continue;
        }
        ASSERT_NE(ghost, nullptr);
        // With neither a body nor a collider the ghost has nothing to push the rider with, so it
        // can't alter the ride it is compared with.
        EXPECT_EQ(ghost->object().GetInChildren<engine::Rigidbody2D>(true), nullptr);
        EXPECT_EQ(ghost->object().GetInChildren<engine::Collider2D>(true), nullptr);
        // In rising order, because the loop waits for one clock at a time and the level's clock
        // does not come back to one it has passed.
        const std::vector<size_t> checked = {1, 10, 50, 100, poses->size() - 1};
        size_t next = 0;
        for (int f = 0; f < 60 * 40 && next < checked.size(); ++f) {
            run.world.Frames(1);
            const RunRecording::Pose& want = (*poses)[checked[next]];
            // Places are compared only in a frame whose clock has the very bits of the stored
            // pose. Between two poses the ghost is interpolated, and an exact comparison would
            // have nothing to compare with.
            if (Bits(game::LevelManager::Instance->CurrentTime) != Bits(want.clock)) continue;
            const engine::Vec3 at = ghost->object().transform().position();
            EXPECT_EQ(Bits(at.x), Bits(want.x)) << "pose " << checked[next];
            EXPECT_EQ(Bits(at.y), Bits(want.y)) << "pose " << checked[next];
            // And the live rider, on the same ride, is there too (as drawn, to within a hair).
            const engine::Vec3 rider = game::LevelManager::Instance->Rider()->transform().position();
            EXPECT_NEAR(at.x, rider.x, 1e-4);
            EXPECT_NEAR(at.y, rider.y, 1e-4);
            ++next;
        }
        // Keeps the loop honest: a clock that never came up leaves next short of the end, so the
        // test can't pass by having compared nothing.
        EXPECT_EQ(next, checked.size()) << "the ride never showed some of the stored clocks";
        EXPECT_FALSE(ghost->object().Get<engine::Rigidbody2D>());
        EXPECT_GT(ghost->object().GetAllInChildren<engine::Renderer>(true).size(), 3u) << "the ghost has the rider's looks";
    }
}

// Plays one ride under three guises by editing its stored copy: as it is, marked with another
// version, and marked so with half its frames gone. The banner's note has to follow both the
// version and how the replay ended.
TEST(Replay, AnotherVersionsReplayIsLabelledAndSaysWhenItNoLongerFinishes) {
    struct VersionCase {
        const char* version;
        bool cut;  // the frames end before the finish line
        bool finishes;
        std::string note;
    };
    const VersionCase cases[] = {
        {RunTracker::kGameVersion, false, true, game::ReplayBanner::kHowToLeave},
        {"0", false, true, std::string(game::ReplayBanner::kOtherVersion) + " - " + game::ReplayBanner::kHowToLeave},
        {"0", true, false, std::string(game::ReplayBanner::kNoLongerFinishes) + " - " + game::ReplayBanner::kHowToLeave},
    };
    test::LevelRun run;
    ASSERT_TRUE(run.Ride("Level1", kLimit).finished);
    // A copy of its own, so each case starts from the untouched ride although the stored replay is
    // overwritten on each pass.
    const auto best = *run.world.store().GetReplay("Level1");
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.cut ? ", cut short" : ""));
        auto replay = best;
        replay.gameVersion = c.version;
        if (c.cut) {
            RunRecording r;
            r.frames = *RunRecording::DecodeFrames(replay.frames);
            // Half the input leaves the rider short of the finish, while the stored time and ghost
            // stay whole. The model id is not carried over, so the frames encoded from r name no
            // model.
            r.frames.resize(r.frames.size() / 2);
            replay.frames = r.EncodeFrames();
        }
        run.world.store().SetReplay("Level1", replay);
        ASSERT_TRUE(StartWatching(run, "Level1"));
        // Allows three seconds beyond the best time. The result is not checked here, since the cut
        // replay is meant to run into this limit; the next line tells the cases apart.
        run.RunUntil([&] { return Finish(run)->hit; }, float(best.time) + 3);
        EXPECT_EQ(Finish(run)->hit, c.finishes);
        const auto* banner = run.world.engine().FindComponent<game::ReplayBanner>();
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->noteText(), c.note);
    }
}

TEST(Replay, AnExportedReplayPlayedAsAnInputScriptFinishesInTheSameTime) {
    test::LevelRun first;
    const test::ProofResult ride = first.Ride("Level15", kLimit);
    ASSERT_TRUE(ride.finished);
    // Only the level's name is passed, so this is done while the first world is the only one,
    // before the second is made.
    const auto script = game::ExportReplay("Level15");
    ASSERT_TRUE(script.has_value());
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // script begins.
    EXPECT_EQ(script->rfind("# Level15: the best run", 0), 0u) << *script;

    test::LevelRun second;
    second.world.Load("Level15");
    // The script's times are moved by the clock as it stands after loading, so its input starts
    // from now and not from the moment the engine started.
    second.Play(engine::InputScript::Parse(*script, "exported").Shifted(second.world.engine().time.unscaledTime));
    ASSERT_TRUE(second.RunUntil([&] { return second.world.engine().FindComponent<game::FinishCanvas>() != nullptr; }, kLimit));
    EXPECT_EQ(Bits(game::LevelManager::Instance->CurrentTime), Bits(ride.time));
    // Level2 was ridden in neither world, so there is no run to export.
    EXPECT_FALSE(game::ExportReplay("Level2").has_value());
}

TEST(RunRecordingFormat, RoundTripsAndRefusesWhatItDidNotWrite) {
    RunRecording r;
    // Time steps and touches change at different frames, so neither can be stored as a mere repeat
    // of the other: at i = 14 the step is 0 with touches 2, at i = 8 it is 1/60 + 0.0002 with
    // touches 1.
    for (int i = 0; i < 500; ++i)
        r.frames.push_back({i % 7 == 0 ? 0.0f : 1.0f / 60 + float(i % 3) * 1e-4f, uint8_t((i / 5) % 5)});
    for (int i = 0; i < 50; ++i) r.poses.push_back({i * 0.1f, float(i), -float(i) / 3, float(i * 17 % 360)});
    EXPECT_EQ(RunRecording::DecodeFrames(r.EncodeFrames()), r.frames);
    EXPECT_EQ(RunRecording::DecodePoses(r.EncodePoses()), r.poses);
    // An empty recording decodes to an empty list and not to a failure, which keeps it apart from
    // the refused input below.
    EXPECT_EQ(RunRecording::DecodeFrames(RunRecording{}.EncodeFrames())->size(), 0u);
    // Encoded before the model id is set, so the shortened copy among the bad input has no id in
    // front of its frames.
    const std::string frames = r.EncodeFrames();
    r.pogoId = "pogo02";
    std::string model;
    ASSERT_EQ(RunRecording::DecodeFrames(r.EncodeFrames(), &model), r.frames);
    EXPECT_EQ(model, "pogo02");
    const std::string head("\x01\x00", 2);  // format 1, no model id
    // Lengths are given where the bytes hold zeros, since a string made from the bare literal
    // would end at the first one.
    const std::vector<std::string> bad = {
        "", "\x02", "\x01", std::string("\x01\x07pogo", 6) /* the id runs past the end */, frames.substr(0, frames.size() - 1), head + std::string("\x85\x01", 2) /* touches 5 */,
        head + std::string("\x01\x01", 2) /* a frame before any time */, head + std::string("\x81\x00\x00\x00\x80\x3f", 6) /* count 0 */,
        head + std::string("\x80\x01\x00\x00\xc0\x7f", 6) /* NaN time */,
    };
    for (const std::string& b : bad) EXPECT_FALSE(RunRecording::DecodeFrames(b).has_value()) << testing::PrintToString(b);
    const std::string poses = r.EncodePoses();
    // Both a missing tail and one extra byte are refused, so the length has to fit the poses
    // exactly.
    EXPECT_FALSE(RunRecording::DecodePoses(poses.substr(0, poses.size() - 4)).has_value());
    EXPECT_FALSE(RunRecording::DecodePoses(poses + "x").has_value());
    // Between poses the ghost moves in a straight line, and turns the short way round.
    RunRecording two;
    two.poses = {{1, 0, 0, 350}, {2, 10, 4, 10}};
    // Halfway between the two: x is 5, y is 2, and the angle goes 10 of the 20 degrees from 350 up
    // to 370, giving 360. The long way round would give 180. The result is not wrapped back to 0.
    const auto mid = two.PoseAt(1.5f);
    ASSERT_TRUE(mid.has_value());
    EXPECT_FLOAT_EQ(mid->x, 5);
    EXPECT_FLOAT_EQ(mid->y, 2);
    EXPECT_FLOAT_EQ(mid->angle, 360);
    // Outside the recorded clocks the nearest end pose holds, and nothing is extrapolated. Only a
    // recording without poses gives no answer.
    EXPECT_EQ(two.PoseAt(0)->x, 0);
    EXPECT_EQ(two.PoseAt(5)->x, 10);
    EXPECT_FALSE(RunRecording{}.PoseAt(1).has_value());
}

}  // namespace

namespace {

TEST(ReplayInTheMenu, TheLevelSelectShowsStatisticsAndWatchesTheBestRunAndTheGhostSwitchIsSaved) {
    test::LevelRun run;
    const test::ProofResult ride = run.Ride("Level15", kLimit);
    ASSERT_TRUE(ride.finished);
    run.world.Load("MainMenu");
    run.world.Frames(2);
    engine::Object* select = run.world.engine().Find("MenuCanvas")->FindChild("LevelSelect/Content");
    ASSERT_NE(select, nullptr);
    const game::LevelButton* ridden = select->FindChild("Page2/Level15")->Get<game::LevelButton>();
    const game::LevelButton* never = select->FindChild("Page2/Level14")->Get<game::LevelButton>();
    ASSERT_TRUE(ridden && never && ridden->statsText && never->watchButton);
    EXPECT_EQ(ridden->statsText->text, game::LevelButton::StatsLine(1, ride.deaths));
    // The line is also spelled out here, so a mistake inside StatsLine itself can't hide behind
    // the comparison above.
    EXPECT_EQ(ridden->statsText->text, "1 attempt, " + std::to_string(ride.deaths) + (ride.deaths == 1 ? " death" : " deaths"));
    // A level that was never ridden shows no statistics and no button to watch.
    EXPECT_EQ(never->statsText->text, "");
    EXPECT_FALSE(never->watchButton->object().activeInHierarchy());
    ASSERT_TRUE(ridden->watchButton->object().activeInHierarchy());

    // The ghost switch of the settings panel saves its setting.
    engine::Object* ghostSwitch = run.world.engine().Find("MenuCanvas")->FindChild("SettingsPanel/GhostSwitch");
    ASSERT_NE(ghostSwitch, nullptr);
    EXPECT_TRUE(game::GameDataTarvo::Ghost());
    ghostSwitch->Get<engine::Switch>()->Toggle();
    EXPECT_FALSE(game::GameDataTarvo::Ghost());
    EXPECT_EQ(run.world.store().GetInt(game::GameDataTarvo::GhostKey), 0);

    // WATCH on the level select plays the run in its level.
    select->GetInParent<engine::ScrollView>()->SetHorizontalNormalizedPosition(2.0f / 5.0f);
    run.world.Frames(2);
    run.Tap(&ridden->watchButton->object());
    EXPECT_EQ(run.scene(), "Level15");
    EXPECT_TRUE(Tracker(run).watching());
}

}  // namespace

namespace {

// A restart records into the storage of the run before it, but from nothing: only its own frames,
// on the same model.
TEST(Replay, ARestartedLevelRecordsOnlyItsOwnRun) {
    test::LevelRun run;
    std::string model;
    // The longer run comes first: were anything left of its 150 frames, the second pass would hold
    // more than 40 and its last pose could lie beyond that run's clock.
    for (const int frames : {150, 40}) {
        SCOPED_TRACE(frames);
        run.world.Load("Level1");
        run.world.Frames(frames);
        const RunRecording& r = Tracker(run).recording();
        EXPECT_EQ(r.frames.size(), static_cast<size_t>(frames));
        ASSERT_FALSE(r.poses.empty());
        EXPECT_LT(r.poses.back().clock, frames * test::LevelRun::kDt);
        EXPECT_FALSE(r.pogoId.empty());
        // The first pass fixes the model, and the second has to record the same one.
        if (model.empty()) model = r.pogoId;
        EXPECT_EQ(r.pogoId, model);
    }
}

TEST(Replay, ATapOrEscLeavesItForTheMenuAtOnceAndNothingIsCounted) {
    const FirstRide first = RideOnce("Level1");
    ASSERT_TRUE(first.ride.finished);
    for (const bool tap : {true, false}) {
        SCOPED_TRACE(tap ? "tap" : "Esc");
        test::LevelRun run;
        run.world.store().SetReplay("Level1", first.replay);
        ASSERT_TRUE(StartWatching(run, "Level1"));
        run.world.Frames(200);  // into the run, past the frozen tutorial frames
        SDL_Event e{};
        if (tap) {
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 300;
            e.button.y = 300;
        } else {
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_ESCAPE;
        }
        // Handed straight to the input, without going through SDL's event queue.
        run.input().HandleEvent(e);
        run.world.Frames(2);
        EXPECT_EQ(run.scene(), RunTracker::kMenuScene);
        EXPECT_FALSE(Tracker(run).watching());
        // Playback has to end with the watching, or the rest of the recorded touches would go on
        // into the menu.
        EXPECT_FALSE(run.input().playingBack());
        EXPECT_EQ(run.world.engine().time.timeScale, 1);
        EXPECT_EQ(run.world.store().GetLevelStats("Level1"), engine::KeyValueStore::LevelStats{});
    }
}

}  // namespace
