/*
 * Makes live objects out of compiled plans, either a scene's list of roots or one copy of a
 * template under a given parent. BuildNode creates an object, or first builds the template it
 * copies, and ApplyPatch and Assign then fill in its properties and component fields. References
 * and bindings may point at objects that do not exist yet, so Assign queues them and
 * ResolvePending connects them once the whole tree stands. If anything throws, what was built is
 * discarded and the error passed on. Templates are checked for endless nesting before they are
 * copied. The plans must stay in place during a build, as the queue points into them.
 */
#include "engine/data/SceneBuilder.h"

#include <algorithm>

#include "engine/data/DataError.h"
#include "engine/data/DataLoader.h"

namespace engine {

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw DataError(where + ": " + what); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A reference may ask for a type that has no registry entry of its own; the readable C++ name then
// stands in.
std::string ComponentTypeName(const ComponentRegistry& registry, std::type_index type) {
    const ComponentRegistry::Entry* e = registry.Find(type);
    return e ? e->name : ReadableTypeName(type);
}

// The k-th component (k counted from 0) whose exact type is `type`.
Component* NthOfType(const Object& o, std::type_index type, int k) {
    // The count k goes down only on a match, because && skips the right side otherwise. With k = 1
    // the first match lowers it to 0 and the second is returned. Derived classes do not count as a
    // match.
    for (const auto& c : o.components()) {
        const Component& component = *c;  // typeid of a plain reference: no call for clang to warn about
        if (std::type_index(typeid(component)) == type && k-- == 0) return c.get();
    }
    return nullptr;
}

// Says which instance pulled the broken template in; the inner message names the template's file.
DataError InCopy(const DataError& e, const PlanTemplate& tmpl, const NodePlan& node) {
    // Each enclosing copy adds one line as the error travels outwards, so the message starts at
    // the cause and ends at the outermost instance.
    return DataError(std::string(e.what()) + "\n  in the copy of " + Quoted(tmpl.name()) + " at " + node.where);
}

// Templates named by the template fields of one object's components, lists included.
void CollectNamed(const PlanValue& v, std::vector<const PlanValue*>& out) {
    // Collects pointers into the plan, so the message can later quote the place where the template
    // was named.
    if (v.type->kind == FieldKind::Template && !v.isNull) out.push_back(&v);
    for (const PlanValue& item : v.items) CollectNamed(item, out);
}

}  // namespace

// `whereSuffix` is kept apart so that callers need not join strings for a lookup that succeeds.
PlanTemplate& SceneBuilder::Lookup(const std::string& name, const std::string& where, std::string_view whereSuffix) {
    PlanTemplate* t = lookup_(name);
    if (!t) Fail(where + std::string(whereSuffix), "no template named " + Quoted(name));
    return *t;
}

// Makes sure a template and those it leads to can be copied. Contained copies are followed by
// recursion in Nesting, while templates named in fields come back in `named` and are put on the
// work list. A nesting_ other than 0 marks a template as done, which makes repeated calls cheap
// and ends loops: a template naming itself is found marked when it comes off the list.
void SceneBuilder::Check(const PlanTemplate& tmpl) {
    if (tmpl.nesting_) return;
    // Templates named in fields are checked from a list rather than by recursion: field chains may be
    // long, and may lead back (a spawner naming its own kind), which is fine.
    std::vector<std::pair<const PlanTemplate*, const PlanValue*>> work{{&tmpl, nullptr}};
    std::vector<const PlanTemplate*> chain;
    std::vector<const PlanValue*> named;
    while (!work.empty()) {
        // Copies the pair, since pop_back destroys the entry that back() refers to.
        const auto [t, namedAt] = work.back();
        work.pop_back();
        if (t->nesting_) continue;
        named.clear();
        try {
            Nesting(*t, chain, named);
        } catch (const DataError& e) {
            // Null stands for the template the caller asked about, whose error needs no further
            // context; the others were reached through a field, and that field is added.
            if (!namedAt) throw;
            throw DataError(std::string(e.what()) + "\n  in the template named at " + namedAt->where);
        }
        for (const PlanValue* v : named) work.emplace_back(&Lookup(v->text, v->where), v);
    }
}

