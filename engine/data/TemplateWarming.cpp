/*
 * Walks the live objects' described fields, gathers the distinct templates they hold, and has the
 * engine warm the small ones. One list serves as result and work queue: each warmed template's
 * first copy is searched too, appending what it names. Since a template enters once, templates
 * that name each other cannot loop.
 */
#include "engine/data/TemplateWarming.h"

#include <algorithm>
#include <vector>

#include "engine/data/DataLoader.h"
#include "engine/data/Schema.h"

namespace engine {

namespace {

struct Named {
    const Template* tmpl;
    size_t references;
};

// Merges by template address; empty references are dropped.
void Note(const TemplateRef& ref, std::vector<Named>& out) {
    if (!ref) return;
    auto it = std::find_if(out.begin(), out.end(), [&](const Named& n) { return n.tmpl == ref.ptr; });
    if (it == out.end())
        out.push_back({ref.ptr, 1});
    else
        ++it->references;
}

// Every template a described field of `o`'s components (and its children's) holds, lists included.
void Collect(const Object& o, const ComponentRegistry& registry, std::vector<Named>& out) {
    for (const auto& c : o.components()) {
        const TypeSchema* schema = registry.SchemaOf(*c);
        // A component type without a schema offers no fields to search.
        if (!schema) continue;
        for (const FieldInfo& f : schema->fields()) {
            void* at = f.Address(*c);
            if (f.type->kind == FieldKind::Template) {
                Note(*static_cast<const TemplateRef*>(at), out);
            } else if (f.type->kind == FieldKind::List && f.type->element->kind == FieldKind::Template) {
                for (size_t i = 0, n = f.type->listSize(at); i < n; ++i) Note(*static_cast<const TemplateRef*>(f.type->listAt(at, i)), out);
            }
        }
    }
    for (const Object* child : o.children()) Collect(*child, registry, out);
}

}  // namespace

void WarmNamedTemplates(Engine& engine, DataLoader& loader) {
    std::vector<Named> named;
    for (const Object* root : engine.roots())
        if (!root->IsDestroying()) Collect(*root, loader.registry(), named);
    // The list grows as warmed copies name more; those come after, so the scene's own go first.
    size_t warmed = 0;
    // Indexed because Collect, called below, may reallocate `named`. Templates skipped as too big
    // do not count towards the limit.
    for (size_t i = 0; i < named.size() && warmed < kWarmTemplateLimit; ++i) {
        const Template& tmpl = *named[i].tmpl;
        if (loader.ObjectsInCopy(tmpl, kWarmObjectLimit) > kWarmObjectLimit) continue;
        ++warmed;
        // One reference gives 3 copies, seven give 4. References found after this point no longer
        // change the number.
        const size_t copies = std::clamp(named[i].references, kWarmCopiesLeast, kWarmCopiesMost);
        bool looked = false;
        engine.Warm(tmpl, copies, [&](const Object& copy) {
            // Searching each copy would count the same references several times over.
            if (looked) return;  // every copy names the same
            looked = true;
            Collect(copy, loader.registry(), named);
        });
    }
}

}  // namespace engine
