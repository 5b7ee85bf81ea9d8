/*
 * Turns a parsed scene or template document into build plans, checking it against the component
 * registry on the way. The two public entry points check the outer shape, then hand each object to
 * CompileNode, which works out its name and path and passes its keys to CompilePatch; that one
 * calls CompileComponent for components and CompileNode again for children, so the plan tree
 * follows the document. Field values end in CompileValue, which picks the accepted JSON form from
 * the field's type. The first problem throws a DataError, so a caller never receives a partial
 * plan. Plans point at registry entries, field types and operations, so the registry must outlive
 * them. Paths, template names and asset names are checked here for form only; SceneBuilder looks
 * them up.
 */
#include "engine/data/PlanCompiler.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/data/DataError.h"

namespace engine {


// Falls back to the raw type name when demangling fails, so the result is always usable in a
// message. With a demangled name, "engine::AssetKind<engine::Texture>" first becomes
// "engine::Texture" and then "Texture".
std::string ReadableTypeName(std::type_index type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it has to be released with free and not
    // delete. On failure the pointer is null and status is not 0.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Asset types are keyed as AssetKind<T> (AssetTypeKey); name the asset type itself.
    constexpr std::string_view kAssetKind = "engine::AssetKind<";
    // The length drops the prefix and the closing '>'. For "engine::AssetKind<engine::Texture>"
    // that is 34 - 18 - 1 = 15 characters starting at 18. The wrapper has to go before the
    // namespace test below, which looks only at the start of the name.
    if (name.rfind(kAssetKind, 0) == 0 && name.back() == '>') name = name.substr(kAssetKind.size(), name.size() - kAssetKind.size() - 1);
    if (name.rfind("engine::", 0) == 0) name.erase(0, 8);
    return name;
}

namespace {

// Where a value sits, composed into text only when there is something to report.
struct Loc {
    // The pointer and the two views own nothing, so the strings behind them must outlive the Loc.
    // That holds for locals used within one call; a place that must last is stored as text through
    // Str().
    const std::string* object = nullptr;  // "file: Object/Path"
    std::string_view component;
    std::string_view field;
    std::string suffix;  // "[1]", ".target"

