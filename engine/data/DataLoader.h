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
#include "engine/data/JsonReader.h"

namespace engine {

class PlanTemplate;
struct NodePlan;

/// The data format version this game writes and reads. A scene, template or build.json may say
/// `"format": N` at its root; a file without it is read as this format, a newer one is refused.
inline constexpr int kDataFormat = 1;
/// How deep templates may contain copies of templates (the shipped ones stay under 4).
inline constexpr int kMaxTemplateNesting = 16;
/// How many objects one scene or copy may build, copies of templates included (the shipped scenes
/// stay under 300): tens of thousands of colliders would take Box2D gigabytes and minutes per step.
inline constexpr size_t kMaxBuildObjects = 4096;

class DataLoader : public SceneSource {
public:
    /// `dataDir` holds build.json, scenes/ and templates/ (any of them may be missing in tests; an empty
    /// `dataDir` reads nothing from disk).
    /// Throws DataError for an unreadable build.json, a listed scene without a file, or two template
    /// files with the same name.
    DataLoader(std::string dataDir, const ComponentRegistry& registry, AssetLibrary& assets);
    ~DataLoader() override;

    const std::vector<std::string>& BuildList() const override { return buildList_; }
    /// The scene "Level1" (or "sandbox/Turret") from scenes/<name>.json: its roots, detached and not
    /// live (Engine::Activate makes them live). The file is compiled on first use and kept.
    std::vector<Object*> BuildScene(Engine& engine, const std::string& name) override;
    /// Template by name (its file's stem), or nullptr. Its file is read on first Build.
    const Template* FindTemplate(std::string_view name) override;

    /// Builds the roots of a scene document held in memory, detached and not live; `source` names it in
    /// messages. Throws DataError, leaving no object behind.
    std::vector<Object*> BuildFromString(Engine& engine, std::string_view json, const std::string& source);
    /// Adds (or replaces) a template from a document held in memory. Throws DataError for invalid JSON;
    /// the rest is checked when it is first built.
    void AddTemplate(const std::string& name, std::string_view json);
    /// Adds (or replaces) the scene `name` from a document held in memory and lists it at the end of the
    /// build list when it is not listed yet, so it loads like any other (levels made in the editor).
    /// Throws DataError for bad data; the scene held before stays then.
    void AddScene(const std::string& name, std::string_view json, const std::string& source);
    /// Replaces the build list (tests).
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }

    /// Objects a copy of `tmpl` builds, nested copies included, counted only up to `upTo`: more (and
    /// a template not of this loader, or whose data is bad) reads as upTo + 1.
    size_t ObjectsInCopy(const Template& tmpl, size_t upTo);
    /// Readies the engine's pools for the small templates the live scene names (TemplateWarming.h).
    void WarmPools(Engine& engine) override;

    /// Every template name, from templates/ and AddTemplate, sorted.
    std::vector<std::string> TemplateNames() const;
    const std::string& dataDir() const { return dataDir_; }
    const ComponentRegistry& registry() const { return registry_; }

private:
    class JsonTemplate;
    struct ScenePlan;
    PlanTemplate* FindPlanTemplate(std::string_view name);
    size_t CountObjects(const NodePlan& node, size_t upTo, int nesting);
    std::vector<Object*> Build(Engine& engine, const ScenePlan& plan);

    std::string dataDir_;
    const ComponentRegistry& registry_;
    AssetLibrary& assets_;
    std::vector<std::string> buildList_;
    std::map<std::string, std::unique_ptr<JsonTemplate>, std::less<>> templates_;
    std::map<std::string, std::unique_ptr<ScenePlan>, std::less<>> scenes_;  // compiled on first load
};

/// The object's name, path, tag, active flags, local transform (rotation as Euler degrees), world
/// position and each component with its described fields, as JSON (what --inspect prints). Values read
/// as in data: refs as paths (or null), templates and assets by name, enums by name. Components without
/// a schema appear by type name only. Keys are sorted and floats print the same for the same value.
nlohmann::json InspectObject(const Object& object, const ComponentRegistry& registry);

}  // namespace engine
