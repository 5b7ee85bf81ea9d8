// The editing model without a window: commands on a level, undo and redo, the saved text read back
// byte for byte, refused commands and files, and the player's levels folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/DataError.h"
#include "engine/data/DataLoader.h"
#include "game/editor/LevelDocument.h"
#include "game/editor/LevelLoading.h"
#include "game/editor/PlayerLevels.h"
#include "tests/support/GameWorld.h"

namespace {

namespace fs = std::filesystem;
using game::LevelDocument;
using Json = nlohmann::json;

// The process id and the test's name keep runs in parallel from sharing a folder. It can only be
// made inside a running test, because current_test_info() is null elsewhere.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("springline-editor-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run with the same process id left behind; old files would
    // otherwise turn up in the level names.
    TempFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        // The overload with an error code does not throw on a failed delete; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Binary mode keeps line ends as they are on disk, which the byte comparisons need. A file that
// cannot be opened reads as "".
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One command and its label for failure messages. The registry is passed to every step, but only
// the field edits use it, to check the value against the component's type. The steps build on each
// other: Track2, Sign1 and Coin1 exist only because earlier steps made them, so their order
// matters.
struct Step {
    const char* what;
    std::function<void(LevelDocument&, const engine::ComponentRegistry&)> apply;
};

// Every kind of command, on a level that starts as the editor's new level.
const std::vector<Step> kSteps = {
    {"add a track", [](LevelDocument& d, auto&) { d.AddTrack("Ice", {{70, 0}, {80, 1.23456f}, {90, 0}}); }},
    {"move a point", [](LevelDocument& d, auto&) { d.MovePoint(*d.Find("Track2"), 1, {81.5f, 2.0f / 3.0f}); }},
    {"insert a point", [](LevelDocument& d, auto&) { d.InsertPoint(*d.Find("Track2"), 3, {100, 0}); }},
    {"delete a point", [](LevelDocument& d, auto&) { d.DeletePoint(*d.Find("Track2"), 0); }},
    {"choose a style", [](LevelDocument& d, auto&) { d.SetTrackStyle(*d.Find("Track2"), "Canyon"); }},
    {"place a coin", [](LevelDocument& d, auto&) { d.Place("Coin", {12, 2}); }},
    {"place a sign", [](LevelDocument& d, auto&) { d.Place("Sign", {5, 3}); }},
    {"move it", [](LevelDocument& d, auto&) { d.Move(*d.Find("Sign1"), {6.25f, 3.1f}); }},
    {"rotate it", [](LevelDocument& d, auto&) { d.Rotate(*d.Find("Sign1"), 15); }},
    {"edit a field", [](LevelDocument& d, auto& r) { d.SetField(*d.Find("Sign1"), "Text", "text", "Hello", r); }},
    {"edit a list field", [](LevelDocument& d, auto& r) {
         // Replaces the whole list of points as one field value, so it is one command and a single
         // undo brings all the old points back.
         d.SetField(*d.Find("Track1"), "Track", "points", Json::array({{-15, 0}, {30, 0}, {34, 1}, {60, 0}}), r);
     }},
    {"medal times", [](LevelDocument& d, auto&) { d.SetMedalTimes(18.5f, 26); }},
    {"delete the coin", [](LevelDocument& d, auto&) { d.Delete(*d.Find("Coin1")); }},
};

TEST(LevelDocument, CommandsUndoRedoAndSaveRoundTripByteForByte) {
    TempFolder tmp;
    test::GameWorld w;
    const auto& registry = w.runtime().registry;
    LevelDocument d = LevelDocument::New();
    // texts[i] is the level after i commands, so texts[0] is the new level and the 13 steps give
    // 14 texts. The command that leads from texts[i - 1] to texts[i] is kSteps[i - 1].
    std::vector<std::string> texts = {d.Text()};
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.what);
        s.apply(d, registry);
        // Two equal neighbours would let the undo and redo checks below pass without anything
        // having been undone.
        EXPECT_NE(d.Text(), texts.back()) << "the command changed nothing";
        texts.push_back(d.Text());
        // Every state reads back to the same bytes, and loads in the game.
        EXPECT_EQ(LevelDocument::Parse(d.Text(), "edited").Text(), d.Text());
    }
    // Loaded once, in the state after the last command. A field the game does not accept would
    // throw here.
    EXPECT_NO_THROW(game::LoadLevel(w.engine(), w.runtime().loader(), d, "my/Edited", "edited"));

    // Walks from the last state back to the first, one undo per command, so a command that
    // recorded two history entries, or none, would be noticed.
    for (size_t i = texts.size() - 1; i > 0; --i) {
        ASSERT_TRUE(d.Undo());
        EXPECT_EQ(d.Text(), texts[i - 1]) << "undo of " << kSteps[i - 1].what;
    }
    // At the start of the history Undo reports false and does not throw; Redo does the same at the
    // end.
    EXPECT_FALSE(d.Undo());
    for (size_t i = 1; i < texts.size(); ++i) {
        ASSERT_TRUE(d.Redo());
        EXPECT_EQ(d.Text(), texts[i]) << "redo of " << kSteps[i - 1].what;
    }
    EXPECT_FALSE(d.Redo());
    // A new command after an undo drops what could be redone.
    d.Undo();
    d.Place("Coin", {1, 1});
    EXPECT_FALSE(d.canRedo());

    game::PlayerLevels levels(tmp.path);
    // The last argument is the number of problems kept in the level's record. The file must hold
    // exactly the document's text, and the record must not show up among the names.
    levels.Write("Round Trip", d, 0);
    EXPECT_EQ(ReadFile(tmp.path / "Round Trip.json"), d.Text());
    EXPECT_EQ(levels.Read("Round Trip").Text(), d.Text());
    EXPECT_EQ(levels.Names(), std::vector<std::string>{"Round Trip"});
}

