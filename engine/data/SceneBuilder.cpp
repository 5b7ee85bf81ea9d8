#include "engine/data/SceneBuilder.h"

#include <algorithm>

#include "engine/data/DataError.h"

namespace engine {

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw DataError(where + ": " + what); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string ComponentTypeName(const ComponentRegistry& registry, std::type_index type) {
    const ComponentRegistry::Entry* e = registry.Find(type);
    return e ? e->name : ReadableTypeName(type);
}

// The k-th component (k counted from 0) whose exact type is `type`.
Component* NthOfType(const Object& o, std::type_index type, int k) {
    for (const auto& c : o.components())
        if (std::type_index(typeid(*c)) == type && k-- == 0) return c.get();
    return nullptr;
}

}  // namespace

SceneBuilder::SceneBuilder(Engine& engine, const ComponentRegistry& registry, AssetLibrary& assets, TemplateLookup lookup)
    : engine_(engine), registry_(registry), assets_(assets), lookup_(std::move(lookup)) {}

std::vector<Object*> SceneBuilder::BuildScene(const std::vector<NodePlan>& roots) {
    outerParent_ = nullptr;
    try {
        sceneRoots_.reserve(roots.size());
        for (const NodePlan& node : roots) sceneRoots_.push_back(&BuildNode(node, nullptr, nullptr, false));
        ResolvePending();
    } catch (...) {
        DestroyBuilt();
        throw;
    }
    return sceneRoots_;
}

Object& SceneBuilder::BuildCopy(const PlanTemplate& tmpl, Object* parent) {
    outerParent_ = parent;
    try {
        including_.push_back(&tmpl);
        Object& root = BuildNode(tmpl.Plan(), parent, nullptr, true);
        including_.pop_back();
        ResolvePending();
        return root;
    } catch (...) {
        DestroyBuilt();
        throw;
    }
}

Object& SceneBuilder::NewObject(const std::string& name, Object* parent) {
    Object& o = engine_.NewObject(name, parent);
    // Objects under one built here go with their parent; the others must be discarded one by one.
    if (parent == outerParent_) built_.push_back(&o);
    return o;
}

void SceneBuilder::DestroyBuilt() {
    for (auto it = built_.rbegin(); it != built_.rend(); ++it) engine_.Discard(**it);
    built_.clear();
    sceneRoots_.clear();
    pending_.clear();
}

Object& SceneBuilder::BuildNode(const NodePlan& node, Object* parent, Object* scope, bool isDocumentRoot) {
    if (node.templateName.empty()) {
        Object& o = NewObject(node.name, parent);
        ApplyPatch(o, node.patch, isDocumentRoot ? &o : scope, false);
        return o;
    }

    PlanTemplate* tmpl = lookup_(node.templateName);
    if (!tmpl) Fail(node.where + " › template", "no template named " + Quoted(node.templateName));
    if (std::find(including_.begin(), including_.end(), tmpl) != including_.end()) {
        std::string chain;
        for (auto it = std::find(including_.begin(), including_.end(), tmpl); it != including_.end(); ++it)
            chain += (*it)->name() + " → ";
        Fail(node.where + " › template", "the template " + Quoted(tmpl->name()) + " includes itself (" + chain + tmpl->name() +
                                             "); a template may name itself in a template field, but not contain a copy of itself");
    }
    including_.push_back(tmpl);
    Object* copy = nullptr;
    try {
        copy = &BuildNode(tmpl->Plan(), parent, nullptr, true);
    } catch (const DataError& e) {
        // Say which instance pulled the broken template in; the inner message names the template's file.
        throw DataError(std::string(e.what()) + "\n  in the copy of " + Quoted(tmpl->name()) + " at " + node.where);
    }
    including_.pop_back();

    // The instance's changes are data of the enclosing document, so their paths are relative to it.
    Object* own = isDocumentRoot ? copy : scope;
    ApplyPatch(*copy, node.patch, own, true);
    for (const OverridePlan& ov : node.overrides) {
        Object* target = ov.path == "." ? copy : copy->FindChild(ov.path);
        if (!target) Fail(ov.where, "the copy of " + Quoted(tmpl->name()) + " has no object at " + Quoted(ov.path));
        ApplyPatch(*target, ov.patch, own, true);
    }
    return *copy;
}

void SceneBuilder::ApplyPatch(Object& o, const ObjectPatch& patch, Object* scope, bool isChange) {
    if (patch.name) o.SetName(*patch.name);
    if (patch.tag) o.SetTag(*patch.tag);
    if (patch.active) o.SetActive(*patch.active);
    Transform& t = o.transform();
    if (patch.position) t.SetLocalPosition(*patch.position);
    if (patch.rotation) t.SetLocalRotation(*patch.rotation);
    if (patch.scale) t.SetLocalScale(*patch.scale);

    if (!isChange) {
        for (const ComponentPlan& cp : patch.components) ApplyComponent(o.AddComponent(cp.entry->create()), cp, scope, false);
    } else {
        // The k-th entry of a type changes the k-th component of that type, and adds one when there is none.
        std::vector<std::pair<const ComponentRegistry::Entry*, int>> seen;
        for (const ComponentPlan& cp : patch.components) {
            auto it = std::find_if(seen.begin(), seen.end(), [&](auto& s) { return s.first == cp.entry; });
            if (it == seen.end()) it = seen.insert(seen.end(), {cp.entry, 0});
            Component* existing = NthOfType(o, cp.entry->type, it->second++);
            if (existing)
                ApplyComponent(*existing, cp, scope, true);
            else
                ApplyComponent(o.AddComponent(cp.entry->create()), cp, scope, false);
        }
    }
    for (const NodePlan& child : patch.children) BuildNode(child, &o, scope, false);
}

