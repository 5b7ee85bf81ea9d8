#pragma once
// Internal to the loader: builds objects from compiled plans. Every object of a scene (or template copy)
// is built first, then every reference is resolved, so forward references work; nothing goes live here.
// On any error the objects built so far are destroyed before the DataError leaves.

#include <functional>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/BuildPlan.h"

namespace engine {

/// A template whose content is a compiled plan (the loader's JSON templates).
class PlanTemplate : public Template {
public:
    using Template::Template;
    /// The root's plan, compiled on first use. Throws DataError when the document is bad.
    virtual const NodePlan& Plan() const = 0;
};

class SceneBuilder {
public:
    using TemplateLookup = std::function<PlanTemplate*(std::string_view name)>;

    SceneBuilder(Engine& engine, const ComponentRegistry& registry, AssetLibrary& assets, TemplateLookup lookup);

    /// The root objects of a scene, detached and not live.
    std::vector<Object*> BuildScene(const std::vector<NodePlan>& roots);
    /// A copy of `tmpl` under `parent` (detached when nullptr), not live.
    Object& BuildCopy(const PlanTemplate& tmpl, Object* parent);

private:
    struct PendingRef {
        void* field;
        const PlanValue* value;
        Object* scope;  // the template copy's root the path is relative to; nullptr: the scene's roots
        Component* owner;
        const FieldInfo* info;
    };

    Object& BuildNode(const NodePlan& node, Object* parent, Object* scope, bool isDocumentRoot);
    Object& NewObject(const std::string& name, Object* parent);
    void ApplyPatch(Object& o, const ObjectPatch& patch, Object* scope, bool isChange);
    void ApplyComponent(Component& c, const ComponentPlan& plan, Object* scope, bool isChange);
    void Assign(void* field, const PlanValue& value, Object* scope, Component& owner, const FieldInfo& info);
    void ResolvePending();
    Object* ResolvePath(const std::string& path, Object* scope);
    void DestroyBuilt();

    Engine& engine_;
    const ComponentRegistry& registry_;
    AssetLibrary& assets_;
    TemplateLookup lookup_;
    Object* outerParent_ = nullptr;
    std::vector<Object*> built_;  // top objects of this build, destroyed on failure
    std::vector<Object*> sceneRoots_;
    std::unordered_map<std::string_view, Object*> firstRootNamed_;  // filled when the first scene path resolves
    std::vector<PendingRef> pending_;
    std::vector<const PlanTemplate*> including_;  // template copies being built, outermost first
};

}  // namespace engine