TEST(LevelDocument, ModifiedFollowsTheHistoryBackToTheSavedState) {
    LevelDocument d = LevelDocument::New();
    EXPECT_FALSE(d.modified());
    d.Place("Coin", {1, 1});
    EXPECT_TRUE(d.modified());
    d.MarkSaved();
    EXPECT_FALSE(d.modified());
    // The saved state is a place in the history: stepping back from it counts as modified, and
    // redoing up to it clears that again. A plain flag set by every change would still be true
    // after the redo.
    d.Undo();
    EXPECT_TRUE(d.modified());
    d.Redo();
    EXPECT_FALSE(d.modified());
}

// A level has one written form, whatever the input looked like, and the byte comparisons in the
// other tests rest on that. Here the missing format is added, name comes before position and type
// before size. Numbers are rounded to three decimals without trailing zeros: 1.23456 becomes
// 1.235, 2.0 becomes 2, 1e-9 becomes 0, and -0.0004 becomes 0 without a minus sign.
TEST(LevelDocument, SavedTextIsCanonical) {
    LevelDocument d = LevelDocument::Parse(
        R"({"objects": [{"position": [1.23456, -0.0004], "name": "A", "components": [{"size": [2.0, 1e-9], "type": "BoxCollider2D"}]}]})",
        "hand-written");
    EXPECT_EQ(d.Text(),
              "{\n  \"format\": 1,\n  \"objects\": [\n"
              "    {\"name\": \"A\", \"position\": [1.235, 0], \"components\": [{\"type\": \"BoxCollider2D\", \"size\": [2, 0]}]}\n"
              "  ]\n}\n");
}