void SceneBuilder::ApplyComponent(Component& c, const ComponentPlan& plan, Object* scope, bool isChange) {
    if (plan.enabled) c.SetEnabled(*plan.enabled);
    for (const FieldPlan& fp : plan.fields) {
        // A changed field forgets the references its earlier value was waiting for (a list may move).
        if (isChange)
            std::erase_if(pending_, [&](const PendingRef& p) { return p.owner == &c && p.info == fp.field; });
        Assign(fp.field->Address(c), fp.value, scope, c, *fp.field);
    }
}

void SceneBuilder::Assign(void* field, const PlanValue& v, Object* scope, Component& owner, const FieldInfo& info) {
    const FieldType& type = *v.type;
    switch (type.kind) {
        case FieldKind::Bool: *static_cast<bool*>(field) = v.b; break;
        case FieldKind::Int: *static_cast<int*>(field) = v.i; break;
        case FieldKind::Float: *static_cast<float*>(field) = v.f; break;
        case FieldKind::String: *static_cast<std::string*>(field) = v.text; break;
        case FieldKind::Vec2: *static_cast<Vec2*>(field) = Vec2(v.v.x, v.v.y); break;
        case FieldKind::Vec3: *static_cast<Vec3*>(field) = v.v; break;
        case FieldKind::Quat: *static_cast<Quat*>(field) = v.q; break;
        case FieldKind::Color: *static_cast<Color*>(field) = v.color; break;
        case FieldKind::Enum: type.enumSet(field, v.i); break;
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            type.assignRef(field, nullptr);
            if (!v.isNull) pending_.push_back({field, &v, scope, &owner, &info});
            break;
        case FieldKind::Binding:
            *static_cast<Binding*>(field) = Binding{};
            if (!v.isNull) pending_.push_back({field, &v, scope, &owner, &info});
            break;
        case FieldKind::Template: {
            TemplateRef ref;
            if (!v.isNull) {
                PlanTemplate* t = lookup_(v.text);
                if (!t) Fail(v.where, "no template named " + Quoted(v.text));
                // Checked now so that a broken template shows when the scene loads, not at its first Spawn.
                t->Plan();
                ref = TemplateRef(t);
            }
            *static_cast<TemplateRef*>(field) = ref;
            break;
        }
        case FieldKind::Asset: {
            if (v.isNull) {
                type.assignAsset(field, nullptr, std::string());
                break;
            }
            if (!assets_.HasProvider(type.assetType))
                Fail(v.where, "no " + ReadableTypeName(type.assetType) + " assets are available (nothing provides them) for " +
                                  Quoted(v.text));
            const void* asset = nullptr;
            try {
                asset = assets_.Find(type.assetType, v.text);
            } catch (const DataError& e) {
                // A provider that finds its asset's own file broken says where; add who asked for it.
                Fail(v.where, e.what());
            }
            if (!asset) Fail(v.where, "no " + ReadableTypeName(type.assetType) + " asset named " + Quoted(v.text));
            type.assignAsset(field, asset, v.text);
            break;
        }
        case FieldKind::List:
            type.listResize(field, 0);
            type.listResize(field, v.items.size());
            for (size_t i = 0; i < v.items.size(); ++i) Assign(type.listAt(field, i), v.items[i], scope, owner, info);
            break;
    }
}

Object* SceneBuilder::ResolvePath(const std::string& path, Object* scope) {
    if (scope) return path == "." ? scope : scope->FindChild(path);
    if (firstRootNamed_.empty())
        for (Object* r : sceneRoots_) firstRootNamed_.try_emplace(r->name(), r);
    const size_t slash = path.find('/');
    const auto it = firstRootNamed_.find(std::string_view(path).substr(0, slash));
    if (it == firstRootNamed_.end()) return nullptr;
    return slash == std::string::npos ? it->second : it->second->FindChild(std::string_view(path).substr(slash + 1));
}

void SceneBuilder::ResolvePending() {
    for (const PendingRef& p : pending_) {
        const PlanValue& v = *p.value;
        Object* target = ResolvePath(v.text, p.scope);
        if (!target) {
            const std::string where = v.type->kind == FieldKind::Binding ? v.where + ".target" : v.where;
            Fail(where, "no object at " + Quoted(v.text) +
                            (p.scope ? " (inside a template, paths start below its root; \".\" is the root)"
                                     : " (paths start with a root object's name: \"Root/Child\")"));
        }
        switch (v.type->kind) {
            case FieldKind::ObjectRef:
                v.type->assignRef(p.field, target);
                break;
            case FieldKind::ComponentRef:
                if (!v.type->assignRef(p.field, target))
                    Fail(v.where, "the object at " + Quoted(v.text) + " has no " + ComponentTypeName(registry_, v.type->refType) +
                                      " component");
                break;
            case FieldKind::Binding: {
                Component* c = NthOfType(*target, v.bindEntry->type, 0);
                if (!c) Fail(v.where + ".target", "the object at " + Quoted(v.text) + " has no " + v.bindEntry->name + " component");
                static_cast<Binding*>(p.field)->Bind(*c, *v.bindEntry->schema, *v.bindOp,
                                                     target->Path() + " › " + v.bindEntry->name + "." + v.bindOp->name);
                break;
            }
            default: break;
        }
    }
    pending_.clear();
}

}  // namespace engine
