// Every shipped data file names the format it is written in, so files made elsewhere (by the editor, by
// players) can be told apart from them when the format moves on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/data/DataLoader.h"

namespace {

namespace fs = std::filesystem;

TEST(ShippedFormat, EverySceneTemplateAndListNamesTheCurrentFormat) {
    const fs::path data = fs::path(SPRINGLINE_SOURCE_DIR) / "data";
    std::vector<fs::path> files{data / "build.json", data / "assets" / "track-styles.json"};
    for (const char* dir : {"scenes", "templates"})
        for (const auto& e : fs::recursive_directory_iterator(data / dir))
            if (e.path().extension() == ".json") files.push_back(e.path());
    ASSERT_GT(files.size(), 100u);
    for (const fs::path& f : files) {
        const auto doc = nlohmann::json::parse(std::ifstream(f));
        ASSERT_TRUE(doc.contains("format")) << f;
        EXPECT_EQ(doc["format"], engine::kDataFormat) << f;
    }
}

}  // namespace