// Returns how many levels of templates this one spans, itself included. If A copies B and B copies
// C, then C is 1, B is 2 and A is 3. The lowest result is 1, which leaves 0 to mean not yet
// checked.
int SceneBuilder::Nesting(const PlanTemplate& tmpl, std::vector<const PlanTemplate*>& chain, std::vector<const PlanValue*>& named) {
    if (tmpl.nesting_) return tmpl.nesting_;
    // The chain holds the templates now being walked, outermost first. An exception leaves it as
    // it is, which does no harm because the chain belongs to the Check call that is then
    // abandoned.
    chain.push_back(&tmpl);
    const int below = NestingBelow(tmpl.Plan(), chain, named);
    chain.pop_back();
    // Stored only after the walk has succeeded, so a template whose own walk throws stays
    // unmarked.
    tmpl.nesting_ = below + 1;
    return tmpl.nesting_;
}

// Walks one node with its patch, overrides and children, and returns the deepest nesting found. On
// the way it gathers the templates named in fields and looks up assets, so the plan is walked just
// once.
int SceneBuilder::NestingBelow(const NodePlan& node, std::vector<const PlanTemplate*>& chain, std::vector<const PlanValue*>& named) {
    int deepest = 0;
    if (!node.templateName.empty()) {
        const std::string where = node.where + " › template";
        PlanTemplate& inner = Lookup(node.templateName, where);
        auto chainText = [&](auto from) {
            std::string text;
            for (auto it = from; it != chain.end(); ++it) text += (*it)->name() + " → ";
            return text + inner.name();
        };
        // A template still on the chain has no nesting_ yet, so without this test the walk would
        // enter it again and again. With the chain A, B and a copy of A inside B, the message
        // shows "A → B → A".
        if (const auto it = std::find(chain.begin(), chain.end(), &inner); it != chain.end())
            Fail(where, "the template " + Quoted(inner.name()) + " includes itself (" + chainText(it) +
                            "); a template may name itself in a template field, but not contain a copy of itself");
        if (chain.size() >= static_cast<size_t>(kMaxTemplateNesting))
            Fail(where, "copies of templates nest more than " + std::to_string(kMaxTemplateNesting) + " deep (" +
                            chainText(chain.begin()) + ")");
        try {
            deepest = Nesting(inner, chain, named);
        } catch (const DataError& e) {
            throw InCopy(e, inner, node);
        }
    }
    // Shared by the node's own patch and its overrides, because both can add components and
    // children, and with them further templates. Siblings are compared and not added up: two
    // children of depth 1 give 1.
    auto patchBelow = [&](const ObjectPatch& patch) {
        for (const ComponentPlan& c : patch.components)
            for (const FieldPlan& f : c.fields) {
                CollectNamed(f.value, named);
                PrepareAssets(f.value);
            }
        for (const NodePlan& child : patch.children) deepest = std::max(deepest, NestingBelow(child, chain, named));
    };
    patchBelow(node.patch);
    for (const OverridePlan& ov : node.overrides) patchBelow(ov.patch);
    return deepest;
}

// Looks assets up during the check, for those types that ask for it. The pointer is dropped and a
// null result ignored here, because Assign looks the name up again and reports what is missing.
void SceneBuilder::PrepareAssets(const PlanValue& v) {
    if (v.type->kind == FieldKind::Asset && !v.isNull && assets_.PreparedOnLoad(v.type->assetType)) {
        try {
            assets_.Find(v.type->assetType, v.text);
        } catch (const DataError&) {
            // A broken asset is reported where a copy first uses it, as it was before.
        }
    }
    for (const PlanValue& item : v.items) PrepareAssets(item);
}

