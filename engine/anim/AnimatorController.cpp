/*
 * Turns the JSON of an animation controller into layers of states with tracks and events, and
 * reads a track's value at a given time. Parse hands the document to FromJson, which goes down
 * through ParseLayer, ParseState, ParseTrack and ParseEvent. Each level extends its own copy of
 * the error location, so a problem is reported with its layer, state, track and key. Names are
 * resolved on the way: components, fields and operations become pointers obtained through the
 * registry, and state names become indices within their layer. Sample relies on what parsing
 * enforces: key times in order and exactly `width` floats per key.
 */
#include "engine/anim/AnimatorController.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>

#include "engine/data/DataError.h"
#include "engine/data/DataPlace.h"
#include "engine/data/JsonReader.h"

namespace engine {


// Writes `width` floats to `out`, which must have room for them; a track without keys leaves `out`
// untouched.
void AnimationTrack::Sample(float seconds, float* out) const {
    const size_t n = times.size();
    if (n == 0) return;
    // `next` is the first key strictly later than `seconds`, so of several keys at the same time
    // the last one wins. With times 0, 1, 1, 2 and seconds 1, next is 3 and key 2 is used, which
    // makes two keys at one time a clean jump.
    const size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), seconds) - times.begin());
    // Outside the keys the nearest end value holds: next is 0 before the first key and n from the
    // last key on. Step tracks take the same path and keep the key at or before `seconds`. This
    // also keeps times[next] below in range.
    if (next == 0 || next == n || interpolation == Interpolation::Step) {
        const size_t k = next == 0 ? 0 : next - 1;
        std::copy_n(&values[k * width], width, out);
        return;
    }
    const size_t k = next - 1;
    const float span = times[next] - times[k];
    // With keys at 1 and 3 and seconds 1.5, u is 0.5 / 2 = 0.25, a quarter of the way from a to b.
    const float u = span > 0 ? (seconds - times[k]) / span : 1.0f;
    const float* a = &values[k * width];
    const float* b = &values[next * width];
    for (int i = 0; i < width; ++i) out[i] = a[i] + (b[i] - a[i]) * u;
}

// A linear search returning the index within this layer, or -1 when no state matches. ParseLayer
// uses it to reject duplicates and to resolve "next" and "defaultState".
int AnimationLayer::Find(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

namespace {

using Where = DataPlace;

// The member `key`, which the caller has found to be there (null when it is not).
const JsonValue& Get(const JsonValue& j, const char* key) {
    // Static, so the returned reference stays valid after the call even when the key is missing.
    static const JsonValue null{};
    const JsonValue* v = j.Find(key);
    return v ? *v : null;
}

// The value is narrowed from double to float. `what` starts the error message, so it has to read
// as the subject of a sentence.
float Number(const JsonValue& v, const Where& w, const char* what) {
    if (!v.IsNumber()) w.Fail(fmt::format("{} must be a number, got {}", what, v.Dump(true)));
    return static_cast<float>(v.Double());
}

std::string String(const JsonValue& v, const Where& w, const char* what) {
    if (!v.IsString()) w.Fail(fmt::format("{} must be a string, got {}", what, v.Dump(true)));
    return std::string(v.String());
}

const ComponentRegistry::Entry& FindComponent(const ComponentRegistry& registry, const std::string& type, const Where& w) {
    const ComponentRegistry::Entry* e = registry.Find(type);
    // Fail must not return: the next line dereferences `e`, which is null here.
    if (!e) w.Fail(fmt::format("component type \"{}\" is not registered", type));
    return *e;
}

// Splits "color.a" into ("color", 3) for a property of `kind`; returns -1 for no suffix.
int Suffix(std::string& name, FieldKind kind, const Where& w) {
    // Cuts `name` in place, so the caller's string loses the suffix. Only the first dot splits:
    // "color.a.b" gives the suffix "a.b", which fails because it is longer than one letter.
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return -1;
    const std::string suffix = name.substr(dot + 1);
    name.resize(dot);
    const char* letters = kind == FieldKind::Color ? "rgba" : kind == FieldKind::Vec3 ? "xyz" : kind == FieldKind::Vec2 ? "xy" : "";
    // The position of the letter is the part's index: for a Vec3, "y" in "xyz" gives 1. Kinds
    // without parts have an empty letter list, so any suffix on them fails.
    const size_t i = suffix.size() == 1 ? std::string_view(letters).find(suffix[0]) : std::string_view::npos;
    if (i == std::string_view::npos)
        w.Fail(fmt::format("\"{}.{}\": no component \"{}\" to animate (use one of \"{}\")", name, suffix, suffix,
                           *letters ? letters : "none: the value has no parts"));
    return static_cast<int>(i);
}

// Number of floats one whole value of `kind` takes in a track; kinds without parts take one.
int WidthOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Vec2: return 2;
        case FieldKind::Vec3: return 3;
        case FieldKind::Color: return 4;
        default: return 1;
    }
}

