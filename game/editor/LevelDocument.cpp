/*
 * Holds a level as its JSON scene and changes it through undoable commands. Parse checks the text
 * on the way in, the queries read the result by object index, and Text writes it out. A command
 * checks its arguments, then gives its change to Edit, which stores the whole previous document
 * for Undo. Object indices are places in the `objects` list, so a delete, an undo or a redo can
 * make an index held by a caller point elsewhere.
 */
#include "game/editor/LevelDocument.h"

#include <cmath>

#include "engine/data/DataError.h"
#include "engine/data/DataLoader.h"
#include "engine/data/DocumentWriter.h"
#include "engine/data/Schema.h"

namespace game {

namespace {

using Json = nlohmann::json;

Json Point(engine::Vec2 p) { return Json::array({p.x, p.y}); }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Both bounds are inclusive: with 2 and 3, [1, 2] and [1, 2, 3] pass, while [1] and [1, "a"] fail.
bool IsNumberList(const Json& v, size_t lo, size_t hi) {
    if (!v.is_array() || v.size() < lo || v.size() > hi) return false;
    for (const Json& e : v)
        if (!e.is_number()) return false;
    return true;
}

// What is wrong with `value` for a field of `type`, or "" when it has the right shape.
std::string ShapeProblem(const engine::FieldType& type, const Json& value) {
    using engine::FieldKind;
    switch (type.kind) {
        case FieldKind::Bool: return value.is_boolean() ? "" : "expected true or false";
        // The stored number type counts, not the value: 20 passes and 20.0 does not.
        case FieldKind::Int: return value.is_number_integer() ? "" : "expected a whole number";
        case FieldKind::Float: return value.is_number() ? "" : "expected a number";
        case FieldKind::String: return value.is_string() ? "" : "expected a string";
        case FieldKind::Vec2: return IsNumberList(value, 2, 2) ? "" : "expected [x, y]";
        case FieldKind::Vec3: return IsNumberList(value, 2, 3) ? "" : "expected [x, y] or [x, y, z]";
        case FieldKind::Quat: return value.is_number() || IsNumberList(value, 3, 3) ? "" : "expected degrees or [x, y, z]";
        case FieldKind::Color: return value.is_string() || IsNumberList(value, 3, 4) ? "" : "expected [r, g, b, a] or \"#rrggbb\"";
        case FieldKind::Enum:
            // A value that is not a string, or matches no name, falls through to the message that
            // lists the allowed names.
            if (value.is_string())
                for (const char* name : type.enumNames)
                    if (value.get_ref<const std::string&>() == name) return "";
            return [&] {
                std::string names;
                for (const char* name : type.enumNames) names += (names.empty() ? "" : ", ") + std::string(name);
                return "expected one of " + names;
            }();
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: return value.is_string() ? "" : "expected a path such as \"Canvas/PauseMenu\"";
        case FieldKind::Template: return value.is_string() ? "" : "expected a template name";
        case FieldKind::Asset: return value.is_string() ? "" : "expected an asset name";
        case FieldKind::Binding: return value.is_object() ? "" : "expected { \"target\", \"component\", \"operation\" }";
        case FieldKind::List: {
            if (!value.is_array()) return "expected a list";
            // Each element is checked by the same function and the first problem wins, with its
            // index in front: [1, "a"] as a list of floats gives "[1]: expected a number".
            for (size_t i = 0; i < value.size(); ++i)
                if (std::string p = ShapeProblem(*type.element, value[i]); !p.empty())
                    return "[" + std::to_string(i) + "]: " + p;
            return "";
        }
    }
    // A kind without a case above is accepted as it is.
    return "";
}

// The smallest level that can be ridden from start to finish. The track runs from x -15 to 60, so
// the death zone sits at its midpoint, 22.5, and its width of 100 reaches past both ends.
// `endTransform` refers to the finish line by name, so those two must be renamed together.
constexpr const char* kNewLevel = R"({"format": 1, "objects": [
 {"template": "Chapter1Camera"},
 {"name": "LevelManager", "components": [{"type": "LevelManager", "goldTime": 20, "silverTime": 28}]},
 {"template": "LevelSpawner"},
 {"template": "NotificationBubble", "name": "NotificationBubble", "position": [0, 4.4]},
 {"template": "LevelUi", "name": "LevelUi", "overrides": {"GameCanvas/Progress": {"components": [{"type": "LevelProgressPercentage", "endTransform": "FinishLine"}]}}},
 {"name": "Track1", "components": [{"type": "Track", "style": "Meadow", "points": [[-15, 0], [60, 0]]}]},
 {"template": "DeathZone", "name": "DeathBounds", "position": [22.5, -16], "components": [{"type": "BoxCollider2D", "size": [100, 4]}]},
 {"template": "Checkpoint", "name": "Checkpoint1", "position": [25, 0]},
 {"template": "FinishLine", "name": "FinishLine", "position": [50, 0]}
]})";

}  // namespace

