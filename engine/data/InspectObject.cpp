/*
 * Describes one object as JSON: its own state, its components with their fields, and the names of
 * its children. InspectObject finds each component's schema in the registry by the component's
 * actual type, then passes every field's type and address to FieldValue, which reads the raw
 * memory by kind. Floats go through Number wherever they occur, so the same value prints the same
 * everywhere.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

#include "engine/core/CharConv.h"
#include "engine/data/BuildPlan.h"
#include "engine/data/DataLoader.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The shortest text that reads back as the same float, so a value always prints the same way and
// 0.1f shows as 0.1 rather than as the nearest double.
Json Number(float f) {
    // JSON cannot hold NaN or infinity, so they show as null.
    if (!std::isfinite(f)) return nullptr;
    if (f == 0) return 0.0;  // -0 and 0 print alike
    char buf[32];
    // ToChars gets one byte less than the buffer, which keeps room for the terminator strtod
    // needs.
    const auto r = ToChars(buf, buf + sizeof buf - 1, f);
    *r.ptr = '\0';
    // Reading the short text back gives the double nearest to 0.1; widening 0.1f directly would
    // print as 0.10000000149011612.
    return std::strtod(buf, nullptr);
}

Json Vector(const Vec3& v) { return Json::array({Number(v.x), Number(v.y), Number(v.z)}); }

Json PathOrNull(const Object* o) { return o ? Json(o->Path()) : Json(nullptr); }

// Nothing checks `field` against `type`: the kind alone picks the cast, so `field` must point to a
// value of exactly that kind. Lists call this again for each element with the element's own type.
Json FieldValue(const FieldType& type, const void* field) {
    switch (type.kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(field);
        case FieldKind::Int: return *static_cast<const int*>(field);
        case FieldKind::Float: return Number(*static_cast<const float*>(field));
        case FieldKind::String: return *static_cast<const std::string*>(field);
        case FieldKind::Vec2: {
            const Vec2& v = *static_cast<const Vec2*>(field);
            return Json::array({Number(v.x), Number(v.y)});
        }
        case FieldKind::Vec3: return Vector(*static_cast<const Vec3*>(field));
        case FieldKind::Quat: return Vector(EulerAngles(*static_cast<const Quat*>(field)));
        case FieldKind::Color: {
            const Color& c = *static_cast<const Color*>(field);
            return Json::array({Number(c.r), Number(c.g), Number(c.b), Number(c.a)});
        }
        case FieldKind::Enum: {
            const int i = type.enumGet(field);
            // The sign is tested before the cast to size_t, where a negative value would turn into
            // a huge index.
            if (i >= 0 && static_cast<size_t>(i) < type.enumNames.size()) return type.enumNames[static_cast<size_t>(i)];
            return i;  // a value without a name still shows
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: return PathOrNull(type.refTarget(field));
        case FieldKind::Template: {
            const TemplateRef& t = *static_cast<const TemplateRef*>(field);
            return t ? Json(t->name()) : Json(nullptr);
        }
        case FieldKind::Asset: {
            const std::string& name = *type.assetName(field);
            return name.empty() ? Json(nullptr) : Json(name);
        }
        case FieldKind::Binding: {
            const Binding& b = *static_cast<const Binding*>(field);
            // A binding without a call shows as plain null, not as an object full of nulls.
            if (!b.call) return nullptr;
            const Component* target = b.target.Get();
            // Each part is null on its own account, so a binding whose target is gone still shows
            // its component and operation.
            return Json{{"target", target ? Json(target->object().Path()) : Json(nullptr)},
                        {"component", b.schema ? Json(b.schema->name()) : Json(nullptr)},
                        {"operation", b.operation ? Json(b.operation->name) : Json(nullptr)}};
        }
        case FieldKind::List: {
            Json list = Json::array();
            const size_t n = type.listSize(field);
            // listAt takes a non-const pointer; the const is cast away only to reach the element,
            // which is then just read.
            for (size_t i = 0; i < n; ++i) list.push_back(FieldValue(*type.element, type.listAt(const_cast<void*>(field), i)));
            return list;
        }
    }
    return nullptr;
}

}  // namespace

nlohmann::json InspectObject(const Object& object, const ComponentRegistry& registry) {
    const Transform& t = object.transform();
    Json components = Json::array();
    for (const auto& c : object.components()) {
        // Components no longer alive can still be in the list; they are left out, as are children
        // being destroyed further down.
        if (!c->IsAlive()) continue;
        const Component& component = *c;  // typeid of a plain reference: no call for clang to warn about
        // typeid on a reference gives the type of the actual component, not the base class, and
        // that is what the registry is asked for.
        const ComponentRegistry::Entry* entry = registry.Find(std::type_index(typeid(component)));
        Json j;
        j["type"] = entry ? entry->name : ReadableTypeName(typeid(component));
        j["enabled"] = c->enabled();
        // Without a registry entry there is no schema to tell where the fields are, so only the
        // type name and enabled flag appear.
        if (entry)
            for (const FieldInfo& f : entry->schema->fields()) j[f.name] = FieldValue(*f.type, f.Address(*c));
        components.push_back(std::move(j));
    }
    // Children appear by name only, with no recursion, so the output stays the size of one object.
    Json children = Json::array();
    for (const Object* child : object.children())
        if (!child->IsDestroying()) children.push_back(child->name());
    return Json{{"name", object.name()},
                {"path", object.Path()},
                {"tag", object.tag()},
                {"activeSelf", object.activeSelf()},
                {"activeInHierarchy", object.activeInHierarchy()},
                {"position", Vector(t.localPosition())},
                {"rotation", Vector(t.localEulerAngles())},
                {"scale", Vector(t.localScale())},
                {"worldPosition", Vector(t.position())},
                {"components", std::move(components)},
                {"children", std::move(children)}};
}

}  // namespace engine