const char* KindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::Vec2: return "Vec2";
        case FieldKind::Vec3: return "Vec3";
        case FieldKind::Color: return "Color";
        default: return "other";
    }
}

// Reads one key's value into `out`, checking it against the track's kind and width.
void ReadValue(const JsonValue& v, AnimationTrack& t, bool uniformScale, const Where& w, std::vector<float>& out) {
    // Booleans are stored as 1 or 0 so that every track can share one float array.
    if (t.valueKind == FieldKind::Bool) {
        if (!v.IsBool()) w.Fail(fmt::format("values must be true or false, got {}", v.Dump(true)));
        out.push_back(v.Bool() ? 1.0f : 0.0f);
        return;
    }
    if (t.width == 1 && !(uniformScale && v.IsNumber())) {
        if (t.valueKind == FieldKind::Int && !v.IsWhole())
            w.Fail(fmt::format("values must be whole numbers, got {}", v.Dump(true)));
        out.push_back(Number(v, w, "the value"));
        return;
    }
    if (uniformScale && v.IsNumber()) {  // "scale": 2 means (2, 2, 2)
        // Repeats the number `width` times, not always three: if the first key was [2, 2], the
        // width is 2 and a later plain 3 becomes (3, 3).
        for (int i = 0; i < t.width; ++i) out.push_back(static_cast<float>(v.Double()));
        return;
    }
    // Every key must add exactly `width` floats, because Sample finds key k at values[k * width].
    // A single key of another size would shift all the keys after it.
    if (!v.IsArray() || v.size() != t.width)
        w.Fail(fmt::format("values must be arrays of {} numbers like the first key, got {}", int(t.width), v.Dump(true)));
    for (const JsonValue& c : v) out.push_back(Number(c, w, "each part of a value"));
}