// The built-in text takes the same path as a loaded one, so it has to pass the same checks.
LevelDocument LevelDocument::New() { return Parse(kNewLevel, "a new level"); }

LevelDocument LevelDocument::Parse(std::string_view text, const std::string& source) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        const size_t at = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        size_t line = 1, lineStart = 0;
        for (size_t i = 0; i < at; ++i)
            if (text[i] == '\n') ++line, lineStart = i + 1;
        throw engine::DataError(source + ":" + std::to_string(line) + ":" + std::to_string(at - lineStart + 1) +
                                ": invalid JSON");
    }
    if (!doc.is_object() || !doc.contains("objects"))
        throw engine::DataError(source + ": expected a scene { \"format\": 1, \"objects\": [ ... ] }");
    // Unknown top-level keys are refused, so a misspelt key is reported rather than ignored.
    for (const auto& [key, value] : doc.items())
        if (key != "objects" && key != "format")
            throw engine::DataError(source + ": unknown key " + Quoted(key) + " (a scene holds \"format\" and \"objects\")");
    // A scene without a format counts as one of the current format.
    const Json& format = doc.contains("format") ? doc["format"] : Json(engine::kDataFormat);
    if (!format.is_number_integer() || format.get<int64_t>() < 1 || format.get<int64_t>() > engine::kDataFormat)
        throw engine::DataError(source + ": format: expected a format from 1 to " + std::to_string(engine::kDataFormat) +
                                ", got " + format.dump());
    if (!doc["objects"].is_array()) throw engine::DataError(source + ": objects: expected a list of objects");
    // Only the shapes that the queries below index into are checked here, such as a position with
    // at least two numbers; other keys of an object are kept as they came.
    for (size_t i = 0; i < doc["objects"].size(); ++i) {
        const Json& o = doc["objects"][i];
        const std::string where = source + ": objects[" + std::to_string(i) + "]";
        if (!o.is_object()) throw engine::DataError(where + ": expected an object { \"name\": ... }");
        if (o.contains("components") && !o["components"].is_array())
            throw engine::DataError(where + ".components: expected a list of components");
        if (o.contains("position") && !IsNumberList(o["position"], 2, 3))
            throw engine::DataError(where + ".position: expected [x, y] or [x, y, z]");
    }
    // An older accepted format number is replaced, so the text written later carries the current
    // one.
    doc["format"] = engine::kDataFormat;
    return LevelDocument(std::move(doc));
}

std::string LevelDocument::Text() const { return engine::WriteDocument(doc_); }

// Works on a copy, so neither the document nor its history changes. An object counts as a spawner
// by its template or by a PogoSpawner component, and every match is moved.
std::string LevelDocument::TextStartingAt(engine::Vec2 from) const {
    Json doc = doc_;
    for (Json& o : doc["objects"]) {
        const bool spawner = o.value("template", "") == "LevelSpawner";
        bool holds = false;
        if (o.contains("components"))
            for (const Json& c : o["components"]) holds |= c.value("type", "") == "PogoSpawner";
        if (spawner || holds) o["position"] = Point(from);
    }
    return engine::WriteDocument(doc);
}

