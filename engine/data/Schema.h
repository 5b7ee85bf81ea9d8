#pragma once
// Each component type describes its data once; the loader, the inspector, animation tracks and button
// bindings all read that description.
//
//     void PogoController::Describe(Schema<PogoController>& s) {
//         s.Field("rotateForce", &PogoController::rotateForce);
//         s.Operation("Boost", &PogoController::Boost);
//     }
//
// Supported field types: bool, int, float, std::string, Vec2, Vec3, Quat, Color, enums (with EnumNames),
// Ref<Object>, Ref<T> for a component T, TemplateRef, Asset<T> (with an asset provider for T),
// Binding, and std::vector of any of these (except std::vector<bool>, whose elements have no address).

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/data/AssetLibrary.h"

namespace engine {

/// Names of an enum's values 0..n-1, for data and inspection. Specialise for each described enum:
///     template <> struct engine::EnumNames<PogoController::PogoMode> {
///         static constexpr const char* names[] = {"Trials", "Endless", "Menu"}; };
template <class E> struct EnumNames;

/// A named asset (texture, sound, font, material) resolved when data loads; empty when the data says null.
template <class T> struct Asset {
    const T* ptr = nullptr;
    std::string name;
    explicit operator bool() const { return ptr != nullptr; }
    const T* operator->() const { return ptr; }
    const T& operator*() const { return *ptr; }
};

class TypeSchema;
struct OperationInfo;

/// A press binding from data: an operation of a described component, called with no arguments.
struct Binding {
    Ref<Component> target;
    void (*call)(Component&, const void* op) = nullptr;
    const void* op = nullptr;
    std::string description;  // "Canvas/UiActions › UiActions.Restart", for logs
    /// The described type and operation when bound through Bind (the loader does); inspection names them.
    const TypeSchema* schema = nullptr;
    const OperationInfo* operation = nullptr;
    /// Points the binding at `operation` of `target`, whose type `schema` describes.
    void Bind(Component& target, const TypeSchema& schema, const OperationInfo& operation, std::string description);
    /// Calls the operation if its component still exists; false otherwise (also when never bound).
    bool Invoke() const;
};

/// What a field holds; decides how data reads it and how inspection prints it.
enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Quat, Color, Enum, ObjectRef, ComponentRef, Template, Asset, Binding, List };

/// Type-erased description of a field's C++ type (one static instance per type, from FieldTypeOf).
struct FieldType {
    FieldKind kind = FieldKind::Bool;
    const char* typeName = "";
    // Enum: value names, and the field read and written as the index of its value
    std::span<const char* const> enumNames;
    int (*enumGet)(const void* field) = nullptr;
    void (*enumSet)(void* field, int value) = nullptr;
    // ComponentRef / ObjectRef: point the field at `target` (the component of the right type on it).
    // Returns false when `target` lacks such a component.
    bool (*assignRef)(void* field, Object* target) = nullptr;
    Object* (*refTarget)(const void* field) = nullptr;
    std::type_index refType = typeid(void);  // ComponentRef: the component type it points at
    // Asset: assetType is AssetTypeKey<T>()
    std::type_index assetType = typeid(void);
    void (*assignAsset)(void* field, const void* asset, const std::string& name) = nullptr;
    const std::string* (*assetName)(const void* field) = nullptr;
    // List
    const FieldType* element = nullptr;
    size_t (*listSize)(const void* field) = nullptr;
    void (*listResize)(void* field, size_t n) = nullptr;
    void* (*listAt)(void* field, size_t i) = nullptr;
    // Set for fields that keep track of their own writes: a writer through the address calls it.
    void (*written)(void* field) = nullptr;
};

/// FieldTypeOf<F>::Get() describes F; specialised below for every supported type.
template <class F, class = void> struct FieldTypeOf;

/// One described field of a component type.
struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    void* (*access)(Component&, const FieldInfo&) = nullptr;  // address of the field inside a component
    alignas(std::max_align_t) unsigned char storage[16] = {};  // the member pointer, type-erased
    /// The field inside `c`, which must be of the described type.
    void* Address(Component& c) const { return access(c, *this); }
    const void* Address(const Component& c) const { return access(const_cast<Component&>(c), *this); }
};

/// One described operation (no arguments) of a component type.
struct OperationInfo {
    std::string name;
    void (*call)(Component&, const OperationInfo&);
    // Storage for the member-function pointer, type-erased.
    alignas(std::max_align_t) unsigned char storage[16] = {};
    /// Calls the operation on `c`, which must be of the described type.
    void Call(Component& c) const { call(c, *this); }
};

/// The description of one component type, shared by all its instances.
class TypeSchema {
public:
    /// The registered type name ("PogoController").
    const std::string& name() const { return name_; }
    /// Fields and operations in the order Describe gave them.
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<OperationInfo>& operations() const { return operations_; }
    /// By name, or nullptr.
    const FieldInfo* FindField(std::string_view name) const;
    const OperationInfo* FindOperation(std::string_view name) const;

protected:
    std::string name_;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
};

template <class C>
class Schema : public TypeSchema {
public:
    /// The registry makes one per registered type and hands it to C::Describe.
    explicit Schema(std::string name) { name_ = std::move(name); }