// Works in a fixed order: find the target, which gives the value kind and suffix, then the width,
// then the interpolation, and the keys last, since ReadValue needs the kind and width settled. `w`
// is a copy, so the longer location does not leak into the caller's.
AnimationTrack ParseTrack(const JsonValue& j, const ComponentRegistry& registry, Where w, size_t index) {
    const std::string base = w.at;
    w.at = base + fmt::format(" › track {}", index);
    CheckKeys(j, {"path", "property", "component", "field", "interpolation", "keys"}, w);
    AnimationTrack t;
    t.path = j.Find("path") ? String(Get(j, "path"), w, "\"path\"") : std::string();
    const std::string where = t.path.empty() ? "." : t.path;
    bool uniformScale = false;
    int suffix = -1;
    if (j.Find("property")) {
        if (j.Find("component") || j.Find("field"))
            w.Fail("give either \"property\" or \"component\" and \"field\", not both");
        std::string prop = String(Get(j, "property"), w, "\"property\"");
        t.label = fmt::format("track {} ({} › {})", index, where, prop);
        // Rebuilt from `base`, so the full label replaces the plain "track N" instead of following
        // it.
        w.at = base + " › " + t.label;
        // Only the part before the dot is compared, so "position.x" is accepted. Rotation and
        // active are compared whole below, so "rotation.x" ends up as an unknown property.
        const std::string base = prop.substr(0, prop.find('.'));
        if (base == "position" || base == "scale") {
            t.property = base == "position" ? TrackProperty::Position : TrackProperty::Scale;
            t.valueKind = FieldKind::Vec3;
            suffix = Suffix(prop, FieldKind::Vec3, w);
            // A single number stands for all axes only when the whole scale is animated; with
            // "scale.x" it is already the value of that one part.
            uniformScale = t.property == TrackProperty::Scale && suffix < 0;
        } else if (prop == "rotation") {
            t.property = TrackProperty::Rotation;
            t.valueKind = FieldKind::Float;
        } else if (prop == "active") {
            t.property = TrackProperty::Active;
            t.valueKind = FieldKind::Bool;
        } else {
            w.Fail(fmt::format("unknown property \"{}\" (use active, position, rotation, scale, or "
                               "\"component\" and \"field\")", prop));
        }
    } else {
        if (!j.Find("component") || !j.Find("field"))
            w.Fail("a track needs \"property\", or \"component\" and \"field\"");
        const std::string type = String(Get(j, "component"), w, "\"component\"");
        std::string fieldName = String(Get(j, "field"), w, "\"field\"");
        t.label = fmt::format("track {} ({} › {}.{})", index, where, type, fieldName);
        w.at = base + " › " + t.label;
        // The track keeps this pointer, and `field` below comes from the same entry's schema, so
        // the registry's entries must outlive the controller.
        t.component = &FindComponent(registry, type, w);
        // Tested before the schema lookup, so "enabled" means the component's own switch even if
        // its schema describes a field of that name.
        if (fieldName == "enabled") {
            t.property = TrackProperty::Enabled;
            t.valueKind = FieldKind::Bool;
        } else {
            t.property = TrackProperty::Field;
            std::string base = fieldName.substr(0, fieldName.find('.'));
            t.field = t.component->schema->FindField(base);
            if (!t.field) {
                std::string names;
                for (const FieldInfo& f : t.component->schema->fields()) names += (names.empty() ? "" : ", ") + f.name;
                w.Fail(fmt::format("{} has no described field \"{}\" (fields: {}; or \"enabled\")", type, base,
                                   names.empty() ? "none" : names));
            }
            t.valueKind = t.field->type->kind;
            // Only kinds that can be stored as one to four floats pass; WidthOf and ReadValue
            // depend on this.
            switch (t.valueKind) {
                case FieldKind::Bool: case FieldKind::Int: case FieldKind::Float:
                case FieldKind::Vec2: case FieldKind::Vec3: case FieldKind::Color: break;
                default: w.Fail(fmt::format("{}.{} is a {} field; only bool, int, float, Vec2, Vec3 and Color "
                                            "fields can be animated", type, base, t.field->type->typeName));
            }
            // Has to wait until the field's kind is known, because the kind decides which letters
            // are valid.
            suffix = Suffix(fieldName, t.valueKind, w);
        }
    }
    // Width: a suffix picks one part; otherwise the first key decides (a colour may leave alpha alone, a
    // position may leave z alone).
    const int full = WidthOf(t.valueKind);
    // "position.y" gives width 1 and offset 1: one float per key, aimed at the second part.
    if (suffix >= 0) {
        t.width = 1;
        t.offset = static_cast<uint8_t>(suffix);
    } else {
        t.width = static_cast<uint8_t>(full);
    }
    if (j.Find("interpolation")) {
        const std::string interp = String(Get(j, "interpolation"), w, "\"interpolation\"");
        if (interp == "step") t.interpolation = Interpolation::Step;
        else if (interp == "linear") t.interpolation = Interpolation::Linear;
        else w.Fail(fmt::format("interpolation \"{}\" is neither \"linear\" nor \"step\"", interp));
        if (t.valueKind == FieldKind::Bool && t.interpolation == Interpolation::Linear)
            w.Fail("true/false values always step; drop \"interpolation\"");
    }
    // Set whether or not the file names an interpolation, since values between 0 and 1 have no
    // meaning for a boolean.
    if (t.valueKind == FieldKind::Bool) t.interpolation = Interpolation::Step;

    if (!j.Find("keys") || !Get(j, "keys").IsArray() || Get(j, "keys").empty())
        w.Fail("\"keys\" must be a non-empty array of [time, value] pairs");
    const JsonValue& keys = Get(j, "keys");
    if (suffix < 0 && full > 1) {  // arity from the first key
        // A malformed first key is passed over here and reported by the key loop below, which can
        // name the key. A plain number, as in "scale": 2, also leaves the full width in place.
        const JsonValue* first = keys[0].IsArray() && keys[0].size() == 2 ? &keys[0][1] : nullptr;
        if (first && first->IsArray()) {
            const size_t n = first->size();
            const bool ok = (t.valueKind == FieldKind::Vec3 && (n == 2 || n == 3)) ||
                            (t.valueKind == FieldKind::Color && (n == 3 || n == 4)) ||
                            (t.valueKind == FieldKind::Vec2 && n == 2);
            if (!ok) w.Fail(fmt::format("a {} value needs {} numbers, got {}", KindName(t.valueKind),
                                        t.valueKind == FieldKind::Color ? "3 or 4" : t.valueKind == FieldKind::Vec3 ? "2 or 3" : "2",
                                        first->Dump(true)));
            // Binds all later keys: if the first colour has three numbers, a later one with four
            // is rejected by ReadValue.
            t.width = static_cast<uint8_t>(n);
        }
    }
    for (size_t k = 0; k < keys.size(); ++k) {
        const JsonValue& key = keys[k];
        Where kw{w.source, w.at + fmt::format(" › key {}", k)};
        if (!key.IsArray() || key.size() != 2) kw.Fail(fmt::format("a key is [time, value], got {}", key.Dump(true)));
        const float time = Number(key[0], kw, "the key time");
        if (time < 0) kw.Fail(fmt::format("time {} is before the state's start", time));
        // Equal times are allowed and give a jump; only going backwards fails. Sample's binary
        // search needs this order.
        if (!t.times.empty() && time < t.times.back())
            kw.Fail(fmt::format("time {} comes before the previous key's {}; keys go in time order", time, t.times.back()));
        t.times.push_back(time);
        ReadValue(key[1], t, uniformScale, kw, t.values);
    }
    return t;
}