// The shared bounds check: NameOf, IsTrack and PositionOf go through it, so a bad index ends in an
// EditError instead of reading past the list.
const Json& LevelDocument::object(size_t i) const {
    if (i >= objectCount())
        throw EditError("no object " + std::to_string(i) + " (the level has " + std::to_string(objectCount()) + ")");
    return objects()[i];
}

// The name falls back to the template and then to "Object", so an unnamed object made from
// FinishLine is found as "FinishLine".
std::string LevelDocument::NameOf(size_t i) const {
    const Json& o = object(i);
    if (o.contains("name") && o["name"].is_string()) return o["name"];
    if (o.contains("template") && o["template"].is_string()) return o["template"];
    return "Object";
}

// With duplicate names, the first object in list order wins.
std::optional<size_t> LevelDocument::Find(std::string_view name) const {
    for (size_t i = 0; i < objectCount(); ++i)
        if (NameOf(i) == name) return i;
    return std::nullopt;
}

bool LevelDocument::IsTrack(size_t i) const {
    const Json& o = object(i);
    if (!o.contains("components")) return false;
    for (const Json& c : o["components"])
        if (c.is_object() && c.value("type", "") == "Track") return true;
    return false;
}

// An object that is not a track gives an empty list rather than an error, and the point commands
// rely on this when they check their index. Only the first Track component is read.
std::vector<engine::Vec2> LevelDocument::TrackPoints(size_t i) const {
    std::vector<engine::Vec2> out;
    if (!IsTrack(i)) return out;
    for (const Json& c : object(i)["components"])
        if (c.value("type", "") == "Track" && c.contains("points") && c["points"].is_array()) {
            for (const Json& p : c["points"])
                if (IsNumberList(p, 2, 2)) out.emplace_back(p[0].get<float>(), p[1].get<float>());
            break;
        }
    return out;
}

// A missing position means the origin, and a third coordinate is left out of the result.
engine::Vec2 LevelDocument::PositionOf(size_t i) const {
    const Json& o = object(i);
    if (!o.contains("position")) return {0, 0};
    return {o["position"][0].get<float>(), o["position"][1].get<float>()};
}

namespace {
// Takes the first LevelManager that holds the field as a number; 0 means that none does.
float ManagerField(const Json& doc, const char* field) {
    for (const Json& o : doc["objects"])
        if (o.contains("components"))
            for (const Json& c : o["components"])
                if (c.value("type", "") == "LevelManager" && c.contains(field) && c[field].is_number()) return c[field];
    return 0;
}
}  // namespace

float LevelDocument::goldTime() const { return ManagerField(doc_, "goldTime"); }
float LevelDocument::silverTime() const { return ManagerField(doc_, "silverTime"); }

// Every command changes a copy; only a change that went through becomes the document and an undo step.
template <class F> void LevelDocument::Edit(F&& change) {
    // If `change` throws, only this copy is lost: the document, both histories and the revision
    // stay as they were.
    Json next = doc_;
    change(next);
    // The revision travels with its document, so undoing brings back the old number too.
    undo_.push_back({std::move(doc_), revision_});
    // The undone states followed from a document that this edit has now left behind.
    redo_.clear();
    doc_ = std::move(next);
    // The counter only grows, so a number is not used for two different states: after an edit from
    // 4 to 5 and an undo back to 4, the next edit gets 6.
    revision_ = nextRevision_++;
}

// Checks the track against the current document but returns a reference into `doc`, the copy being
// edited. This works because the callers look the track up before they change the copy's object
// list. Missing or malformed points become an empty list, so callers can treat `points` as an
// array.
Json& LevelDocument::TrackComponent(Json& doc, size_t track) const {
    if (!IsTrack(track)) throw EditError(NameOf(track) + " is not a track");
    for (Json& c : doc["objects"][track]["components"])
        if (c.value("type", "") == "Track") {
            if (!c.contains("points") || !c["points"].is_array()) c["points"] = Json::array();
            return c;
        }
    throw EditError(NameOf(track) + " is not a track");
}

