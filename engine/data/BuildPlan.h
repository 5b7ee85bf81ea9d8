#pragma once
// Internal to the loader. A scene or template document is checked and compiled once into a build plan:
// component types and fields looked up, values converted to their C++ types, names kept for what can
// only be resolved when a copy is built (references, templates, assets). Building a copy then reads no
// JSON. Every plan node keeps the place it came from ("file: Object/Path"), so errors found while
// building still name the file and object where the bad value was written.

#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"

namespace engine {

/// A field value converted to its field's type.
struct PlanValue {
    const FieldType* type = nullptr;
    bool isNull = false;  // refs, templates, assets and bindings may be null
    bool b = false;
    int i = 0;  // ints and enum indices
    float f = 0;
    Vec3 v{0, 0, 0};  // Vec2 uses x, y
    Quat q{1, 0, 0, 0};
    Color color;
    std::string text;  // strings; template and asset names; object paths; binding target paths
    const ComponentRegistry::Entry* bindEntry = nullptr;
    const OperationInfo* bindOp = nullptr;
    std::vector<PlanValue> items;  // lists
    std::string where;  // "file: Object › Component.field[1]", kept for values resolved at build time
};

struct FieldPlan {
    const FieldInfo* field = nullptr;
    PlanValue value;
};

struct ComponentPlan {
    const ComponentRegistry::Entry* entry = nullptr;
    std::optional<bool> enabled;
    std::vector<FieldPlan> fields;
};

struct NodePlan;

/// What a document sets on one object: its own keys, components and extra children.
struct ObjectPatch {
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
    std::vector<ComponentPlan> components;
    std::vector<NodePlan> children;
};

struct OverridePlan {
    std::string path;  // below the instance's root; "." is the root
    ObjectPatch patch;
    std::string where;  // "file: Instance › overrides["Foot/Spring"]"
};

/// One object of a document: a plain object, or a template instance with its changes.
struct NodePlan {
    std::string name;          // a plain object's name when the data gives none
    std::string templateName;  // empty for a plain object
    ObjectPatch patch;
    std::vector<OverridePlan> overrides;
    std::string where;  // "file: Object/Path"
};

/// Readable name of a C++ type for messages ("PogoController", "engine::Texture").
std::string ReadableTypeName(std::type_index type);

}  // namespace engine
