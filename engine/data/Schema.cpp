/*
 * Holds the shared descriptions of the plain field types, the lookup by name and the calls behind
 * bindings. Each description is built on first use and keeps one address, so FieldInfo and list
 * types can hold bare pointers to it. A binding set by Bind is fired by Invoke, which reaches the
 * stored member function through CallOperation.
 */
#include "engine/data/Schema.h"

namespace engine {

namespace {

FieldType Plain(FieldKind kind, const char* typeName) {
    FieldType f;
    f.kind = kind;
    f.typeName = typeName;
    return f;
}

// `op` must point at an OperationInfo; Bind guarantees that by storing both together.
void CallOperation(Component& c, const void* op) { static_cast<const OperationInfo*>(op)->Call(c); }

}  // namespace

const FieldType& BoolFieldType() { static const FieldType t = Plain(FieldKind::Bool, "bool"); return t; }
const FieldType& IntFieldType() { static const FieldType t = Plain(FieldKind::Int, "int"); return t; }
const FieldType& FloatFieldType() { static const FieldType t = Plain(FieldKind::Float, "float"); return t; }
const FieldType& StringFieldType() { static const FieldType t = Plain(FieldKind::String, "string"); return t; }
const FieldType& Vec2FieldType() { static const FieldType t = Plain(FieldKind::Vec2, "Vec2"); return t; }
const FieldType& Vec3FieldType() { static const FieldType t = Plain(FieldKind::Vec3, "Vec3"); return t; }
const FieldType& QuatFieldType() { static const FieldType t = Plain(FieldKind::Quat, "Quat"); return t; }
const FieldType& ColorFieldType() { static const FieldType t = Plain(FieldKind::Color, "Color"); return t; }
const FieldType& TemplateFieldType() { static const FieldType t = Plain(FieldKind::Template, "template"); return t; }
const FieldType& BindingFieldType() { static const FieldType t = Plain(FieldKind::Binding, "binding"); return t; }

// Linear scan, so the first of two equal names wins. The result points into fields_, and
// describing another field later can move it.
const FieldInfo* TypeSchema::FindField(std::string_view name) const {
    for (const FieldInfo& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const OperationInfo* TypeSchema::FindOperation(std::string_view name) const {
    for (const OperationInfo& op : operations_)
        if (op.name == name) return &op;
    return nullptr;
}

// Keeps addresses only: `s` and `o` must outlive the binding.
void Binding::Bind(Component& c, const TypeSchema& s, const OperationInfo& o, std::string desc) {
    target = &c;
    call = &CallOperation;
    op = &o;
    schema = &s;
    operation = &o;
    description = std::move(desc);
}

bool Binding::Invoke() const {
    Component* c = target.Get();
    if (!c || !call) return false;
    call(*c, op);
    return true;
}

}  // namespace engine