// Counts up from 1 and takes the first gap: with Track1 and Track3 present, the result is Track2.
std::string LevelDocument::FreeName(const std::string& base) const {
    for (int n = 1;; ++n) {
        const std::string name = base + std::to_string(n);
        if (!Find(name)) return name;
    }
}

// The arguments are checked before Edit, so a refused track leaves no undo step.
size_t LevelDocument::AddTrack(const std::string& style, const std::vector<engine::Vec2>& points) {
    if (points.size() < 2) throw EditError("a track needs at least 2 points");
    if (style.empty()) throw EditError("a track needs a style");
    Json line = Json::array();
    for (engine::Vec2 p : points) line.push_back(Point(p));
    const std::string name = FreeName("Track");
    Edit([&](Json& d) {
        d["objects"].push_back({{"name", name}, {"components", Json::array({{{"type", "Track"}, {"style", style}, {"points", line}}})}});
    });
    // New objects go to the end of the list, so existing indices stay valid and the last one is
    // the new track.
    return objectCount() - 1;
}

void LevelDocument::MovePoint(size_t track, size_t point, engine::Vec2 to) {
    const size_t n = TrackPoints(track).size();
    // An object that is not a track has 0 points, so it is refused here as well.
    if (point >= n) throw EditError(NameOf(track) + " has no point " + std::to_string(point));
    Edit([&](Json& d) { TrackComponent(d, track)["points"][point] = Point(to); });
}

void LevelDocument::InsertPoint(size_t track, size_t before, engine::Vec2 at) {
    const size_t n = TrackPoints(track).size();
    // `before` may equal the count, which appends: with 3 points, 3 adds a fourth and 4 is
    // refused. For an object that is not a track, 0 passes this test and TrackComponent throws
    // instead.
    if (before > n) throw EditError(NameOf(track) + " has no point " + std::to_string(before));
    Edit([&](Json& d) {
        Json& points = TrackComponent(d, track)["points"];
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(before), Point(at));
    });
}

void LevelDocument::DeletePoint(size_t track, size_t point) {
    const size_t n = TrackPoints(track).size();
    if (point >= n) throw EditError(NameOf(track) + " has no point " + std::to_string(point));
    // Keeps the same minimum that AddTrack asks for.
    if (n <= 2) throw EditError(NameOf(track) + " keeps at least 2 points (delete the track instead)");
    Edit([&](Json& d) { TrackComponent(d, track)["points"].erase(point); });
}

void LevelDocument::SetTrackStyle(size_t track, const std::string& style) {
    if (style.empty()) throw EditError("a track needs a style");
    Edit([&](Json& d) { TrackComponent(d, track)["style"] = style; });
}

size_t LevelDocument::Place(const std::string& templateName, engine::Vec2 at) {
    if (templateName.empty()) throw EditError("no template to place");
    // The number is added even to the first one placed, so the first Checkpoint in an empty level
    // is Checkpoint1.
    const std::string name = FreeName(templateName);
    Edit([&](Json& d) { d["objects"].push_back({{"template", templateName}, {"name", name}, {"position", Point(at)}}); });
    return objectCount() - 1;
}

// The index is checked before the edit because writing to a JSON array past its end would fill it
// up with null entries.
void LevelDocument::Move(size_t object, engine::Vec2 to) {
    (void)this->object(object);
    Edit([&](Json& d) { d["objects"][object]["position"] = Point(to); });
}

void LevelDocument::Rotate(size_t object, float degrees) {
    (void)this->object(object);
    // JSON has no way to write an infinite or undefined number.
    if (!std::isfinite(degrees)) throw EditError("a rotation is a number of degrees");
    Edit([&](Json& d) {
        Json& o = d["objects"][object];
        // Whole turns are stored as no rotation at all: 0, 360 and -720 remove the key, while 450
        // is kept as 450.
        if (std::fmod(degrees, 360.0f) == 0) o.erase("rotation");
        else o["rotation"] = degrees;
    });
}