AnimationEvent ParseEvent(const JsonValue& j, const ComponentRegistry& registry, Where w, size_t index) {
    w.at += fmt::format(" › event {}", index);
    CheckKeys(j, {"time", "path", "component", "operation"}, w);
    AnimationEvent e;
    if (!j.Find("time") || !j.Find("component") || !j.Find("operation"))
        w.Fail("an event needs \"time\", \"component\" and \"operation\"");
    e.time = Number(Get(j, "time"), w, "\"time\"");
    e.path = j.Find("path") ? String(Get(j, "path"), w, "\"path\"") : std::string();
    const std::string type = String(Get(j, "component"), w, "\"component\"");
    const std::string op = String(Get(j, "operation"), w, "\"operation\"");
    e.label = fmt::format("event {} ({} › {}.{})", index, e.path.empty() ? "." : e.path, type, op);
    // Swaps the short "event N" ending added above for the full label. Searching from the end
    // finds that ending even if a state's name contains the same words.
    w.at = w.at.substr(0, w.at.rfind(" › event ")) + " › " + e.label;
    if (e.time < 0) w.Fail(fmt::format("time {} is before the state's start", e.time));
    e.component = &FindComponent(registry, type, w);
    // Like the component entry, the operation is kept as a pointer, so the schema must stay alive
    // as long as the event is used.
    e.operation = e.component->schema->FindOperation(op);
    if (!e.operation) {
        std::string names;
        for (const OperationInfo& o : e.component->schema->operations()) names += (names.empty() ? "" : ", ") + o.name;
        w.Fail(fmt::format("{} has no described operation \"{}\" (operations: {})", type, op, names.empty() ? "none" : names));
    }
    return e;
}

// "next" is only checked against "loop" here. It may name a state that has not been read yet, so
// ParseLayer resolves it once all states exist.
AnimationState ParseState(const JsonValue& j, const ComponentRegistry& registry, Where w, size_t index) {
    if (!j.IsObject() || !j.Find("name")) w.Fail(fmt::format("state {} needs a \"name\"", index));
    AnimationState s;
    s.name = String(Get(j, "name"), w, "the state's \"name\"");
    w.at += (w.at.empty() ? "" : " › ") + fmt::format("state \"{}\"", s.name);
    CheckKeys(j, {"name", "length", "loop", "speed", "next", "tracks", "events"}, w);
    if (j.Find("loop")) {
        if (!Get(j, "loop").IsBool()) w.Fail("\"loop\" must be true or false");
        s.loop = Get(j, "loop").Bool();
    }
    if (j.Find("speed")) {
        s.speed = Number(Get(j, "speed"), w, "\"speed\"");
        if (s.speed < 0) w.Fail(fmt::format("speed {} is negative; states only play forwards", s.speed));
    }
    // Latest key or event time in the state. With tracks ending at 0.5 and 1.2 and an event at 1.0
    // it becomes 1.2, which is the length when none is given.
    float last = 0;
    if (j.Find("tracks")) {
        if (!Get(j, "tracks").IsArray()) w.Fail("\"tracks\" must be an array");
        for (size_t i = 0; i < Get(j, "tracks").size(); ++i) {
            s.tracks.push_back(ParseTrack(Get(j, "tracks")[i], registry, w, i));
            // back() is valid and is the track's latest time, because ParseTrack refuses empty key
            // lists and times out of order.
            last = std::max(last, s.tracks.back().times.back());
        }
    }
    if (j.Find("events")) {
        if (!Get(j, "events").IsArray()) w.Fail("\"events\" must be an array");
        for (size_t i = 0; i < Get(j, "events").size(); ++i) {
            s.events.push_back(ParseEvent(Get(j, "events")[i], registry, w, i));
            last = std::max(last, s.events.back().time);
        }
        // Puts events in time order; the stable sort keeps events at the same time in file order.
        // Labels were made before sorting, so their numbers still match the file.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (j.Find("length")) {
        s.length = Number(Get(j, "length"), w, "\"length\"");
        if (s.length < 0) w.Fail(fmt::format("length {} is negative", s.length));
        // The small margin tolerates rounding in the last digits; a key at 1.5 in a state of
        // length 1 still fails.
        if (last > s.length + 1e-6f)
            w.Fail(fmt::format("a key or event at {} s lies past the state's length of {} s", last, s.length));
    } else {
        s.length = last;
    }
    // A looping state's time wraps by its length, so zero would leave nothing to wrap by. A state
    // that does not loop may have length 0, for instance when it holds a single key at time 0.
    if (s.loop && s.length <= 0) w.Fail("a looping state needs a length above 0");
    if (j.Find("next") && s.loop) w.Fail("a looping state never ends, so it cannot have a \"next\" state");
    return s;
}

