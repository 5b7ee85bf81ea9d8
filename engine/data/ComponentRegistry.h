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
    /// One registered type: its data name, C++ type, factory and description.
    struct Entry {
        std::string name;
        std::type_index type = typeid(void);
        std::function<std::unique_ptr<Component>()> create;
        std::unique_ptr<TypeSchema> schema;
    };

    /// Registers C under `name`; C must have `static void Describe(Schema<C>&)`. Registering a name or
    /// a type twice, or describing a field named "type" or "enabled" (keys data reserves), throws
    /// std::logic_error.
    template <class C> void Register(const char* name) {
        auto schema = std::make_unique<Schema<C>>(name);
        C::Describe(*schema);
        Add(Entry{name, std::type_index(typeid(C)), [] {
            auto c = std::make_unique<C>();
            c->template NoteHooksOf<C>();
            return std::unique_ptr<Component>(std::move(c));
        }, std::move(schema)});
    }

    /// The entry of a type name or C++ type, or nullptr when it is not registered.
    const Entry* Find(std::string_view name) const;
    const Entry* Find(std::type_index type) const;
    /// The schema of a component's dynamic type, or nullptr for an unregistered type.
    const TypeSchema* SchemaOf(const Component& c) const;
    /// Every registered name, in registration order.
    std::vector<std::string> Names() const;

private:
    struct NameHash {  // lets Find(string_view) look up without making a string
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void Add(Entry e);
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::string, const Entry*, NameHash, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, const Entry*> byType_;
};

}  // namespace engine
