#include "engine/data/ComponentRegistry.h"

#include <stdexcept>

namespace engine {

void ComponentRegistry::Add(Entry e) {
    // Registering twice is a mistake in a registration list, not in data: fail loudly at start-up.
    if (byName_.count(e.name)) throw std::logic_error("component type \"" + e.name + "\" is registered twice");
    if (byType_.count(e.type)) throw std::logic_error("component type \"" + e.name + "\" is already registered under another name");
    // Data uses these keys for the component itself, so fields of these names could never be set.
    for (const FieldInfo& f : e.schema->fields())
        if (f.name == "type" || f.name == "enabled")
            throw std::logic_error("component type \"" + e.name + "\" describes a field named \"" + f.name + "\", a key data reserves");
    entries_.push_back(std::make_unique<Entry>(std::move(e)));
    const Entry* entry = entries_.back().get();
    byName_.emplace(entry->name, entry);
    byType_.emplace(entry->type, entry);
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeSchema* ComponentRegistry::SchemaOf(const Component& c) const {
    const Entry* e = Find(std::type_index(typeid(c)));
    return e ? e->schema.get() : nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& e : entries_) names.push_back(e->name);
    return names;
}

}  // namespace engine