void LevelDocument::Delete(size_t object) {
    (void)this->object(object);
    // The objects after this one move down by one index.
    Edit([&](Json& d) { d["objects"].erase(object); });
}

void LevelDocument::Rename(size_t object, const std::string& name) {
    (void)this->object(object);
    // A slash separates the steps of an object path such as "Canvas/PauseMenu", so a name
    // containing one could not be referred to.
    if (name.empty() || name.find('/') != std::string::npos) throw EditError("a name is a string without \"/\"");
    // Giving an object the name it already has is allowed.
    if (auto other = Find(name); other && *other != object) throw EditError("another object is named " + Quoted(name));
    Edit([&](Json& d) { d["objects"][object]["name"] = name; });
}

// Sets one field of a component, or removes it from the data when `value` is null. The registry's
// schema decides which fields exist and what shape each takes, so a wrong name or value is refused
// before the document changes.
void LevelDocument::SetField(size_t object, const std::string& component, const std::string& field, const Json& value,
                             const engine::ComponentRegistry& registry) {
    const std::string where = NameOf(object) + " › " + component + "." + field;
    const engine::ComponentRegistry::Entry* entry = registry.Find(component);
    if (!entry) throw EditError(NameOf(object) + ": no component type named " + Quoted(component));
    const engine::FieldInfo* info = entry->schema->FindField(field);
    // `enabled` is accepted for any component type, even when its schema does not list it; it is
    // then checked as a boolean below.
    if (!info && field != "enabled") {
        std::string names;
        for (const engine::FieldInfo& f : entry->schema->fields()) names += (names.empty() ? "" : ", ") + f.name;
        throw EditError(where + ": unknown field (fields of " + component + ": " + names + ")");
    }
    // Null asks for removal, so it has no shape to check.
    if (!value.is_null()) {
        const std::string problem = info ? ShapeProblem(*info->type, value) : (value.is_boolean() ? "" : "expected true or false");
        if (!problem.empty()) throw EditError(where + ": " + problem + ", got " + value.dump());
    }
    Edit([&](Json& d) {
        Json& o = d["objects"][object];
        if (!o.contains("components")) o["components"] = Json::array();
        Json* target = nullptr;
        for (Json& c : o["components"])
            if (c.value("type", "") == component) {
                target = &c;
                break;
            }
        // The object does not list this component yet: a value adds it with just its type and this
        // field, while null has nothing to remove.
        if (!target) {
            if (value.is_null()) return;
            o["components"].push_back({{"type", component}});
            target = &o["components"].back();
        }
        if (value.is_null()) target->erase(field);
        else (*target)[field] = value;
    });
}

void LevelDocument::SetMedalTimes(float gold, float silver) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too; infinity passes it and is caught by the finite check.
    if (!(gold > 0) || !(silver > 0) || !std::isfinite(gold) || !std::isfinite(silver))
        throw EditError("medal times are seconds above 0");
    Edit([&](Json& d) {
        for (Json& o : d["objects"])
            if (o.contains("components"))
                for (Json& c : o["components"])
                    if (c.value("type", "") == "LevelManager") {
                        c["goldTime"] = gold;
                        c["silverTime"] = silver;
                        // Leaves only the lambda, so Edit still records the step; a second
                        // LevelManager would stay unchanged.
                        return;
                    }
        // Thrown while Edit is still working on its copy, so no undo step is left behind.
        throw EditError("the level has no LevelManager to hold its medal times");
    });
}

// Undo and redo move the document from one history to the other.
bool LevelDocument::Step(std::vector<State>& from, std::vector<State>& to) {
    if (from.empty()) return false;
    // The current state is saved on the other side before it is replaced, which makes each step
    // reversible: with A in the undo list and B current, Undo makes A current and puts B in the
    // redo list.
    to.push_back({std::move(doc_), revision_});
    doc_ = std::move(from.back().doc);
    revision_ = from.back().revision;
    from.pop_back();
    return true;
}

bool LevelDocument::Undo() { return Step(undo_, redo_); }
bool LevelDocument::Redo() { return Step(redo_, undo_); }

}  // namespace game