// `named` tells an entry of "layers" from a document that is itself the only layer. The latter is
// called "Base", and its error locations start at the state.
AnimationLayer ParseLayer(const JsonValue& j, const ComponentRegistry& registry, const Where& w, size_t index, bool named) {
    AnimationLayer layer;
    Where lw = w;
    if (named) {
        CheckKeys(j, {"name", "defaultState", "states"}, w);
        layer.name = j.Find("name") ? String(Get(j, "name"), w, "the layer's \"name\"") : fmt::format("Layer{}", index);
        lw.at = fmt::format("layer \"{}\"", layer.name);
    } else {
        layer.name = "Base";
    }
    if (!j.Find("states") || !Get(j, "states").IsArray()) lw.Fail("\"states\" must be an array of states");
    for (size_t i = 0; i < Get(j, "states").size(); ++i) {
        AnimationState s = ParseState(Get(j, "states")[i], registry, lw, i);
        // Checked before the state is added, so it cannot match itself. Unique names matter
        // because Find would never reach a second state of the same name.
        if (layer.Find(s.name) >= 0) lw.Fail(fmt::format("two states are named \"{}\"", s.name));
        layer.states.push_back(std::move(s));
    }
    // A second pass, so that "next" can point forwards, backwards or to the state itself. It
    // relies on layer.states being in file order: index i must mean the same state in both lists.
    for (size_t i = 0; i < Get(j, "states").size(); ++i) {
        const JsonValue& sj = Get(j, "states")[i];
        if (!sj.Find("next")) continue;
        // ParseState extended only its own copy of the location, so the state's part is built
        // again here.
        Where sw{w.source, lw.at + (lw.at.empty() ? "" : " › ") + fmt::format("state \"{}\"", layer.states[i].name)};
        const std::string next = String(Get(sj, "next"), sw, "\"next\"");
        layer.states[i].next = layer.Find(next);
        if (layer.states[i].next < 0) sw.Fail(fmt::format("next state \"{}\" is not a state of this layer", next));
    }
    if (j.Find("defaultState")) {
        const std::string d = String(Get(j, "defaultState"), lw, "\"defaultState\"");
        layer.defaultState = layer.Find(d);
        if (layer.defaultState < 0) lw.Fail(fmt::format("default state \"{}\" is not one of the states", d));
    }
    return layer;
}

}  // namespace

// Accepts two forms: a "layers" array, or "states" directly at the top for a controller with one
// layer. Either way the result has at least one layer.
AnimatorController AnimatorController::FromJson(const JsonValue& doc, std::string name, const std::string& source,
                                                const ComponentRegistry& registry) {
    AnimatorController c;
    c.name_ = std::move(name);
    c.source_ = source;
    const Where w{source, {}};
    if (!doc.IsObject()) w.Fail("an animation controller is a JSON object");
    if (doc.Find("layers")) {
        CheckKeys(doc, {"layers"}, w);
        if (!Get(doc, "layers").IsArray() || Get(doc, "layers").empty()) w.Fail("\"layers\" must be a non-empty array");
        for (size_t i = 0; i < Get(doc, "layers").size(); ++i)
            c.layers_.push_back(ParseLayer(Get(doc, "layers")[i], registry, w, i, true));
    } else {
        CheckKeys(doc, {"defaultState", "states"}, w);
        c.layers_.push_back(ParseLayer(doc, registry, w, 0, false));
    }
    return c;
}

AnimatorController AnimatorController::Parse(std::string_view text, std::string name, const std::string& source,
                                             const ComponentRegistry& registry) {
    // The parsed document is a temporary that lives until the end of this statement. FromJson may
    // read it freely but must not keep anything that points into it, which is why strings are
    // copied out.
    return FromJson(ParseAssetJson(text, source).root(), std::move(name), source, registry);
}

}  // namespace engine
