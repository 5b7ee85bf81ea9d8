#pragma once
// Builds scenes and templates from the JSON under data/ (scenes/, templates/, build.json).
// Every object is built and every reference resolved before any hook runs; on bad data a DataError
// names the place and nothing of the half-built scene survives.

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataError.h"

namespace engine {

class DataLoader : public SceneSource {
public:
    /// `dataDir` holds build.json, scenes/ and templates/ (any of them may be missing in tests).
    DataLoader(std::string dataDir, const ComponentRegistry& registry, AssetLibrary& assets);
    ~DataLoader() override;

    const std::vector<std::string>& BuildList() const override { return buildList_; }
    std::vector<Object*> BuildScene(Engine& engine, const std::string& name) override;
    const Template* FindTemplate(std::string_view name) override;

    /// Builds objects from a scene document held in memory; `source` names it in messages.
    std::vector<Object*> BuildFromString(Engine& engine, std::string_view json, const std::string& source);
    /// Adds (or replaces) a template from a document held in memory.
    void AddTemplate(const std::string& name, std::string_view json);
    /// Replaces the build list (tests).
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }

    /// Every template name found under templates/.
    std::vector<std::string> TemplateNames() const;
    const std::string& dataDir() const { return dataDir_; }
    const ComponentRegistry& registry() const { return registry_; }

private:
    class JsonTemplate;
    struct Build;
    std::vector<Object*> BuildDocument(Engine& engine, const nlohmann::json& doc, const std::string& source);

    std::string dataDir_;
    const ComponentRegistry& registry_;
    AssetLibrary& assets_;
    std::vector<std::string> buildList_;
    std::map<std::string, std::string, std::less<>> templateFiles_;  // name -> path
    std::map<std::string, std::unique_ptr<JsonTemplate>, std::less<>> templates_;
};

/// The object's name, path, active flags, transform and each component with its described fields, as
/// JSON (what --inspect prints). Components without a schema appear by type name only.
nlohmann::json InspectObject(const Object& object, const ComponentRegistry& registry);

}  // namespace engine
