#pragma once
// A registry with the test components, a sprite provider, a loader reading documents from memory, and
// an engine to build into.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "DataTestComponents.h"
#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"

namespace datatest {

class DataFixture : public ::testing::Test {
protected:
    DataFixture() {
        RegisterTestComponents(registry);
        AddSpriteProvider(assets);
    }

    /// Builds a scene document and makes its roots live.
    std::vector<Object*> Load(std::string_view json) {
        std::vector<Object*> roots = loader.BuildFromString(engine, json, "test.json");
        for (Object* r : roots) engine.Activate(*r);
        return roots;
    }

    /// The DataError's message from loading `json` (a test failure when it loads).
    std::string LoadError(std::string_view json) {
        try {
            Load(json);
        } catch (const DataError& e) {
            return e.what();
        }
        ADD_FAILURE() << "loaded without a DataError: " << json;
        return {};
    }

    /// The object at a scene path ("Root/Child"), or nullptr.
    Object* At(std::string_view path) const {
        const size_t slash = path.find('/');
        for (Object* r : engine.roots())
            if (r->name() == path.substr(0, slash)) return slash == std::string_view::npos ? r : r->FindChild(path.substr(slash + 1));
        return nullptr;
    }

    ComponentRegistry registry;
    AssetLibrary assets;
    DataLoader loader{"", registry, assets};
    Engine engine;
};

}  // namespace datatest
