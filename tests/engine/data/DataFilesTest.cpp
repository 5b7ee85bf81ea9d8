// The loader on a data folder: template names from file stems in any subfolder, scene names from paths
// below scenes/, the build list, file errors, and a scene load that fails leaving the running scene be.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DataTestComponents.h"
#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"

namespace datatest {
namespace {

namespace fs = std::filesystem;

// Gives each test a data folder of its own, together with the registry and asset library its
// loaders are built with. Process id and test name in the folder's name keep test runs side by
// side from touching each other's files.
class DataFiles : public ::testing::Test {
protected:
    DataFiles() {
        dir = fs::temp_directory_path() /
              ("springline-data-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name. The folder itself is
        // created by the first Write.
        fs::remove_all(dir);
        RegisterTestComponents(registry);
    }
    ~DataFiles() override { fs::remove_all(dir); }

    void Write(const std::string& relative, const std::string& text) {
        const fs::path p = dir / relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a loader reads it.
        std::ofstream(p) << text;
    }
    // Runs the function and returns the message of the DataError it throws. Without an exception
    // the test is marked as failed and the empty result lets it go on; an exception of another
    // type passes through.
    std::string Error(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const DataError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no DataError";
        return {};
    }

    fs::path dir;
    ComponentRegistry registry;
    AssetLibrary assets;
};

TEST_F(DataFiles, NamesComeFromFilesAndTheBuildList) {
    Write("templates/Coin.json", R"({ "components": [ { "type": "Spring", "stiffness": 4 } ] })");
    Write("templates/objects/deep/Flag.json", R"({ "name": "Flag", "children": [ { "template": "Coin" } ] })");
    Write("scenes/Start.json", R"({ "objects": [ { "template": "Flag" } ] })");
    Write("scenes/sandbox/Turret.json", R"({ "objects": [ { "name": "T" } ] })");
    // Deliberately not in alphabetical order, which shows that the list keeps the order of the
    // file.
    Write("build.json", R"({ "scenes": ["sandbox/Turret", "Start"] })");
    DataLoader loader(dir.string(), registry, assets);

    EXPECT_EQ(loader.BuildList(), (std::vector<std::string>{"sandbox/Turret", "Start"}));
    EXPECT_EQ(loader.TemplateNames(), (std::vector<std::string>{"Coin", "Flag"}));
    // A template is known by its file stem alone; the path below templates/ is not a name.
    EXPECT_EQ(loader.FindTemplate("objects/deep/Flag"), nullptr);
    Engine engine;
    std::vector<Object*> roots = loader.BuildScene(engine, "Start");
    ASSERT_EQ(roots.size(), 1u);
    // Goes through two levels: the scene uses Flag, and Flag has Coin as a child. Coin.json gives
    // no name, so the child is found under the file's stem.
    EXPECT_EQ(roots[0]->FindChild("Coin")->Get<Spring>()->stiffness, 4);
    // BuildScene returns roots that are not live yet; activating them is up to the caller.
    for (Object* r : roots) engine.Activate(*r);
    std::vector<Object*> turret = loader.BuildScene(engine, "sandbox/Turret");
    ASSERT_EQ(turret.size(), 1u);
    EXPECT_EQ(turret[0]->name(), "T");
    engine.Activate(*turret[0]);
}

TEST_F(DataFiles, EngineScenesLoadThroughTheLoaderAndAFailedLoadKeepsTheCurrentScene) {
    Write("scenes/Good.json", R"({ "objects": [ { "name": "A" }, { "name": "B", "children": [ { "name": "C" } ] } ] })");
    // X is fine and Y points at an object that does not exist, so the load fails with part of the
    // scene already built.
    Write("scenes/Bad.json", R"({ "objects": [ { "name": "X" }, { "name": "Y", "components": [ { "type": "Watcher", "target": "Nope" } ] } ] })");
    Write("build.json", R"({ "scenes": ["Good", "Bad"] })");
    Engine engine;
    engine.SetSceneSource(std::make_unique<DataLoader>(dir.string(), registry, assets));
    engine.LoadSceneNow("Good");
    EXPECT_EQ(engine.objectCount(), 3u);

    // An immediate load passes the error on to its caller.
    const std::string message = Error([&] { engine.LoadSceneNow("Bad"); });
    // A search from the back that may only match at position 0 is a "starts with" test. The
    // message names the file, then the object, component and field.
    EXPECT_EQ(message.rfind((dir / "scenes/Bad.json").string() + ": Y › Watcher.target: no object at \"Nope\"", 0), 0u) << message;
    EXPECT_EQ(engine.activeSceneName(), "Good");
    // A, B and C as before: neither X nor Y has stayed behind.
    EXPECT_EQ(engine.objectCount(), 3u);
    ASSERT_NE(engine.Find("C"), nullptr);
    EXPECT_TRUE(engine.Find("C")->activeInHierarchy());
}

TEST_F(DataFiles, FileErrorsNameTheFile) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;
        // Left null where constructing the loader must already fail, as for duplicate stems and a
        // bad build list. Scene and template contents are checked only when they are built.
        std::function<void(DataLoader&)> act;
        // Null when the error belongs to no file, as for a scene name that does not exist.
        const char* starts;  // after the data folder
        const char* contains;
    };
    // Positions are line and column counted from 1. In InvalidJsonInTemplate the components array
    // is never closed, so the error is met at the brace that opens the fourth line: 4:1. Of two
    // files with the same stem, the one in the later folder is blamed.
    const std::vector<Case> cases = {
        {"DuplicateTemplateStem",
         {{"templates/a/Coin.json", "{}"}, {"templates/b/Coin.json", "{}"}},
         nullptr, "/templates/b/Coin.json: a template named \"Coin\"", "already comes from"},
        {"InvalidJsonInTemplate",
         {{"templates/Coin.json", "{\n  \"name\": \"Coin\",\n  \"components\": [ { \"type\": \"Spring\" } \n}"}},
         [](DataLoader& l) { Engine e; l.FindTemplate("Coin")->Build(e, nullptr); }, "/templates/Coin.json:4:1", "invalid JSON"},
        {"BuildListNamesAMissingScene",
         {{"build.json", R"({ "scenes": ["Start", "Gone"] })"}, {"scenes/Start.json", R"({ "objects": [] })"}},
         nullptr, "/build.json: scenes[1]", "no scene \"Gone\""},
        {"TemplateFileHoldingAScene",
         {{"templates/Level.json", R"({ "objects": [] })"}},
         [](DataLoader& l) { Engine e; l.FindTemplate("Level")->Build(e, nullptr); }, "/templates/Level.json", "one object tree"},
        {"UnknownScene", {}, [](DataLoader& l) { Engine e; l.BuildScene(e, "Nowhere"); }, nullptr, "no scene named \"Nowhere\""},
        {"NewerSceneFormat",
         {{"scenes/Next.json", R"({ "format": 2, "objects": [] })"}},
         [](DataLoader& l) { Engine e; l.BuildScene(e, "Next"); }, "/scenes/Next.json: format 2 is newer than format 1",
         "the game is older than the file"},
        {"NewerTemplateFormat",
         {{"templates/Coin.json", R"({ "format": 12, "name": "Coin" })"}},
         [](DataLoader& l) { Engine e; l.FindTemplate("Coin")->Build(e, nullptr); }, "/templates/Coin.json: format 12 is newer than format 1",
         "the game is older than the file"},
        {"FormatAsText",
         {{"build.json", R"({ "format": "1", "scenes": [] })"}},
         nullptr, "/build.json: format: expected a whole number from 1", "got \"1\""},
        {"FormatZero",
         {{"scenes/Old.json", R"({ "format": 0, "objects": [] })"}},
         [](DataLoader& l) { Engine e; l.BuildScene(e, "Old"); }, "/scenes/Old.json: format: expected a whole number from 1", "got 0"},
        {"FormatNotWhole",
         {{"scenes/Old.json", R"({ "format": 1.5, "objects": [] })"}},
         [](DataLoader& l) { Engine e; l.BuildScene(e, "Old"); }, "/scenes/Old.json: format: expected a whole number from 1", "got 1.5"},
        {"FormatBelowTheRoot",
         {{"templates/Coin.json", R"({ "format": 1, "children": [ { "name": "A", "format": 1 } ] })"}},
         [](DataLoader& l) { Engine e; l.FindTemplate("Coin")->Build(e, nullptr); }, "/templates/Coin.json: Coin/A", "unknown key \"format\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the previous case would change the result. UnknownScene writes none, so there
        // the loader starts on a folder that does not exist.
        fs::remove_all(dir);
        for (const auto& [path, text] : c.files) Write(path, text);
        const std::string message = Error([&] {
            // Constructed inside the function, so that errors from the constructor are caught the
            // same way as those from act.
            DataLoader loader(dir.string(), registry, assets);
            if (c.act) c.act(loader);
        });
        if (c.starts) {
            // Anchored at the start, so the message has to open with the full path of the file at
            // fault.
            EXPECT_EQ(message.rfind(dir.string() + c.starts, 0), 0u) << message;
        }
        EXPECT_NE(message.find(c.contains), std::string::npos) << message;
    }
}

TEST_F(DataFiles, FilesOfTheCurrentFormatOrWithoutOneLoad) {
    Write("templates/Coin.json", R"({ "format": 1, "components": [ { "type": "Spring", "stiffness": 4 } ] })");
    Write("templates/Flag.json", R"({ "children": [ { "template": "Coin" } ] })");
    Write("scenes/Start.json", R"({ "format": 1, "objects": [ { "template": "Flag" }, { "template": "Coin" } ] })");
    // Has no format key, like Flag.json above. Both must load like the files that state format 1,
    // even when a file with the key uses one without it.
    Write("scenes/Old.json", R"({ "objects": [ { "template": "Coin" } ] })");
    Write("build.json", R"({ "format": 1, "scenes": ["Start", "Old"] })");
    DataLoader loader(dir.string(), registry, assets);
    EXPECT_EQ(loader.BuildList(), (std::vector<std::string>{"Start", "Old"}));
    Engine engine;
    for (const char* scene : {"Start", "Old"}) {
        std::vector<Object*> roots = loader.BuildScene(engine, scene);
        ASSERT_FALSE(roots.empty()) << scene;
        // Coin is the last root in both scenes, so one check serves Start with its two roots and
        // Old with its single one.
        EXPECT_EQ(roots.back()->Get<Spring>()->stiffness, 4) << scene;
        for (Object* r : roots) engine.Activate(*r);
    }
}

}  // namespace
}  // namespace datatest