    /// Describes a data field. `member` may belong to a base class of C.
    template <class F, class B> Schema& Field(const char* name, F B::*member) {
        static_assert(std::is_base_of_v<B, C>, "field of another class");
        FieldInfo f;
        f.name = name;
        f.type = &FieldTypeOf<F>::Get();
        static_assert(sizeof(member) <= sizeof(f.storage));
        std::memcpy(f.storage, &member, sizeof(member));
        f.access = [](Component& c, const FieldInfo& self) -> void* {
            F B::*m;
            std::memcpy(&m, self.storage, sizeof(m));
            return &(static_cast<C&>(c).*m);
        };
        fields_.push_back(std::move(f));
        return *this;
    }

    /// Describes an operation without arguments (button bindings, animation events, named calls).
    template <class B> Schema& Operation(const char* name, void (B::*fn)()) {
        static_assert(std::is_base_of_v<B, C>, "operation of another class");
        OperationInfo op;
        op.name = name;
        static_assert(sizeof(fn) <= sizeof(op.storage));
        std::memcpy(op.storage, &fn, sizeof(fn));
        op.call = [](Component& c, const OperationInfo& self) {
            void (B::*f)();
            std::memcpy(&f, self.storage, sizeof(f));
            (static_cast<C&>(c).*f)();
        };
        operations_.push_back(std::move(op));
        return *this;
    }
};

// --- Field type descriptions ----------------------------------------------------------------------
/// The descriptions of the plain field types.

const FieldType& BoolFieldType();
const FieldType& IntFieldType();
const FieldType& FloatFieldType();
const FieldType& StringFieldType();
const FieldType& Vec2FieldType();
const FieldType& Vec3FieldType();
const FieldType& QuatFieldType();
const FieldType& ColorFieldType();
const FieldType& TemplateFieldType();
const FieldType& BindingFieldType();

template <> struct FieldTypeOf<bool> { static const FieldType& Get() { return BoolFieldType(); } };
template <> struct FieldTypeOf<int> { static const FieldType& Get() { return IntFieldType(); } };
template <> struct FieldTypeOf<float> { static const FieldType& Get() { return FloatFieldType(); } };
template <> struct FieldTypeOf<std::string> { static const FieldType& Get() { return StringFieldType(); } };
template <> struct FieldTypeOf<Vec2> { static const FieldType& Get() { return Vec2FieldType(); } };
template <> struct FieldTypeOf<Vec3> { static const FieldType& Get() { return Vec3FieldType(); } };
template <> struct FieldTypeOf<Quat> { static const FieldType& Get() { return QuatFieldType(); } };
template <> struct FieldTypeOf<Color> { static const FieldType& Get() { return ColorFieldType(); } };
template <> struct FieldTypeOf<TemplateRef> { static const FieldType& Get() { return TemplateFieldType(); } };
template <> struct FieldTypeOf<Binding> { static const FieldType& Get() { return BindingFieldType(); } };

template <class E>
struct FieldTypeOf<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f;
            f.kind = FieldKind::Enum;
            f.typeName = "enum";
            f.enumNames = std::span<const char* const>(EnumNames<E>::names);
            f.enumGet = [](const void* field) { return static_cast<int>(*static_cast<const E*>(field)); };
            f.enumSet = [](void* field, int value) { *static_cast<E*>(field) = static_cast<E>(value); };
            return f;
        }();
        return t;
    }
};

template <>
struct FieldTypeOf<Ref<Object>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f;
            f.kind = FieldKind::ObjectRef;
            f.typeName = "object";
            f.assignRef = [](void* field, Object* target) { *static_cast<Ref<Object>*>(field) = target; return true; };
            f.refTarget = [](const void* field) { return static_cast<const Ref<Object>*>(field)->Get(); };
            return f;
        }();
        return t;
    }
};

template <class T>
struct FieldTypeOf<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f;
            f.kind = FieldKind::ComponentRef;
            f.typeName = "component";
            f.refType = std::type_index(typeid(T));
            f.assignRef = [](void* field, Object* target) {
                T* c = target ? target->Get<T>() : nullptr;
                *static_cast<Ref<T>*>(field) = c;
                return c != nullptr || target == nullptr;
            };
            f.refTarget = [](const void* field) -> Object* {
                T* c = static_cast<const Ref<T>*>(field)->Get();
                return c ? &c->object() : nullptr;
            };
            return f;
        }();
        return t;
    }
};

template <class T>
struct FieldTypeOf<Asset<T>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f;
            f.kind = FieldKind::Asset;
            f.typeName = "asset";
            f.assetType = AssetTypeKey<T>();
            f.assignAsset = [](void* field, const void* asset, const std::string& name) {
                auto* a = static_cast<Asset<T>*>(field);
                a->ptr = static_cast<const T*>(asset);
                a->name = name;
            };
            f.assetName = [](const void* field) { return &static_cast<const Asset<T>*>(field)->name; };
            return f;
        }();
        return t;
    }
};

template <class V>
struct FieldTypeOf<std::vector<V>> {
    static_assert(!std::is_same_v<V, bool>, "std::vector<bool> has no addressable elements; describe a std::vector<int>");
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f;
            f.kind = FieldKind::List;
            f.typeName = "list";
            f.element = &FieldTypeOf<V>::Get();
            f.listSize = [](const void* field) { return static_cast<const std::vector<V>*>(field)->size(); };
            f.listResize = [](void* field, size_t n) { static_cast<std::vector<V>*>(field)->resize(n); };
            f.listAt = [](void* field, size_t i) -> void* { return &(*static_cast<std::vector<V>*>(field))[i]; };
            return f;
        }();
        return t;
    }
};

}  // namespace engine