TEST(LevelDocument, RefusedCommandsChangeNothing) {
    test::GameWorld w;
    const auto& r = w.runtime().registry;
    struct Case {
        const char* what;
        std::function<void(LevelDocument&)> apply;
        const char* message;  // a fragment of the refusal
    };
    // Each message fragment pins down the reason, so a command refused for another cause still
    // fails. For the bad list, "[1]" is the index of {3}, the second element, which lacks a y. The
    // new level's track has just two points, so deleting either one would leave too few.
    const Case cases[] = {
        {"unknown field", [&](LevelDocument& d) { d.SetField(*d.Find("Track1"), "Track", "colour", "red", r); }, "unknown field"},
        {"wrong shape", [&](LevelDocument& d) { d.SetField(*d.Find("Track1"), "Track", "closed", 1, r); }, "expected true or false"},
        {"bad list element", [&](LevelDocument& d) { d.SetField(*d.Find("Track1"), "Track", "points", Json::array({{1, 2}, {3}}), r); },
         "[1]: expected [x, y]"},
        {"unknown component", [&](LevelDocument& d) { d.SetField(0, "Trak", "style", "Ice", r); }, "no component type named \"Trak\""},
        {"enum value", [&](LevelDocument& d) { d.SetField(*d.Find("LevelSpawner"), "PogoSpawner", "pogoMode", "Trails", r); },
         "expected one of Trials, Endless, Menu"},
        {"last two points", [](LevelDocument& d) { d.DeletePoint(*d.Find("Track1"), 0); }, "at least 2 points"},
        {"point out of range", [](LevelDocument& d) { d.MovePoint(*d.Find("Track1"), 9, {0, 0}); }, "no point 9"},
        {"not a track", [](LevelDocument& d) { d.InsertPoint(*d.Find("FinishLine"), 0, {0, 0}); }, "is not a track"},
        {"object out of range", [](LevelDocument& d) { d.Move(99, {0, 0}); }, "no object 99"},
        {"name taken", [](LevelDocument& d) { d.Rename(*d.Find("Checkpoint1"), "FinishLine"); }, "another object"},
        {"medal times", [](LevelDocument& d) { d.SetMedalTimes(-1, 10); }, "above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case, so that canUndo() below can only reflect the refused
        // command.
        LevelDocument d = LevelDocument::New();
        const std::string before = d.Text();
        try {
            c.apply(d);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "not refused";
        } catch (const game::EditError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(d.Text(), before);
        // A refusal must leave no history entry either, or the next undo would appear to do
        // nothing.
        EXPECT_FALSE(d.canUndo());
    }
}

TEST(LevelDocument, BrokenFilesAreClearErrorsNamingFileAndField) {
    TempFolder tmp;
    test::GameWorld w;
    game::PlayerLevels levels(tmp.path);
    struct Case {
        const char* text;
        const char* message;  // after the file's path
    };
    // Invalid JSON is reported by line and column: in ":2:16" column 16 of the second line is the
    // closing brace after the stray comma. Text that parses but has the wrong shape is reported by
    // its place in the data instead, such as objects[0].position.
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", ":2:16: invalid JSON"},
        {"[1, 2]", ": expected a scene"},
        {"{\"format\": 9, \"objects\": []}", ": format: expected a format from 1 to 1, got 9"},
        {"{\"objects\": [{\"name\": \"A\", \"position\": \"left\"}]}", ": objects[0].position: expected [x, y]"},
        {"{\"objects\": [], \"track\": 1}", ": unknown key \"track\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is read back.
        std::ofstream(tmp.path / "Broken.json") << c.text;
        const std::string before = ReadFile(tmp.path / "Broken.json");
        try {
            levels.Read("Broken");
            ADD_FAILURE() << "read";
        } catch (const engine::DataError& e) {
            // rfind with position 0 tests for a prefix: the message must begin with the file's
            // path followed at once by the case's text, and may go on after it.
            EXPECT_EQ(std::string(e.what()).rfind((tmp.path / "Broken.json").string() + c.message, 0), 0u) << e.what();
        }
        // A failed read must leave the player's file as it was, so that it can still be repaired
        // by hand.
        EXPECT_EQ(ReadFile(tmp.path / "Broken.json"), before);
    }
    // A file of the right shape with a wrong field: the loader names file, object, component and field.
    const std::string path = (tmp.path / "Field.json").string();
    // Parse accepts this text, because it checks the shape and not the fields of a component; the
    // misspelt one comes to light only in LoadLevel. No file is written, and the path serves only
    // as the label in the message.
    LevelDocument d = LevelDocument::Parse(R"({"objects": [{"name": "G", "components": [{"type": "Track", "style": "Meadow", "points": [[0, 0], [1, 0]], "bottm": 2}]}]})", path);
    try {
        game::LoadLevel(w.engine(), w.runtime().loader(), d, "my/Field", path);
        ADD_FAILURE() << "loaded";
    } catch (const engine::DataError& e) {
        EXPECT_NE(std::string(e.what()).find(path + ": G › Track: unknown field \"bottm\""), std::string::npos) << e.what();
    }
}

TEST(PlayerLevels, NamesAndPathsInsideTheFolderOnly) {
    TempFolder tmp;
    game::PlayerLevels levels(tmp.path / "levels");
    // The subfolder really exists, so the refusal of sub/Hill.json cannot come from a missing
    // folder.
    fs::create_directories(tmp.path / "levels" / "sub");
    const std::string in = (tmp.path / "levels").string();
    struct Case {
        std::string given;
        const char* name;  // nullptr: refused
    };
    // Either a bare name or the path of a .json file directly in the folder is accepted. Paths are
    // judged after ".." is resolved: levels/sub/../Hill_2.json ends up in levels and gives Hill_2,
    // while levels/../Hill.json ends up outside and is refused.
    const Case cases[] = {
        {"My Hill", "My Hill"},
        {in + "/My Hill.json", "My Hill"},
        {in + "/sub/../Hill_2.json", "Hill_2"},
        {"../save", nullptr},
        {"a.b", nullptr},
        {"", nullptr},
        {in + "/../Hill.json", nullptr},
        {in + "/sub/Hill.json", nullptr},
        {"/etc/passwd.json", nullptr},
        {in + "/Hill.txt", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        if (c.name) {
            EXPECT_EQ(levels.NameOf(c.given), c.name);
        } else {
            EXPECT_THROW(levels.NameOf(c.given), game::EditError);
        }
    }
    // The levels folder takes the place of the save file's own name, in the same directory.
    EXPECT_EQ(game::PlayerLevels::FolderBeside("/home/p/.local/share/springline/save.db"),
              fs::path("/home/p/.local/share/springline/levels"));
}

TEST(PlayerLevels, RecordsKeepTheBestTimeAndProblems) {
    TempFolder tmp;
    game::PlayerLevels levels(tmp.path);
    levels.Write("A", LevelDocument::New(), 2);
    EXPECT_EQ(levels.RecordOf("A").problems, 2);
    EXPECT_EQ(levels.RecordOf("A").bestTime, 0);
    // A best time of 0 means no finish yet, so 30.5 is taken although it is larger; 40 is then
    // ignored and 25.25 replaces 30.5.
    for (float t : {30.5f, 40.0f, 25.25f}) levels.RecordFinish("A", t);
    EXPECT_EQ(levels.RecordOf("A").bestTime, 25.25f);
    // Saving a level again updates its problem count but keeps the best time already ridden.
    levels.Write("A", LevelDocument::New(), 0);
    EXPECT_EQ(levels.RecordOf("A").problems, 0);
    EXPECT_EQ(levels.RecordOf("A").bestTime, 25.25f);
    EXPECT_EQ(levels.Names(), std::vector<std::string>{"A"});
}

TEST(LevelDocument, NewLevelPassesTheLevelChecks) {
    test::GameWorld w;
    const auto problems =
        game::CheckLevelDocument(w.engine(), w.runtime().loader(), LevelDocument::New(), "my/New", "a new level");
    // Comparing the messages with an empty list, and not just testing for emptiness, makes a
    // failure print the problems found.
    EXPECT_EQ(game::Messages(problems), std::vector<std::string>{});
    // And a level with a problem names the offending object.
    LevelDocument d = LevelDocument::New();
    d.Move(*d.Find("DeathBounds"), {22.5f, 0});
    const auto moved = game::CheckLevelDocument(w.engine(), w.runtime().loader(), d, "my/New", "a new level");
    // Must stop the test when the list is empty, since front() on an empty vector is undefined.
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.front().object, "DeathBounds");
}

}  // namespace