    // With object "a.json: Level/Door", component "Mover", field "speed" and suffix "[1]" this
    // gives "a.json: Level/Door › Mover.speed[1]". Without a component the field follows the
    // object directly, as in "a.json: Level/Door › scale".
    std::string Str() const {
        std::string s = *object;
        if (!component.empty()) s.append(" › ").append(component);
        if (!field.empty()) s.append(component.empty() ? " › " : ".").append(field);
        return s + suffix;
    }
    // Returns an extended copy, so the caller's Loc still names the outer value and can be used
    // for the next list item.
    Loc With(std::string more) const {
        Loc l = *this;
        l.suffix += more;
        return l;
    }
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw DataError(where + ": " + what); }
[[noreturn]] void Fail(const Loc& loc, const std::string& what) { Fail(loc.Str(), what); }

// Names the kind of the value and, for simple kinds, the value itself, so the author of the
// document can find it. Containers are not dumped, because they could be of any size.
std::string Describe(const JsonValue& j) {
    switch (j.kind()) {
        case JsonValue::Kind::Null: return "null";
        case JsonValue::Kind::Bool: return std::string("a boolean (") + (j.Bool() ? "true" : "false") + ")";
        case JsonValue::Kind::String: {
            std::string s(j.String());
            // Keeps quoted text to 40 bytes: 37 of the string and three dots.
            if (s.size() > 40) s = s.substr(0, 37) + "...";
            return "a string (\"" + s + "\")";
        }
        case JsonValue::Kind::Array:
            return "a list of " + std::to_string(j.size()) + (j.size() == 1 ? " value" : " values");
        case JsonValue::Kind::Object: return "an object";
        default:
            if (j.IsNumber()) return "a number (" + j.Dump() + ")";
            return "something else";
    }
}

std::string Expected(const std::string& expected, const JsonValue& j) { return "expected " + expected + ", got " + Describe(j); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string JoinNames(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? "none" : s;
}

// Counts the single-character insertions, deletions and replacements that turn `a` into `b`,
// ignoring case. One row of the usual table is enough, as a cell needs only its left, upper and
// upper-left neighbours. "Spede" against "Speed" gives 2, because swapped letters count as two
// edits.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    // The row for an empty `a`: reaching the first j characters of `b` takes j insertions.
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // `diag` carries the upper-left cell, which the single row has already overwritten by the
        // time it is needed. It has to be saved from `up` before moving on to the next column.
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// " (did you mean "X"?)" when one candidate is a likely misspelling of `name`.
std::string Suggest(std::string_view name, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    // The starting value is one above the largest accepted distance, as the test below is strict.
    // A 5-letter name allows max(2, 1) = 2 edits and a 12-letter name allows 4. On a tie the
    // earlier candidate stays.
    size_t bestDistance = std::max<size_t>(2, name.size() / 3) + 1;
    for (const auto& c : candidates) {
        const size_t d = EditDistance(name, c);
        if (d < bestDistance) bestDistance = d, best = &c;
    }
    return best ? " (did you mean " + Quoted(*best) + "?)" : "";
}

// `out` may be changed even when this returns false: the value is narrowed first and tested
// afterwards. A double too large for a float, such as 1e39, becomes infinity with IEEE floats and
// is refused.
bool ReadFloat(const JsonValue& j, float& out) {
    if (!j.IsNumber()) return false;
    out = static_cast<float>(j.Double());
    return std::isfinite(out);
}

// [x, y] or [x, y, z] with `minSize` <= size <= `maxSize`; missing z is `z`.
bool ReadVector(const JsonValue& j, size_t minSize, size_t maxSize, float z, Vec3& out) {
    // The size test also protects c below, which has three slots, so `maxSize` must not exceed 3.
    // `out` is written only after all parts have been read.
    if (!j.IsArray() || j.size() < minSize || j.size() > maxSize) return false;
    float c[3] = {0, 0, z};
    for (size_t i = 0; i < j.size(); ++i)
        if (!ReadFloat(j[i], c[i])) return false;
    out = Vec3(c[0], c[1], c[2]);
    return true;
}

// Accepts '#' and 6 or 8 hex digits. Without the last pair alpha keeps its default of 1, so
// "#ff0000" gives (1, 0, 0, 1).
bool ReadHexColor(std::string_view s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    // i is the offset of a pair after the '#', so i / 2 is the channel. For 7 characters it takes
    // the values 0, 2 and 4, and `i + 1 < s.size()` ends the loop at 6.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const std::string pair(s.substr(i + 1, 2));
        char* end = nullptr;
        const long v = std::strtol(pair.c_str(), &end, 16);
        // strtol accepts leading blanks and a sign, so " f" or "+f" would pass on the end pointer
        // alone. The test of the first character shuts those out, and the end pointer shows that
        // both characters were digits.
        if (end != pair.c_str() + 2 || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return false;
        c[i / 2] = static_cast<float>(v) / 255.0f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

const char* const kColorExpected = "a colour [r, g, b] or [r, g, b, a] with parts from 0 to 1, or \"#rrggbb\" / \"#rrggbbaa\"";
const char* const kQuatExpected = "a rotation: an angle in degrees about z, or [x, y, z] Euler degrees";

// A plain number is tried first and taken as an angle about z; otherwise exactly three numbers are
// needed. The last Fail does not return, so no value is missing at the end.
Quat ReadRotation(const JsonValue& j, const Loc& loc) {
    float z = 0;
    if (ReadFloat(j, z)) return RotationZ(z);
    Vec3 e;
    if (ReadVector(j, 3, 3, 0, e)) return Euler(e);
    Fail(loc, Expected(kQuatExpected, j));
}

// `what` goes into both messages, so it has to read well after "expected", as "a name" does. The
// type is tested first because String() is then called on the value.
void CheckName(const JsonValue& j, const Loc& loc, const char* what) {
    if (!j.IsString()) Fail(loc, Expected(what, j));
    if (j.String().empty()) Fail(loc, std::string("expected ") + what + ", got an empty string");
}

// Checks one JSON value against a field type and stores it in the member of PlanValue that this
// kind uses, leaving the others at their defaults. SceneBuilder::Assign reads the same member by
// the same kind, so a new kind has to be handled in both switches. Lists recurse with their
// element type.
PlanValue CompileValue(const ComponentRegistry& registry, const FieldType& type, const JsonValue& j, const Loc& loc) {
    PlanValue v;
    // A pointer into the schema, not a copy: the builder later takes the kind, the setters and the
    // list functions from it.
    v.type = &type;
    // This always throws, since the Fail it calls never returns. The cases below rely on that and
    // read the value straight after a failed test.
    auto fail = [&](const std::string& expected) { Fail(loc, Expected(expected, j)); };
    switch (type.kind) {
        case FieldKind::Bool:
            if (!j.IsBool()) fail("true or false");
            v.b = j.Bool();
            break;
        case FieldKind::Int: {
            double d = 0;
            if (j.IsUnsigned()) {
                // Unsigned numbers are compared as integers, before any conversion to double, and
                // get a message of their own. Other numbers, negative ones included, go through
                // Double() and the range test further down.
                if (j.Unsigned() > static_cast<uint64_t>(INT_MAX)) Fail(loc, "the number " + j.Dump() + " is too large for a whole-number field");
                d = static_cast<double>(j.Unsigned());
            } else if (j.IsNumber()) {
                d = j.Double();
            } else {
                fail("a whole number");
            }
            // 3.0 passes as 3 and 2.5 is refused. A NaN would fail here too, as it is unequal to
            // itself.
            if (d != std::floor(d)) fail("a whole number");
            // This has to come before the cast, because converting a double outside the range of
            // int is undefined behaviour. With a 32-bit int both limits are exact as doubles.
            if (d < INT_MIN || d > INT_MAX) Fail(loc, "the number " + j.Dump() + " is out of range for a whole-number field");
            v.i = static_cast<int>(d);
            break;
        }
        case FieldKind::Float:
            if (!ReadFloat(j, v.f)) fail("a number");
            break;
        case FieldKind::String:
            if (!j.IsString()) fail("a string");
            v.text = std::string(j.String());
            break;
        case FieldKind::Vec2:
            if (!ReadVector(j, 2, 2, 0, v.v)) fail("[x, y]");
            break;
        case FieldKind::Vec3:
            if (!ReadVector(j, 2, 3, 0, v.v)) fail("[x, y] or [x, y, z]");
            break;
        // The same two forms as ReadRotation, which serves the object's own "rotation" key; a
        // change to one should be made to the other.
        case FieldKind::Quat: {
            float z = 0;
            if (ReadFloat(j, z))
                v.q = RotationZ(z);
            else if (Vec3 e; ReadVector(j, 3, 3, 0, e))
                v.q = Euler(e);
            else
                fail(kQuatExpected);
            break;
        }
        case FieldKind::Color: {
            if (j.IsString()) {
                if (!ReadHexColor(j.String(), v.color)) fail(kColorExpected);
                break;
            }
            // Ruling out other lengths first keeps the loop within the four slots of c. With three
            // parts alpha stays 1.
            if (!j.IsArray() || j.size() < 3 || j.size() > 4) fail(kColorExpected);
            float c[4] = {0, 0, 0, 1};
            for (size_t i = 0; i < j.size(); ++i) {
                if (!ReadFloat(j[i], c[i])) fail(kColorExpected);
                // Values outside 0 to 1 are refused rather than clamped, so [255, 0, 0] gives a
                // message pointing at the hex form instead of quietly becoming red.
                if (c[i] < 0 || c[i] > 1)
                    Fail(loc, "colour parts go from 0 to 1, got " + j[i].Dump() + " (for 0-255 values use \"#rrggbb\")");
            }
            v.color = Color(c[0], c[1], c[2], c[3]);
            break;
        }
        case FieldKind::Enum: {
            // Copied into a plain vector because Suggest and JoinNames take one.
            std::vector<std::string> names(type.enumNames.begin(), type.enumNames.end());
            if (!j.IsString()) fail("one of " + JoinNames(names));
            const std::string_view s = j.String();
            auto it = std::find(names.begin(), names.end(), s);
            if (it == names.end())
                Fail(loc, "no value named " + Quoted(s) + Suggest(s, names) + "; expected one of " + JoinNames(names));
            // What is stored is the position in enumNames, not the enumerator's own value; the
            // builder passes it to the type's enumSet. The match is case-sensitive, though the
            // suggestion ignores case.
            v.i = static_cast<int>(it - names.begin());
            break;
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            if (j.IsNull()) {
                v.isNull = true;
            } else {
                if (!j.IsString() || j.String().empty())
                    fail(type.kind == FieldKind::ObjectRef ? "an object path (\"Parent/Child\") or null"
                                                           : "a path (\"Parent/Child\") to an object with a " +
                                                                 ReadableTypeName(type.refType) + " component, or null");
                v.text = std::string(j.String());
            }
            // The place is stored as text because the path is looked up after the objects are
            // built, when the Loc is long gone. The message then still names the field.
            v.where = loc.Str();
            break;
        case FieldKind::Template:
        case FieldKind::Asset:
            if (j.IsNull()) {
                v.isNull = true;
            } else {
                if (!j.IsString() || j.String().empty())
                    fail(type.kind == FieldKind::Template ? "a template name or null" : "an asset name or null");
                v.text = std::string(j.String());
            }
            // Kept for the builder, which looks the name up and reports from here if it finds
            // nothing.
            v.where = loc.Str();
            break;
        // Checks the whole binding except its target: the component type and the operation are
        // resolved to registry data here, while the target path has to wait until the objects
        // exist. All three keys are required, in any order, and others are refused.
        case FieldKind::Binding: {
            v.where = loc.Str();
            if (j.IsNull()) {
                v.isNull = true;
                break;
            }
            if (!j.IsObject()) fail("a binding { \"target\": path, \"component\": type, \"operation\": name } or null");
            const JsonValue* target = nullptr;
            const JsonValue* component = nullptr;
            const JsonValue* operation = nullptr;
            for (const auto& [key, value] : j.members()) {
                if (key == "target") target = &value;
                else if (key == "component") component = &value;
                else if (key == "operation") operation = &value;
                else Fail(loc, "unknown key " + Quoted(key) + " in a binding (it takes target, component, operation)");
            }
            // When several keys are missing the first in the order target, component, operation is
            // named.
            if (!target || !component || !operation)
                Fail(loc, std::string("a binding needs ") + (!target ? "\"target\"" : !component ? "\"component\"" : "\"operation\"") +
                                " (it takes target, component, operation)");
            if (!target->IsString() || target->String().empty())
                Fail(loc.With(".target"), Expected("an object path (\"Canvas/UiActions\")", *target));
            if (!component->IsString()) Fail(loc.With(".component"), Expected("a component type name", *component));
            if (!operation->IsString()) Fail(loc.With(".operation"), Expected("an operation name", *operation));
            const std::string typeName(component->String());
            v.bindEntry = registry.Find(typeName);
            if (!v.bindEntry)
                Fail(loc.With(".component"), "unknown component type " + Quoted(typeName) + Suggest(typeName, registry.Names()));
            const std::string_view opName = operation->String();
            // The operation is looked up in the schema of the type just found, which is why the
            // component is resolved first. The suggestion therefore lists that type's operations
            // only.
            v.bindOp = v.bindEntry->schema->FindOperation(opName);
            if (!v.bindOp) {
                std::vector<std::string> ops;
                for (const auto& o : v.bindEntry->schema->operations()) ops.push_back(o.name);
                Fail(loc.With(".operation"), typeName + " has no operation " + Quoted(opName) + Suggest(opName, ops) +
                                               " (operations: " + JoinNames(ops) + ")");
            }
            v.text = std::string(target->String());
            break;
        }
        case FieldKind::List:
            // An empty list is valid and gives no items. The index goes into the place of each
            // item, so the second entry of `targets` is reported as "targets[1]", and nested lists
            // add one index per level.
            if (!j.IsArray()) fail("a list [ ... ]");
            v.items.reserve(j.size());
            for (size_t i = 0; i < j.size(); ++i)
                v.items.push_back(CompileValue(registry, *type.element, j[i], loc.With("[" + std::to_string(i) + "]")));
            break;
    }
    return v;
}

}  // namespace

// The registry is kept by reference and must outlive the compiler as well as its plans.
PlanCompiler::PlanCompiler(const ComponentRegistry& registry, std::string file) : registry_(registry), file_(std::move(file)) {}

// Gives one plan per entry of "objects", in document order; an empty list is a valid scene without
// roots. Unknown top-level keys are refused, so a misspelt "objects" is reported and not read as
// an empty scene.
std::vector<NodePlan> PlanCompiler::CompileScene(const JsonValue& doc) const {
    if (!doc.IsObject()) Fail(file_, Expected("a scene { \"objects\": [ ... ] }", doc));
    const JsonValue* objects = nullptr;
    for (const auto& [key, value] : doc.members()) {
        if (key == "objects")
            objects = &value;
        else
            Fail(file_, "unknown key " + Quoted(key) + " (a scene document holds only \"objects\")");
    }
    if (!objects) Fail(file_, "a scene document needs \"objects\": [ ... ]");
    if (!objects->IsArray()) Fail(file_ + ": objects", Expected("a list of objects", *objects));
    std::vector<NodePlan> roots;
    roots.reserve(objects->size());
    for (size_t i = 0; i < objects->size(); ++i) {
        const JsonValue& o = (*objects)[i];
        if (!o.IsObject()) Fail(file_ + ": objects[" + std::to_string(i) + "]", Expected("an object { \"name\": ... }", o));
        // The empty parent path makes the root's own name the start of its path. A root with
        // neither a name nor a template is called "Object".
        roots.push_back(CompileNode(o, "", "Object", Role::SceneObject));
    }
    return roots;
}

NodePlan PlanCompiler::CompileTemplate(const JsonValue& doc, const std::string& templateName) const {
    if (!doc.IsObject()) Fail(file_, Expected("one object tree { \"name\": ..., \"components\": [ ... ] }", doc));
    // CompilePatch would refuse this key as unknown anyway; testing it first gives a message that
    // explains the mix-up with a scene document.
    if (doc.Find("objects"))
        Fail(file_, "a template holds one object tree (its root object), not a list of \"objects\"");
    return CompileNode(doc, "", templateName, Role::TemplateRoot);
}

// Compiles one object with everything below it. A string "name" wins, then the name of the
// template it copies, then the fallback. A template's root skips the middle step, so a template
// "Boss" whose root copies "Enemy" is still called "Boss".
NodePlan PlanCompiler::CompileNode(const JsonValue& j, const std::string& parentPath, const std::string& fallbackName, Role role) const {
    NodePlan node;
    const JsonValue* t = j.Find("template");
    // The type is tested silently here, as there is no path to report yet. A bad value leaves
    // templateName empty until CheckName below rejects it.
    if (t && t->IsString()) node.templateName = std::string(t->String());
    std::string name = fallbackName;
    if (const JsonValue* n = j.Find("name"); n && n->IsString())
        name = std::string(n->String());
    else if (!node.templateName.empty() && role != Role::TemplateRoot)
        name = node.templateName;
    // Parent "Level" and name "Door" give "Level/Door". The path serves messages and children; a
    // name that is not a string or holds a '/' is rejected later in CompilePatch, with this path
    // in the message.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    node.name = name;
    node.where = file_ + ": " + path;
    if (t) CheckName(*t, Loc{&node.where, "", "template", ""}, "a template name");
    // On a template instance these keys become changes to the copy; on a plain object they
    // describe the object itself. The builder tells the two apart by templateName.
    CompilePatch(j, path, node.where, false, node.patch);

    if (const JsonValue* ov = j.Find("overrides")) {
        const Loc loc{&node.where, "", "overrides", ""};
        // Overrides address objects that come from a template, so without one there is nothing for
        // them to reach.
        if (node.templateName.empty())
            Fail(loc, "\"overrides\" change objects inside a template copy; this object is not a template instance");
        if (!ov->IsObject()) Fail(loc, Expected("an object { \"Child/Path\": { ... } }", *ov));
        for (const auto& [childPath, patch] : ov->members()) {
            OverridePlan o;
            // Whether such an object exists cannot be told from this document alone; the builder
            // searches the finished copy for it.
            o.path = childPath;
            o.where = loc.Str() + "[" + Quoted(childPath) + "]";
            if (childPath.empty()) Fail(o.where, "expected a path below the instance (\"Child/Grandchild\", or \".\" for its root)");
            if (!patch.IsObject()) Fail(o.where, Expected("an object { \"active\": ..., \"components\": [ ... ] }", patch));
            // For an instance at "Level/Door" the key "Hinge" gives "Level/Door/Hinge", and "."
            // gives "Level/Door". Children added by the override get their paths from it.
            const std::string targetPath = childPath == "." ? path : path + "/" + std::string(childPath);
            // Passing true refuses "template" and "overrides" inside an override, since it changes
            // an existing object and cannot turn it into a copy of something else.
            CompilePatch(patch, targetPath, file_ + ": " + targetPath, true, o.patch);
            node.overrides.push_back(std::move(o));
        }
    }
    return node;
}

// Fills in only what the document mentions. A key that is absent leaves its member of the patch
// unset, and the builder then leaves that property alone, which is what lets the same structure
// describe a new object and a change to an existing one. `path` is used for the children's paths,
// `where` for messages. The caller must have made sure that `j` is an object.
void PlanCompiler::CompilePatch(const JsonValue& j, const std::string& path, const std::string& where, bool isOverride,
                                ObjectPatch& out) const {
    for (const auto& [key, value] : j.members()) {
        const Loc loc{&where, "", key, ""};
        if (key == "name") {
            CheckName(value, loc, "a name");
            const std::string_view s = value.String();
            if (s.find('/') != std::string::npos) Fail(loc, "a name cannot contain '/' (paths use it between names)");
            out.name = std::string(s);
        } else if (key == "tag") {
            if (!value.IsString()) Fail(loc, Expected("a tag name", value));
            out.tag = std::string(value.String());
        } else if (key == "active") {
            if (!value.IsBool()) Fail(loc, Expected("true or false", value));
            out.active = value.Bool();
        } else if (key == "position") {
            Vec3 p;
            if (!ReadVector(value, 2, 3, 0, p)) Fail(loc, Expected("a position [x, y] or [x, y, z]", value));
            out.position = p;
        } else if (key == "rotation") {
            out.rotation = ReadRotation(value, loc);
        } else if (key == "scale") {
            Vec3 s;
            float uniform = 0;
            // A single number scales all axes. For a list of two the missing z is 1 and not 0 as
            // in a position, so [2, 3] becomes (2, 3, 1) and depth is not flattened.
            if (ReadFloat(value, uniform))
                s = Vec3(uniform);
            else if (!ReadVector(value, 2, 3, 1, s))
                Fail(loc, Expected("a scale: a number, [x, y] or [x, y, z]", value));
            out.scale = s;
        } else if (key == "components") {
            if (!value.IsArray()) Fail(loc, Expected("a list of components [ { \"type\": ... } ]", value));
            out.components.reserve(value.size());
            // The order of the list matters later: in a change, the second entry of a type stands
            // for the second component of that type.
            for (size_t i = 0; i < value.size(); ++i) out.components.push_back(CompileComponent(value[i], where, i));
        } else if (key == "children") {
            if (!value.IsArray()) Fail(loc, Expected("a list of objects", value));
            out.children.reserve(value.size());
            for (size_t i = 0; i < value.size(); ++i) {
                const JsonValue& c = value[i];
                if (!c.IsObject()) Fail(loc.With("[" + std::to_string(i) + "]"), Expected("an object { \"name\": ... }", c));
                out.children.push_back(CompileNode(c, path, "Object", Role::Child));
            }
        } else if (!isOverride && (key == "template" || key == "overrides")) {
            // read by CompileNode
        } else {
            // Built once, when the first unknown key turns up. They only feed the message, so a
            // key added to the chain above must be added here as well.
            static const std::vector<std::string> objectKeys = {"name", "tag", "active", "position", "rotation", "scale",
                                                                "components", "children", "template", "overrides"};
            static const std::vector<std::string> overrideKeys = {"name", "tag", "active", "position", "rotation", "scale",
                                                                  "components", "children"};
            const auto& keys = isOverride ? overrideKeys : objectKeys;
            Fail(where, "unknown key " + Quoted(key) + Suggest(key, keys) + " (" + (isOverride ? "an override" : "an object") +
                            " takes: " + JoinNames(keys) + ")");
        }
    }
}

// Resolves the component type first, since the remaining keys can be judged only against that
// type's schema. `index` is used just for messages, until the type name can take its place.
ComponentPlan PlanCompiler::CompileComponent(const JsonValue& j, const std::string& objectWhere, size_t index) const {
    const std::string slot = "components[" + std::to_string(index) + "]";
    // The slot stands in the field position, giving "a.json: Level/Door › components[2]" while no
    // type name is known.
    const Loc slotLoc{&objectWhere, "", slot, ""};
    if (!j.IsObject()) Fail(slotLoc, Expected("a component { \"type\": \"Name\", ... }", j));
    const JsonValue* t = j.Find("type");
    if (!t) Fail(slotLoc, "a component needs \"type\": the registered name of its component type");
    if (!t->IsString()) Fail(slotLoc.With(".type"), Expected("a component type name", *t));
    const std::string_view typeName = t->String();
    ComponentPlan plan;
    plan.entry = registry_.Find(typeName);
    if (!plan.entry) Fail(slotLoc, "unknown component type " + Quoted(typeName) + Suggest(typeName, registry_.Names()));
    const TypeSchema& schema = *plan.entry->schema;
    // This cannot wrap around: "type" was found above, so the object has at least one member. An
    // "enabled" key merely leaves one slot unused.
    plan.fields.reserve(j.size() - 1);
    for (const auto& [key, value] : j.members()) {
        if (key == "type") continue;
        // Belongs to the component itself and is taken before the schema is asked, so a schema
        // field called "enabled" could not be set from a document. Without the key the plan leaves
        // the state unset.
        if (key == "enabled") {
            if (!value.IsBool()) Fail(Loc{&objectWhere, typeName, "enabled", ""}, Expected("true or false", value));
            plan.enabled = value.Bool();
            continue;
        }
        const FieldInfo* field = schema.FindField(key);
        if (!field) {
            std::vector<std::string> names;
            for (const auto& f : schema.fields()) names.push_back(f.name);
            Fail(Loc{&objectWhere, typeName, "", ""},
                 "unknown field " + Quoted(key) + Suggest(key, names) + " (fields of " + std::string(typeName) + ": " + JoinNames(names) + ")");
        }
        // The plan stores the schema's FieldInfo by pointer; the builder uses it to find the
        // field's address in the component.
        plan.fields.push_back({field, CompileValue(registry_, *field->type, value, Loc{&objectWhere, typeName, key, ""})});
    }
    return plan;
}

}  // namespace engine