// Emptied lists kept for the next builder on the same thread, so that many small copies need not
// allocate them anew. Being thread_local they need no lock.
thread_local std::vector<Object*> SceneBuilder::spareBuilt_;
thread_local std::vector<SceneBuilder::PendingRef> SceneBuilder::sparePending_;
thread_local std::vector<std::pair<const ComponentRegistry::Entry*, int>> SceneBuilder::spareSeen_;

SceneBuilder::SceneBuilder(Engine& engine, const ComponentRegistry& registry, AssetLibrary& assets, TemplateLookup lookup)
    : engine_(engine), registry_(registry), assets_(assets), lookup_(std::move(lookup)) {
    // Swapping leaves the spare empty, so a second builder that starts on this thread while the
    // first is alive gets separate lists.
    built_.swap(spareBuilt_);
    pending_.swap(sparePending_);
    seen_.swap(spareSeen_);
}

SceneBuilder::~SceneBuilder() {
    // Clearing only forgets the objects, which stay alive in the engine. It has to come before the
    // swap, or the next builder would start with old pointers.
    built_.clear();
    pending_.clear();
    // The larger buffer is kept. With a capacity of 64 here and 16 in the spare they change
    // places, and the 16 is freed with this builder.
    if (built_.capacity() > spareBuilt_.capacity()) built_.swap(spareBuilt_);
    if (pending_.capacity() > sparePending_.capacity()) pending_.swap(sparePending_);
    seen_.clear();
    if (seen_.capacity() > spareSeen_.capacity()) seen_.swap(spareSeen_);
}

