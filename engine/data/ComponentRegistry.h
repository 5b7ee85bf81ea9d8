#pragma once
// The explicit table from component type names (as written in data) to factories and schemas.
// Each layer registers its types in one list (engine/EngineComponents.cpp, game/GameComponents.cpp).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/data/Schema.h"

namespace engine {

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type = typeid(void);
        std::function<std::unique_ptr<Component>()> create;
        std::unique_ptr<TypeSchema> schema;
    };

    /// Registers C under `name`; C must have `static void Describe(Schema<C>&)`.
    template <class C> void Register(const char* name) {
        auto schema = std::make_unique<Schema<C>>(name);
        C::Describe(*schema);
        Add(Entry{name, std::type_index(typeid(C)), [] { return std::make_unique<C>(); }, std::move(schema)});
    }

    const Entry* Find(std::string_view name) const;
    const Entry* Find(std::type_index type) const;
    /// The schema of a component's dynamic type, or nullptr for an unregistered type.
    const TypeSchema* SchemaOf(const Component& c) const;
    std::vector<std::string> Names() const;

private:
    void Add(Entry e);
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::string, const Entry*, std::hash<std::string_view>, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, const Entry*> byType_;
};

}  // namespace engine
