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
    /// Forgets what SceneBuilder::Check found (after this or another template's document changed).
    void ForgetCheck() const { nesting_ = 0; }

private:
    friend class SceneBuilder;
    mutable int nesting_ = 0;  // 0: not checked yet; else how deep its copies nest, counting itself
};

class SceneBuilder {
public:
    using TemplateLookup = std::function<PlanTemplate*(std::string_view name)>;

    SceneBuilder(Engine& engine, const ComponentRegistry& registry, AssetLibrary& assets, TemplateLookup lookup);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    /// The root objects of a scene, detached and not live.
    std::vector<Object*> BuildScene(const std::vector<NodePlan>& roots);
    /// A copy of `tmpl` under `parent` (detached when nullptr), not live.
    Object& BuildCopy(const PlanTemplate& tmpl, Object* parent);
    /// Checks `tmpl` and every template it reaches, through copies inside it and through template
    /// fields, so that a broken one shows when the scene loads rather than at its first spawn: each
    /// compiles, names templates that exist, contains no copy of itself and nests at most
    /// kMaxTemplateNesting deep. Each template is checked once. Throws DataError.
    void Check(const PlanTemplate& tmpl);

private:
    struct PendingRef {
        void* field;
        const PlanValue* value;
        Object* scope;  // the template copy's root the path is relative to; nullptr: the scene's roots
        Component* owner;
        const FieldInfo* info;
    };

    Object& BuildNode(const NodePlan& node, Object* parent, Object* scope, bool isDocumentRoot);
    // How deep copies nest in `tmpl` (1: none inside it); fills `named` with the template fields met.
    int Nesting(const PlanTemplate& tmpl, std::vector<const PlanTemplate*>& chain, std::vector<const PlanValue*>& named);
    int NestingBelow(const NodePlan& node, std::vector<const PlanTemplate*>& chain, std::vector<const PlanValue*>& named);
    // Makes the assets `v` names whose type asks to be prepared on load (see AssetLibrary).
    void PrepareAssets(const PlanValue& v);
    PlanTemplate& Lookup(const std::string& name, const std::string& where, std::string_view whereSuffix = {});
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
    std::vector<std::pair<const ComponentRegistry::Entry*, int>> seen_;  // ApplyPatch's count per type
    size_t objectsBuilt_ = 0;
    // A builder is made per copy; the lists' storage passes from one to the next.
    static thread_local std::vector<Object*> spareBuilt_;
    static thread_local std::vector<PendingRef> sparePending_;
    static thread_local std::vector<std::pair<const ComponentRegistry::Entry*, int>> spareSeen_;
};

}  // namespace engine