// Builds all roots before resolving any path, so an object may refer to one in a later root. A
// successful build leaves built_ and sceneRoots_ filled, so the next scene needs a new builder.
std::vector<Object*> SceneBuilder::BuildScene(const std::vector<NodePlan>& roots) {
    // With no outer parent, NewObject records every root as one to discard on failure.
    outerParent_ = nullptr;
    objectsBuilt_ = 0;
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

// The root is built as a document root, which makes it the start for paths inside the template.
// The result is all or nothing: on an error the new objects are gone before the exception leaves.
Object& SceneBuilder::BuildCopy(const PlanTemplate& tmpl, Object* parent) {
    outerParent_ = parent;
    objectsBuilt_ = 0;
    try {
        // Has to run before BuildNode, which would otherwise recurse without end on a template
        // that contains itself.
        Check(tmpl);
        Object& root = BuildNode(tmpl.Plan(), parent, nullptr, true);
        ResolvePending();
        return root;
    } catch (...) {
        DestroyBuilt();
        throw;
    }
}

// Objects must be created through here, or DestroyBuilt would not know about them.
Object& SceneBuilder::NewObject(const std::string& name, Object* parent) {
    Object& o = engine_.NewObject(name, parent);
    // Objects under one built here go with their parent; the others must be discarded one by one.
    if (parent == outerParent_) built_.push_back(&o);
    return o;
}

void SceneBuilder::DestroyBuilt() {
    // Newest first, the reverse of creation.
    for (auto it = built_.rbegin(); it != built_.rend(); ++it) engine_.Discard(**it);
    built_.clear();
    sceneRoots_.clear();
    // These entries hold addresses of fields inside the components just discarded.
    pending_.clear();
}

// `scope` is the object where paths of the current document start; null means a scene, whose paths
// start with a root's name. `isDocumentRoot` marks the root of a template, which becomes the scope
// for everything in that template. The returned object is either new or the root of a new copy.
Object& SceneBuilder::BuildNode(const NodePlan& node, Object* parent, Object* scope, bool isDocumentRoot) {
    if (node.templateName.empty()) {
        // Only plain nodes are counted. An instance adds nothing itself, as its template is built
        // through this same branch, so no object is counted twice.
        if (++objectsBuilt_ > kMaxBuildObjects)
            Fail(node.where, "more than " + std::to_string(kMaxBuildObjects) + " objects in one scene or copy");
        Object& o = NewObject(node.name, parent);
        ApplyPatch(o, node.patch, isDocumentRoot ? &o : scope, false);
        return o;
    }

    PlanTemplate& tmpl = Lookup(node.templateName, node.where, " › template");  // the place is put together only on failure
    Object* copy = nullptr;
    // Covers the inner template only. Errors in the changes below belong to the enclosing
    // document, and their messages already name its place.
    try {
        Check(tmpl);  // after the first time, a flag test
        // The copy gets a scope of its own, so references written in the template stay inside this
        // copy even when several copies share a parent.
        copy = &BuildNode(tmpl.Plan(), parent, nullptr, true);
    } catch (const DataError& e) {
        throw InCopy(e, tmpl, node);
    }

    // The instance's changes are data of the enclosing document, so their paths are relative to it.
    Object* own = isDocumentRoot ? copy : scope;
    ApplyPatch(*copy, node.patch, own, true);
    // Runs after the instance's own patch, so objects which that patch added can be reached as
    // well. "." stands for the copy's root, and a path without an object is an error, not a
    // skipped change.
    for (const OverridePlan& ov : node.overrides) {
        Object* target = ov.path == "." ? copy : copy->FindChild(ov.path);
        if (!target) Fail(ov.where, "the copy of " + Quoted(tmpl.name()) + " has no object at " + Quoted(ov.path));
        ApplyPatch(*target, ov.patch, own, true);
    }
    return *copy;
}

// Sets what the patch mentions and leaves the rest alone. `isChange` tells whether the object
// already has components from a template: if so, entries are matched to them, otherwise each entry
// adds a new one. `scope` is handed on for the references in the fields.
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
        // Used up before the children below are built, so one list serves every level.
        std::vector<std::pair<const ComponentRegistry::Entry*, int>>& seen = seen_;
        seen.clear();
        for (const ComponentPlan& cp : patch.components) {
            auto it = std::find_if(seen.begin(), seen.end(), [&](auto& s) { return s.first == cp.entry; });
            if (it == seen.end()) it = seen.insert(seen.end(), {cp.entry, 0});
            // With two entries of one type, the first asks for component 0 and the second for
            // component 1. If the object has just one, the first entry changes it and the second
            // adds another. The count goes up either way, and added components are found by the
            // same numbering.
            Component* existing = NthOfType(o, cp.entry->type, it->second++);
            if (existing)
                ApplyComponent(*existing, cp, scope, true);
            else
                ApplyComponent(o.AddComponent(cp.entry->create()), cp, scope, false);
        }
    }
    // Children come last because their own patches reuse and clear seen_. They belong to the same
    // document, so they keep its scope.
    for (const NodePlan& child : patch.children) BuildNode(child, &o, scope, false);
}

// Writes only the fields present in the plan; others keep the value from the constructor or the
// template. List elements are queued with the FieldInfo of the whole list, so changing a list
// drops the waiting references of all its elements at once.
void SceneBuilder::ApplyComponent(Component& c, const ComponentPlan& plan, Object* scope, bool isChange) {
    if (plan.enabled) c.SetEnabled(*plan.enabled);
    for (const FieldPlan& fp : plan.fields) {
        // A changed field forgets the references its earlier value was waiting for (a list may move).
        if (isChange)
            std::erase_if(pending_, [&](const PendingRef& p) { return p.owner == &c && p.info == fp.field; });
        Assign(fp.field->Address(c), fp.value, scope, c, *fp.field);
    }
}

