/*
 * Checks the local services, which stand in for online ones by writing each event as a JSON line
 * to a file and as a debug line to the log. Most tests build a bundle with MakeLocalSdks on a
 * scratch folder, drive it like the game does, then read the file and the captured log back. The
 * later tests build LocalRewardedVideo directly and follow a show from the readiness check through
 * the presenter to a single reported outcome. Social events need Init first, and an advert needs
 * both Initialize and a presenter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sdk/EventLog.h"
#include "engine/sdk/LocalRewardedVideo.h"
#include "engine/sdk/Sdks.h"
#include "tests/engine/sdk/SdkTestSupport.h"

namespace engine {
namespace {

using nlohmann::json;
using testing::ReadEvents;
using testing::ReadBytes;
using testing::LogCapture;
using testing::ScratchFolder;

// Shaped like the real build settings (22 letters, 7 digits) and unlikely to appear by chance.
constexpr const char* kAttributionKey = "QzxWvuKjHgfDsaPoiUytRe";
constexpr const char* kAdGameId = "7362951";

// What the game does with its services in one session: start-up, a level finish, an advert.
void PlaySession(Sdks& sdks, ShowResult outcome) {
    sdks.attribution->Init(kAttributionKey, "org.springline.game");
    sdks.attribution->Start();
    // The check inside the callback matters because completion alone does not mean success.
    // Activating before initialisation would drop the event with a warning.
    sdks.social->Init([&] {
        if (sdks.social->IsInitialized()) sdks.social->ActivateApp();
    });
    sdks.interstitial->Initialize();
    sdks.social->LogAppEvent("fb_mobile_level_achieved", 7.0f);
    // 0.37 has no exact float; widened to a double, 0.37f reads about 0.370000005, and those extra
    // digits must not reach the file.
    sdks.social->LogAppEvent("fb_mobile_level_achieved", 0.37f);
    sdks.rewardedVideo->Initialize(kAdGameId, false);
    // This presenter answers at once, so the show is over when Show returns. The outcome is
    // captured by value because the presenter stays set after this function has returned.
    sdks.localRewardedVideo->SetPresenter([outcome](const std::string&, RewardedVideo::FinishCallback finish) { finish(outcome); });
    sdks.rewardedVideo->Show("video", nullptr);
}

// The events without their time stamps, which are checked for form on the way.
std::vector<json> EventsWithoutTime(const std::string& path) {
    std::vector<json> events = ReadEvents(path);
    for (json& e : events) {
        // The contains test comes first so that a missing stamp is reported with the event's text
        // instead of being read.
        EXPECT_TRUE(e.contains("time") && std::regex_match(e["time"].get<std::string>(),
                                                           std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
            << e.dump();
        e.erase("time");
    }
    return events;
}

TEST(LocalSdks, EveryServiceWritesItsEventsAsJsonLinesAndDebugLines) {
    ScratchFolder dir;
    const std::string path = dir.Path("springline/events.jsonl");  // folder made at the first event
    LogCapture log;
    Sdks sdks = MakeLocalSdks({path, false});
    PlaySession(sdks, ShowResult::Skipped);

    // The whole list is compared, so an extra, missing or reordered event fails. The attribution
    // event says only that a key was set, and the video event leaves out the game id.
    const std::vector<json> expected = {
        {{"sdk", "attribution"}, {"event", "init"}, {"appId", "org.springline.game"}, {"developerKeySet", true}},
        {{"sdk", "attribution"}, {"event", "start"}},
        {{"sdk", "social"}, {"event", "init"}},
        {{"sdk", "social"}, {"event", "activate_app"}},
        {{"sdk", "interstitial"}, {"event", "init"}},
        {{"sdk", "social"}, {"event", "app_event"}, {"name", "fb_mobile_level_achieved"}, {"valueToSum", 7}},
        // A float is written in its shortest form, not as the double it widens to.
        {{"sdk", "social"}, {"event", "app_event"}, {"name", "fb_mobile_level_achieved"}, {"valueToSum", 0.37}},
        {{"sdk", "rewardedVideo"}, {"event", "init"}, {"testMode", false}, {"offline", false}},
        {{"sdk", "rewardedVideo"}, {"event", "show"}, {"placement", "video"}, {"result", "Skipped"}},
    };
    EXPECT_EQ(EventsWithoutTime(path), expected);
    // Both app events share a name, so the value is what singles out one line.
    EXPECT_EQ(log.Count(Log::Level::Debug, {"social", "app_event", "name=fb_mobile_level_achieved", "valueToSum=7"}), 1);
    EXPECT_EQ(log.Count(Log::Level::Debug, {"rewardedVideo", "show", "result=Skipped"}), 1);
}

TEST(LocalSdks, IdentifiersNeverReachTheLogOrTheEventsFile) {
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        ScratchFolder dir;
        const std::string path = dir.Path("events.jsonl");
        LogCapture log;
        {
            // The inner block ends the services' lifetime before the file and log are read, so
            // anything written on destruction is searched too.
            Sdks sdks = MakeLocalSdks({path, offline});
            PlaySession(sdks, ShowResult::Finished);
            // With the presenter removed, the next Show cannot succeed and takes the path that
            // logs a reason.
            sdks.localRewardedVideo->SetPresenter(nullptr);
            sdks.rewardedVideo->Show("video", nullptr);  // the failure path logs too
        }
        const std::string file = ReadBytes(path), lines = log.All();
        // Without this the searches below would pass on an empty file.
        ASSERT_NE(file.find("rewardedVideo"), std::string::npos) << "nothing was recorded";
        for (const std::string secret : {kAttributionKey, kAdGameId}) {
            // Also a fragment: an identifier cut short in a message is still a leak.
            for (const std::string& needle : {secret, secret.substr(0, 5), secret.substr(secret.size() - 5)}) {
                EXPECT_EQ(file.find(needle), std::string::npos) << needle << " in " << file;
                EXPECT_EQ(lines.find(needle), std::string::npos) << needle << " in " << lines;
            }
        }
    }
}

TEST(LocalSdks, EventTextIsEscapedIntoValidJson) {
    ScratchFolder dir;
    const std::string path = dir.Path("events.jsonl");
    // The names cover characters that JSON must escape, a newline that could split a line in two,
    // and text shaped like an event of its own. The control-character entry passes its length
    // explicitly, three letters plus two control bytes.
    const std::vector<std::string> names = {
        "quote\"d", "back\\slash", "new\nline", "tab\tand\rreturn", std::string("ctl\x01\x1f", 5),
        "ünïcødé 🙂", R"({"sdk":"forged"})", "",
    };
    Sdks sdks = MakeLocalSdks({path, false});
    // Init must come first or the events would be dropped. It also has to accept a null callback.
    sdks.social->Init(nullptr);
    for (const std::string& name : names) sdks.social->LogAppEvent(name, -1.5f);
    const std::vector<json> events = ReadEvents(path);
    ASSERT_EQ(events.size(), names.size() + 1);  // + init: one line per event, none split by a newline
    for (size_t i = 0; i < names.size(); ++i) {
        // The init event takes index 0, so name i is found at i + 1.
        EXPECT_EQ(events[i + 1]["name"], names[i]);
        EXPECT_EQ(events[i + 1]["sdk"], "social");
        EXPECT_EQ(events[i + 1]["valueToSum"], -1.5);
    }
}

TEST(LocalSdks, EventsAccumulateAcrossRunsAndNonFiniteValuesStayValidJson) {
    ScratchFolder dir;
    const std::string path = dir.Path("events.jsonl");
    // Each pass builds new services on the same path, as a restarted game would, so the file has
    // to be appended to and not truncated.
    for (int run = 1; run <= 2; ++run) {
        Sdks sdks = MakeLocalSdks({path, false});
        sdks.social->Init(nullptr);
        sdks.social->LogAppEvent("run", float(run));
    }
    {
        Sdks sdks = MakeLocalSdks({path, false});
        sdks.social->Init(nullptr);
        sdks.social->LogAppEvent("inf", std::numeric_limits<float>::infinity());
    }
    const std::vector<json> events = ReadEvents(path);
    // Three runs write an init and one app event each. The values therefore sit at the odd indices
    // 1, 3 and 5.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[1]["valueToSum"], 1);
    EXPECT_EQ(events[3]["valueToSum"], 2);
    // JSON has no number for infinity, so null takes its place and the line still parses.
    EXPECT_TRUE(events[5]["valueToSum"].is_null());
}

TEST(LocalSdks, AnEventsFileThatCannotBeWrittenCostsOneWarningAndNothingElse) {
    ScratchFolder dir;
    const std::string path = dir.Path("events.jsonl");
    std::filesystem::create_directory(path);  // in the way of the file
    LogCapture log;
    Sdks sdks = MakeLocalSdks({path, false});
    sdks.social->Init(nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(sdks.social->LogAppEvent("fb_mobile_level_achieved", float(i)));
    // Four events fail to reach the file, the init and three app events, yet the warning appears
    // once. The debug lines carry on, so the log still shows each event.
    EXPECT_EQ(log.Count(Log::Level::Warning, {path}), 1);
    EXPECT_EQ(log.Count(Log::Level::Debug, {"fb_mobile_level_achieved"}), 3);
}

TEST(LocalSdks, EventsFileLivesBesideTheSave) {
    EXPECT_EQ(EventLog::PathBeside("/home/rider/.local/share/springline/save.db"),
              "/home/rider/.local/share/springline/events.jsonl");
    // Only the file name is replaced; a bare name has no folder and must not gain a leading
    // separator.
    EXPECT_EQ(EventLog::PathBeside("save.db"), "events.jsonl");
}

TEST(LocalSdks, SocialEventsBeforeInitialisationAreDroppedWithAWarning) {
    ScratchFolder dir;
    const std::string path = dir.Path("events.jsonl");
    LogCapture log;
    Sdks sdks = MakeLocalSdks({path, false});
    EXPECT_FALSE(sdks.social->IsInitialized());
    sdks.social->ActivateApp();
    sdks.social->LogAppEvent("early", 1.0f);
    EXPECT_EQ(log.Count(Log::Level::Warning, {"activation", "dropped"}), 1);
    EXPECT_EQ(log.Count(Log::Level::Warning, {"early", "dropped"}), 1);
    int completions = 0;
    // Adding the bool counts a callback only if the service already reports itself initialised at
    // that moment, so a total of 1 proves both the call and its timing.
    sdks.social->Init([&] { completions += sdks.social->IsInitialized(); });
    EXPECT_EQ(completions, 1);
    sdks.social->LogAppEvent("late", 2.0f);
    const std::vector<json> events = EventsWithoutTime(path);
    // Early events are dropped for good: Init does not replay them, so only init and the late
    // event are in the file.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "init");
    EXPECT_EQ(events[1]["name"], "late");
}

TEST(LocalSdks, AttributionStartBeforeInitThrows) {
    Sdks sdks = MakeLocalSdks({"", false});
    // Wrong order throws here, unlike the social service, which warns and carries on. The failed
    // Start leaves the service usable, as the correct sequence afterwards shows.
    EXPECT_THROW(sdks.attribution->Start(), std::logic_error);
    sdks.attribution->Init(kAttributionKey, "org.springline.game");
    EXPECT_NO_THROW(sdks.attribution->Start());
}

// --- Local rewarded video -------------------------------------------------------------------------

struct VideoCase {
    const char* name;
    bool initialize, offline, presenter;
    // The answer expected from IsReady; it also decides whether the presenter may be called at
    // all.
    bool ready;
    ShowResult result;
    const char* reason;  // in the log line of a Failed show, or nullptr
};

// The first three rows each break one condition and keep the other two, so the logged reason can
// be matched to its cause. The last row meets them all.
const VideoCase kVideoCases[] = {
    {"NotInitialised", false, false, true, false, ShowResult::Failed, "not initialised"},
    {"Offline", true, true, true, false, ShowResult::Failed, "offline build"},
    {"NoPresenter", true, false, false, false, ShowResult::Failed, "no advert presenter"},
    {"Presented", true, false, true, true, ShowResult::Finished, nullptr},
};

TEST(LocalRewardedVideo, ShowsOnlyWhenItHonestlyCanAndSaysWhyNot) {
    for (const VideoCase& c : kVideoCases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const std::string path = dir.Path("events.jsonl");
        LogCapture log;
        LocalRewardedVideo video(std::make_shared<EventLog>(path), c.offline);
        if (c.initialize) video.Initialize(kAdGameId, false);
        std::vector<std::string> presented;
        if (c.presenter)
            video.SetPresenter([&](const std::string& placement, RewardedVideo::FinishCallback finish) {
                presented.push_back(placement);
                finish(ShowResult::Finished);
            });
        EXPECT_EQ(video.IsReady("video"), c.ready);
        std::vector<ShowResult> results;
        video.Show("video", [&](ShowResult r) { results.push_back(r); });
        // One result in either case: a show that cannot happen still calls back, with Failed, so a
        // caller waiting for the outcome is not left hanging.
        EXPECT_EQ(results, std::vector<ShowResult>{c.result});
        // When the service is not ready the presenter must not be called, or the player would see
        // an advert that counts as failed.
        EXPECT_EQ(presented, c.ready ? std::vector<std::string>{"video"} : std::vector<std::string>{});
        if (c.reason) {
            EXPECT_EQ(log.Count(Log::Level::Info, {c.reason, "Failed", "video"}), 1) << log.All();
        }
        const std::vector<json> events = ReadEvents(path);
        ASSERT_FALSE(events.empty());
        // A show is recorded even when it fails, including before Initialize.
        EXPECT_EQ(events.back()["event"], "show");
        EXPECT_EQ(events.back()["result"], ShowResultName(c.result));
    }
}

TEST(LocalRewardedVideo, AnOpenAdvertBlocksOthersAndReportsExactlyOnce) {
    auto events = std::make_shared<EventLog>("");
    auto video = std::make_unique<LocalRewardedVideo>(events, false);
    video->Initialize(kAdGameId, false);
    // Keeps the finish callback after Show has returned, like an advert that stays on screen until
    // the player closes it.
    RewardedVideo::FinishCallback held;
    video->SetPresenter([&](const std::string&, RewardedVideo::FinishCallback finish) { held = std::move(finish); });
    std::vector<ShowResult> first, second;
    video->Show("video", [&](ShowResult r) { first.push_back(r); });
    // Stops the test here if the presenter was not called, since invoking an empty std::function
    // throws.
    ASSERT_TRUE(held);
    EXPECT_TRUE(first.empty()) << "the outcome came before the player chose";
    EXPECT_FALSE(video->IsReady("video"));
    video->Show("video", [&](ShowResult r) { second.push_back(r); });
    // The second show fails at once and must not reach the presenter, which would overwrite held
    // and lose the first show's callback.
    EXPECT_EQ(second, std::vector<ShowResult>{ShowResult::Failed});

    // Capturing starts only now, so the count below covers just the two answers from the
    // presenter.
    LogCapture log;
    held(ShowResult::Skipped);
    held(ShowResult::Finished);  // a confused presenter: ignored
    EXPECT_EQ(first, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_EQ(log.Count(Log::Level::Warning, {"second outcome", "Finished"}), 1);
    // The first outcome ends the show and frees the service for the next one, even though a second
    // answer arrived.
    EXPECT_TRUE(video->IsReady("video"));

    // A placeholder may still close after the service is gone (shutdown); that must stay safe.
    video->Show("video", [&](ShowResult r) { first.push_back(r); });
    video.reset();
    // The finish callback outlives the service, so it may not rely on the destroyed object, yet it
    // still has to deliver the outcome to the caller.
    held(ShowResult::Finished);
    EXPECT_EQ(first, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));
}

TEST(LocalRewardedVideo, APresenterThatThrowsEndsTheShowAsFailed) {
    LocalRewardedVideo video(std::make_shared<EventLog>(""), false);
    video.Initialize(kAdGameId, false);
    video.SetPresenter([](const std::string&, RewardedVideo::FinishCallback) { throw std::runtime_error("no canvas"); });
    LogCapture log;
    std::vector<ShowResult> results;
    video.Show("video", [&](ShowResult r) { results.push_back(r); });
    // The exception stays inside Show and becomes a Failed result, with its text logged as an
    // error. The show also has to be closed, or the service would remain busy and IsReady would
    // stay false.
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_EQ(log.Count(Log::Level::Error, {"no canvas"}), 1);
    EXPECT_TRUE(video.IsReady("video"));
}

TEST(ShowResult, NamesAndStoredValues) {
    // The numbers are pinned because reordering the enum would silently change what a stored or
    // cast value means.
    EXPECT_EQ(int(ShowResult::Failed), 0);
    EXPECT_EQ(int(ShowResult::Skipped), 1);
    EXPECT_EQ(int(ShowResult::Finished), 2);
    EXPECT_EQ(ShowResultName(ShowResult::Failed), "Failed");
    EXPECT_EQ(ShowResultName(ShowResult::Skipped), "Skipped");
    EXPECT_EQ(ShowResultName(ShowResult::Finished), "Finished");
    // A value outside the enum is named by its number, so a log line still tells what arrived.
    EXPECT_EQ(ShowResultName(static_cast<ShowResult>(7)), "ShowResult(7)");
}

}  // namespace
}  // namespace engine