// Writes a checked value through an untyped address. The casts hold only if `field` points at the
// C++ type that belongs to v.type's kind, which is up to the schema. `owner` and `info` are not
// used for writing; they go into the queue so that a later change can find its entries.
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
        // The enum's C++ type is unknown here, so the schema's own setter turns the position in
        // enumNames into a value.
        case FieldKind::Enum: type.enumSet(field, v.i); break;
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            // Cleared first, so that a null in the document really removes a reference set by the
            // template, and a queued one does not keep its old target until it is resolved.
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
                PlanTemplate& t = Lookup(v.text, v.where);
                try {
                    // For a scene this may be the first check of the template, since BuildScene
                    // checks none in advance. A template named in a field that is broken thus
                    // stops the build here and not when it is copied.
                    Check(t);
                } catch (const DataError& e) {
                    throw DataError(std::string(e.what()) + "\n  in the template named at " + v.where);
                }
                ref = TemplateRef(&t);
            }
            *static_cast<TemplateRef*>(field) = ref;
            break;
        }
        case FieldKind::Asset: {
            if (v.isNull) {
                type.assignAsset(field, nullptr, std::string());
                break;
            }
            // Separates a type that nothing provides from a name that is merely unknown, which
            // would otherwise give the same message.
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
            // The name is passed along with the pointer, so the field is told both which asset it
            // has and what it was called.
            type.assignAsset(field, asset, v.text);
            break;
        }
        case FieldKind::List:
            // Emptied first, so a change replaces the old list instead of writing over some of its
            // elements. The full size is set before the loop because queued references keep the
            // addresses of elements, and growing the list later could move them.
            type.listResize(field, 0);
            type.listResize(field, v.items.size());
            for (size_t i = 0; i < v.items.size(); ++i) Assign(type.listAt(field, i), v.items[i], scope, owner, info);
            break;
    }
}

// Inside a template the path starts below the scope. In a scene the first part names a root:
// "Level/Door/Hinge" finds "Level" and then searches it for "Door/Hinge". Returns null if nothing
// is there, and "." has a special meaning only with a scope.
Object* SceneBuilder::ResolvePath(const std::string& path, Object* scope) {
    if (scope) return path == "." ? scope : scope->FindChild(path);
    // Filled on first use, which must come after all roots are built. try_emplace keeps the first
    // entry, so among roots of the same name the earliest wins.
    if (firstRootNamed_.empty())
        for (Object* r : sceneRoots_) firstRootNamed_.try_emplace(r->name(), r);
    const size_t slash = path.find('/');
    // Without a slash the position is npos and substr gives the whole path.
    const auto it = firstRootNamed_.find(std::string_view(path).substr(0, slash));
    if (it == firstRootNamed_.end()) return nullptr;
    return slash == std::string::npos ? it->second : it->second->FindChild(std::string_view(path).substr(slash + 1));
}

// Connects the queued references and bindings. It has to run after the last object is built,
// because a path may lead to any of them, and before the result is handed out, as those fields are
// still null or unbound until then.
void SceneBuilder::ResolvePending() {
    for (const PendingRef& p : pending_) {
        const PlanValue& v = *p.value;
        Object* target = ResolvePath(v.text, p.scope);
        if (!target) {
            // A binding has three parts, so the message points at the one holding the path.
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
                // assignRef returns false when the target has no component that fits the field.
                if (!v.type->assignRef(p.field, target))
                    Fail(v.where, "the object at " + Quoted(v.text) + " has no " + ComponentTypeName(registry_, v.type->refType) +
                                      " component");
                break;
            case FieldKind::Binding: {
                // Takes the first component of exactly the named type, as a binding has no way to
                // pick a later one.
                Component* c = NthOfType(*target, v.bindEntry->type, 0);
                if (!c) Fail(v.where + ".target", "the object at " + Quoted(v.text) + " has no " + v.bindEntry->name + " component");
                // The last argument is a readable label made of the target's path, the component
                // type and the operation.
                static_cast<Binding*>(p.field)->Bind(*c, *v.bindEntry->schema, *v.bindOp,
                                                     target->Path() + " › " + v.bindEntry->name + "." + v.bindOp->name);
                break;
            }
            // Not reached with the present code, since Assign queues only the three kinds above.
            default: break;
        }
    }
    pending_.clear();
}

}  // namespace engine
