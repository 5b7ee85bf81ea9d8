/*
 * Teaches the asset library to make a TrackStyle from a named entry of the track style JSON file.
 * The first request parses the file and indexes its entries by name; the request then follows the
 * entry's "base" links into a stack of layers, and each field is looked up through that stack, own
 * entry first. Fields no layer sets keep the defaults of TrackStyle. Layers and the index hold
 * bare pointers into the parsed document, so the provider shares ownership of it. Structure, names
 * and many of the value ranges are checked on the way, and a failure message carries the path to
 * the bad value.
 */
#include "engine/track/TrackStyle.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/data/AssetLibrary.h"
#include "engine/data/DataLoader.h"
#include "engine/render/JsonRead.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

using namespace jsonread;

// One object or value in the stack. The pointer is borrowed: the parsed document has to outlive
// every Layer and Layered made from it.
struct Layer {
    const JsonValue* value;
    bool raw;  // the style at the bottom of a "base" chain: read as written, its nulls are values
};

// What a style (or one of its parts) reads as once merged over its bases, as a JSON merge patch over
// each base would give it, but without making the merged document: the layers from the style's own
// down to its base's base. An object reads its keys through all of them; a null above the bottom
// takes a key out; anything but an object hides what lies below it.
class Layered {
public:
    // No layers stands for an absent key. Check present() before value(), which reads the first
    // layer unconditionally.
    Layered() = default;
    // Wraps a value that has nothing below it. It counts as raw, so a null inside it reaches the
    // reader as a value instead of removing its key. The address of `plain` is kept, so it must
    // not be a temporary.
    explicit Layered(const JsonValue& plain) : layers_{{&plain, true}} {}
    explicit Layered(std::vector<Layer> layers) : layers_(std::move(layers)) {}

    bool present() const { return !layers_.empty(); }
    // Looking at the top layer is enough, because Find puts a further layer under an object only
    // and adds objects only.
    bool IsObject() const { return present() && layers_[0].value->IsObject(); }
    const JsonValue& value() const { return *layers_[0].value; }
    // Lets a Layered go straight to ReadFloat, ReadColor and the like. For an object this shows
    // just the top layer, so merged keys have to be read through Find.
    operator const JsonValue&() const { return value(); }

    // Example: a style has edge {width: 2} and its base has edge {width: 1, lip: 0.2}.
    // Find("edge") returns both objects as layers; Find("width") on that stops at 2, and
    // Find("lip") falls through to the base's 0.2.
    Layered Find(std::string_view key) const {
        std::vector<Layer> out;
        for (const Layer& layer : layers_) {
            const JsonValue* v = layer.value->Find(key);
            if (!v) continue;
            if (out.empty()) {
                // The null removes the key even when a base sets it, so the search ends here and
                // the field falls back to the default in TrackStyle, not to the base's value.
                if (v->IsNull() && !layer.raw) return Layered();
                out.push_back({v, layer.raw});
                // Numbers, strings and lists replace the base's value whole. A style that lists
                // one prop gets that one, not the base's props plus its own.
                if (!v->IsObject()) break;
            } else {
                if (!v->IsObject()) break;  // what was patched over it started from an empty object
                // The layer keeps its own raw flag at every depth, so a null nested in the bottom
                // style is still a value, while one nested in a style above it still removes its
                // key.
                out.push_back({v, layer.raw});
            }
        }
        return Layered(std::move(out));
    }
    /// Keys the merged object holds, in key order.
    std::vector<std::string_view> Keys() const {
        std::vector<std::string_view> keys;
        for (const Layer& layer : layers_)
            for (const auto& [key, v] : layer.value->members()) keys.push_back(key);
        // unique drops only neighbouring repeats, so keys present in several layers must be sorted
        // together first.
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        // Asks Find again so that keys taken out by a null are not reported as present.
        std::erase_if(keys, [this](std::string_view k) { return !Find(k).present(); });
        return keys;
    }

private:
    std::vector<Layer> layers_;
};

// Every key a part may hold; anything else is a typo worth naming.
void CheckKeys(const Layered& part, const std::string& where, std::initializer_list<const char*> known) {
    // Stops a part written as, say, `"edge": true`, which has no keys to look up.
    if (!part.IsObject()) Fail(where, "expected an object");
    // Keys come sorted, so of several unknown keys the alphabetically first is the one named.
    for (std::string_view key : part.Keys()) {
        bool ok = false;
        std::string list;
        for (const char* k : known) {
            ok = ok || key == k;
            list += list.empty() ? k : std::string(", ") + k;
        }
        if (!ok) Fail(where, "unknown key \"" + std::string(key) + "\" (expected " + list + ")");
    }
}

// A part that is present is on unless it says "enabled": false.
bool ReadEnabled(const Layered& part, const std::string& where) {
    // The flag is inherited like any other key: if the base says false and the style lists only a
    // width, the part stays off until the style says true.
    const Layered enabled = part.Find("enabled");
    return !enabled.present() || ReadBool(enabled, where + ".enabled");
}

// Calls `read` only for a key that is there, which is how absent keys leave defaults untouched.
// The path grows at each level, for example from `style "x"` to `style "x".edge` to `style
// "x".edge.width`.
template <class F> void IfKey(const Layered& o, const char* key, const std::string& where, F&& read) {
    if (const Layered v = o.Find(key); v.present()) read(v, where + "." + key);
}

// Two colours of a gradient where the second, when left out, is the first (a plain band).
void ReadGradient(const Layered& part, const std::string& where, const char* first, const char* second, Color& a, Color& b) {
    // Writes both colours, so it has to run before the second key is read or it would overwrite
    // it. With only the second key given, `a` keeps its default.
    IfKey(part, first, where, [&](const Layered& v, const std::string& w) { a = b = ReadColor(v, w); });
    IfKey(part, second, where, [&](const Layered& v, const std::string& w) { b = ReadColor(v, w); });
}

using Styles = std::map<std::string, const JsonValue*, std::less<>>;

// A style with "base" starts as its base (recursively) and replaces what it lists, part by part.
Layered Resolve(const Styles& all, const std::string& name, const std::string& file) {
    // Names visited so far, both to detect a loop and to name in messages the style whose base is
    // wrong. `name` must be in `all`, as at() throws otherwise.
    std::vector<std::string> chain{name};
    std::vector<Layer> layers;
    for (const JsonValue* own = all.at(name);;) {
        const JsonValue* base = own->Find("base");
        // Only the style without a base is raw. For a over b over c the layers are a (false), b
        // (false), c (true). This looks at the key as written, so `"base": null` is not "no base"
        // and fails below.
        layers.push_back({own, base == nullptr});
        if (!base) break;
        const std::string where = file + ": style \"" + chain.back() + "\".base";
        if (!base->IsString()) Fail(where, "expected a style name");
        const std::string b(base->String());
        if (!all.count(b)) Fail(where, "no style named \"" + b + "\"");
        // Without this, a based on b based on a would never end. The chain starts with the style's
        // own name, so a style naming itself is caught too.
        for (const std::string& c : chain)
            if (c == b) Fail(where, "the style \"" + b + "\" is its own base");
        chain.push_back(b);
        own = all.at(b);
    }
    return Layered(std::move(layers));
}

std::shared_ptr<const TrackStyle> Make(const Layered& d, const std::string& name, const std::string& where, AssetLibrary& assets) {
    // "name" and "base" are allowed because the entries carry them, though nothing below reads
    // them.
    CheckKeys(d, where, {"name", "base", "friction", "bounciness", "fill", "edge", "walls", "pit", "decor", "strata", "stones", "surface"});
    auto s = std::make_shared<TrackStyle>();
    s->name = name;
    IfKey(d, "friction", where, [&](const Layered& v, const std::string& at) { s->friction = ReadFloat(v, at); });
    IfKey(d, "bounciness", where, [&](const Layered& v, const std::string& at) { s->bounciness = ReadFloat(v, at); });
    IfKey(d, "fill", where, [&](const Layered& p, const std::string& at) {
        CheckKeys(p, at, {"top", "bottom", "material", "uvScale", "sortingOrder"});
        // Unlike the gradients read with ReadGradient, the two fill colours are independent:
        // giving only "top" leaves "bottom" at its default.
        IfKey(p, "top", at, [&](const Layered& v, const std::string& w) { s->fill.top = ReadColor(v, w); });
        IfKey(p, "bottom", at, [&](const Layered& v, const std::string& w) { s->fill.bottom = ReadColor(v, w); });
        IfKey(p, "uvScale", at, [&](const Layered& v, const std::string& w) { s->fill.uvScale = ReadVec2(v, w); });
        IfKey(p, "sortingOrder", at, [&](const Layered& v, const std::string& w) { s->fill.sortingOrder = ReadInt(v, w); });
        IfKey(p, "material", at, [&](const Layered& v, const std::string& w) {
            if (!v.value().IsString()) Fail(w, "expected a material name");
            // Resolved while the style is being made, so an unknown material is reported with the
            // path of the style that names it.
            s->fill.material = assets.Get<Material>(std::string(v.value().String()));
            if (!s->fill.material) Fail(w, "no material named \"" + std::string(v.value().String()) + "\"");
        });
    });
    IfKey(d, "edge", where, [&](const Layered& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "width", "top", "bottom", "sortingOrder", "lip", "highlight", "shadow"});
        s->edge.enabled = ReadEnabled(p, at);
        IfKey(p, "width", at, [&](const Layered& v, const std::string& w) { s->edge.width = ReadFloat(v, w); });
        ReadGradient(p, at, "top", "bottom", s->edge.top, s->edge.bottom);
        IfKey(p, "lip", at, [&](const Layered& v, const std::string& w) { s->edge.lip = ReadFloat(v, w); });
        // Either lip colour turns the lip on; the other then matches the band at that side.
        const bool highlight = p.Find("highlight").present(), shadow = p.Find("shadow").present();
        s->edge.lipped = highlight || shadow;
        // Copies the band colours as fallbacks, so it must come after "top" and "bottom" are read
        // and before the lip colours are. With only "shadow" given, the highlight equals the
        // band's top colour.
        s->edge.highlight = s->edge.top;
        s->edge.shadow = s->edge.bottom;
        IfKey(p, "highlight", at, [&](const Layered& v, const std::string& w) { s->edge.highlight = ReadColor(v, w); });
        IfKey(p, "shadow", at, [&](const Layered& v, const std::string& w) { s->edge.shadow = ReadColor(v, w); });
        // Tests the merged values, so a style that only narrows the width to 0.4 over a lipped
        // base with lip 0.2 fails: 0.2 * 2 is not under 0.4. Without either lip colour the lip is
        // not checked.
        if (s->edge.lipped && (s->edge.lip <= 0 || s->edge.lip * 2 >= s->edge.width)) Fail(at + ".lip", "must be more than 0 and under half the width");
        IfKey(p, "sortingOrder", at, [&](const Layered& v, const std::string& w) { s->edge.sortingOrder = ReadInt(v, w); });
        if (s->edge.width <= 0) Fail(at + ".width", "must be more than 0");
    });
    IfKey(d, "walls", where, [&](const Layered& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "width", "height", "color", "sortingOrder"});
        s->walls.enabled = ReadEnabled(p, at);
        IfKey(p, "width", at, [&](const Layered& v, const std::string& w) { s->walls.width = ReadFloat(v, w); });
        IfKey(p, "height", at, [&](const Layered& v, const std::string& w) { s->walls.height = ReadFloat(v, w); });
        IfKey(p, "color", at, [&](const Layered& v, const std::string& w) { s->walls.color = ReadColor(v, w); });
        IfKey(p, "sortingOrder", at, [&](const Layered& v, const std::string& w) { s->walls.sortingOrder = ReadInt(v, w); });
        if (s->walls.width <= 0 || s->walls.height <= 0) Fail(at, "width and height must be more than 0");
    });
    IfKey(d, "pit", where, [&](const Layered& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "top", "bottom", "minDepth", "sortingOrder"});
        s->pit.enabled = ReadEnabled(p, at);
        IfKey(p, "minDepth", at, [&](const Layered& v, const std::string& w) { s->pit.minDepth = ReadFloat(v, w); });
        // The order is the reverse of the edge's: here "bottom" alone colours the whole gradient,
        // and "top" alone changes just the top.
        ReadGradient(p, at, "bottom", "top", s->pit.bottom, s->pit.top);
        IfKey(p, "sortingOrder", at, [&](const Layered& v, const std::string& w) { s->pit.sortingOrder = ReadInt(v, w); });
    });
    IfKey(d, "decor", where, [&](const Layered& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "props", "spacing", "scale", "clearance"});
        s->decor.enabled = ReadEnabled(p, at);
        IfKey(p, "props", at, [&](const Layered& v, const std::string& w) {
            if (!v.value().IsArray() || v.value().empty()) Fail(w, "expected a list of template names");
            for (const JsonValue& n : v.value()) {
                if (!n.IsString()) Fail(w, "expected a list of template names");
                // Stored as a bare name; unlike the fill's material it is not looked up at this
                // point.
                s->decor.props.push_back(std::string(n.String()));
            }
        });
        IfKey(p, "spacing", at, [&](const Layered& v, const std::string& w) { s->decor.spacing = ReadVec2(v, w); });
        IfKey(p, "scale", at, [&](const Layered& v, const std::string& w) { s->decor.scale = ReadVec2(v, w); });
        IfKey(p, "clearance", at, [&](const Layered& v, const std::string& w) { s->decor.clearance = ReadFloat(v, w); });
        // Missing lists matter only for an enabled part, but the number checks, like the one on
        // spacing below, also run when the part is off.
        if (s->decor.enabled && s->decor.props.empty()) Fail(at + ".props", "name at least one template");
        if (s->decor.spacing.x < 1 || s->decor.spacing.y < s->decor.spacing.x) Fail(at + ".spacing", "expected [least, most] with least at least 1");
    });
    IfKey(d, "strata", where, [&](const Layered& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "bands", "wave", "wavelength", "sortingOrder"});
        s->strata.enabled = ReadEnabled(p, at);
        IfKey(p, "bands", at, [&](const Layered& v, const std::string& w) {
            if (!v.value().IsArray() || v.value().empty()) Fail(w, "expected a list of bands");
            // Drops whatever the struct started with, so the bands in the data replace it instead
            // of adding to it.
            s->strata.bands.clear();
            for (size_t i = 0; i < v.value().size(); ++i) {
                const std::string bw = w + "[" + std::to_string(i) + "]";
                // Lists are not merged, so a band has no base below it: a key it omits takes the
                // default in Stratum, not the value of a base's band or of the band before.
                const Layered band(v.value()[i]);
                CheckKeys(band, bw, {"depth", "width", "shade"});
                TrackStyle::Stratum b;
                IfKey(band, "depth", bw, [&](const Layered& x, const std::string& xw) { b.depth = ReadFloat(x, xw); });
                IfKey(band, "width", bw, [&](const Layered& x, const std::string& xw) { b.width = ReadFloat(x, xw); });
                IfKey(band, "shade", bw, [&](const Layered& x, const std::string& xw) { b.shade = ReadFloat(x, xw); });
                if (b.depth <= 0 || b.width <= 0 || b.shade < 0) Fail(bw, "depth and width must be more than 0, shade at least 0");
                s->strata.bands.push_back(b);
            }
        });
        IfKey(p, "wave", at, [&](const Layered& v, const std::string& w) { s->strata.wave = ReadFloat(v, w); });
        IfKey(p, "wavelength", at, [&](const Layered& v, const std::string& w) { s->strata.wavelength = ReadFloat(v, w); });
        IfKey(p, "sortingOrder", at, [&](const Layered& v, const std::string& w) { s->strata.sortingOrder = ReadInt(v, w); });
        if (s->strata.enabled && s->strata.bands.empty()) Fail(at + ".bands", "list at least one band");
        if (s->strata.wave < 0 || s->strata.wavelength <= 0) Fail(at, "wave must be at least 0 and wavelength more than 0");
    });
    IfKey(d, "stones", where, [&](const Layered& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "density", "size", "depth", "colors", "cracks", "crackColor", "sortingOrder"});
        s->stones.enabled = ReadEnabled(p, at);
        IfKey(p, "density", at, [&](const Layered& v, const std::string& w) { s->stones.density = ReadFloat(v, w); });
        IfKey(p, "size", at, [&](const Layered& v, const std::string& w) { s->stones.size = ReadVec2(v, w); });
        IfKey(p, "depth", at, [&](const Layered& v, const std::string& w) { s->stones.depth = ReadFloat(v, w); });
        IfKey(p, "colors", at, [&](const Layered& v, const std::string& w) {
            if (!v.value().IsArray() || v.value().empty()) Fail(w, "expected a list of colours");
            s->stones.colors.clear();
            // The index goes into the path, so a bad third colour is reported at `colors[2]`.
            for (size_t i = 0; i < v.value().size(); ++i) s->stones.colors.push_back(ReadColor(v.value()[i], w + "[" + std::to_string(i) + "]"));
        });
        IfKey(p, "cracks", at, [&](const Layered& v, const std::string& w) { s->stones.cracks = ReadFloat(v, w); });
        IfKey(p, "crackColor", at, [&](const Layered& v, const std::string& w) { s->stones.crackColor = ReadColor(v, w); });
        IfKey(p, "sortingOrder", at, [&](const Layered& v, const std::string& w) { s->stones.sortingOrder = ReadInt(v, w); });
        if (s->stones.enabled && s->stones.colors.empty()) Fail(at + ".colors", "name at least one colour");
        if (s->stones.density < 0 || s->stones.depth <= 0) Fail(at, "density must be at least 0 and depth more than 0");
        // Equal values pass, giving a single fixed radius; [0.3, 0.2] fails because the most is
        // below the least.
        if (s->stones.size.x <= 0 || s->stones.size.y < s->stones.size.x) Fail(at + ".size", "expected [least, most] radius with least more than 0");
        if (s->stones.cracks < 0 || s->stones.cracks > 1) Fail(at + ".cracks", "expected a share from 0 to 1");
    });
    IfKey(d, "surface", where, [&](const Layered& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "kind", "spacing", "size", "color", "color2", "sortingOrder"});
        s->surface.enabled = ReadEnabled(p, at);
        IfKey(p, "kind", at, [&](const Layered& v, const std::string& w) {
            // The names the data may use for each kind. A new kind needs an entry here and in the
            // message below, which is written out by hand.
            static const std::pair<const char*, TrackStyle::SurfaceKind> kinds[] = {
                {"grass", TrackStyle::SurfaceKind::Grass}, {"ripples", TrackStyle::SurfaceKind::Ripples},
                {"lumps", TrackStyle::SurfaceKind::Lumps}, {"rubble", TrackStyle::SurfaceKind::Rubble},
                {"shine", TrackStyle::SurfaceKind::Shine}};
            const std::string k = v.value().IsString() ? std::string(v.value().String()) : "";
            bool found = false;
            for (auto& [n, kind] : kinds)
                if (k == n) s->surface.kind = kind, found = true;
            if (!found) Fail(w, "expected grass, ripples, lumps, rubble or shine");
        });
        IfKey(p, "spacing", at, [&](const Layered& v, const std::string& w) { s->surface.spacing = ReadVec2(v, w); });
        IfKey(p, "size", at, [&](const Layered& v, const std::string& w) { s->surface.size = ReadVec2(v, w); });
        // "color" alone gives a single plain colour; "color2" then changes the second one only.
        ReadGradient(p, at, "color", "color2", s->surface.color, s->surface.color2);
        IfKey(p, "sortingOrder", at, [&](const Layered& v, const std::string& w) { s->surface.sortingOrder = ReadInt(v, w); });
        if (s->surface.spacing.x < 0.05f || s->surface.spacing.y < s->surface.spacing.x) Fail(at + ".spacing", "expected [least, most] with least at least 0.05");
        if (s->surface.size.x <= 0 || s->surface.size.y < s->surface.size.x) Fail(at + ".size", "expected [least, most] with least more than 0");
    });
    return s;
}

}  // namespace

// Only registers the provider. The file is not opened here, so mistakes in it surface when a style
// is first asked for. The provider keeps a reference to `assets`, which must still exist whenever
// it is called.
void AddTrackStyles(AssetLibrary& assets, const std::string& dataDir) {
    const std::string file = dataDir + "/assets/track-styles.json";
    // Read once, on the first style asked for: runs that draw no track never touch the file.
    struct Loaded {
        bool done = false;
        std::optional<JsonDocument> doc;
        Styles styles;  // into doc
    };
    // Shared, because both lambdas below are held by value and every copy must see the same
    // document, index and `done` flag.
    auto loaded = std::make_shared<Loaded>();
    auto load = [file, loaded] {
        if (loaded->done) return;
        // Set before reading, so the file is tried once whatever comes of it.
        loaded->done = true;
        // A missing file is not an error: the index stays empty and every style name then yields
        // null.
        if (!std::filesystem::exists(file)) return;
        // Stored before any pointer is taken, since the index points into this copy of the
        // document.
        loaded->doc = ReadFile(file);
        const JsonValue& doc = loaded->doc->root();
        if (!doc.IsObject()) Fail(file, "expected an object with a \"styles\" list");
        for (const JsonValue* key : doc.SortedKeys())
            if (key->String() != "styles" && key->String() != "format")
                Fail(file, "unknown key \"" + std::string(key->String()) + "\" (expected \"styles\" and an optional \"format\")");
        // The key may be left out. If given it must be a whole number from 1 to kDataFormat, so 0,
        // -1 and "1" all fail; IsUnsigned is tested before Unsigned is read.
        if (const JsonValue* f = doc.Find("format"); f && (!f->IsUnsigned() || f->Unsigned() < 1 || f->Unsigned() > kDataFormat))
            Fail(file, "format " + f->Dump(true) + ": this game reads style files of format 1 to " + std::to_string(kDataFormat));
        const JsonValue* styles = doc.Find("styles");
        if (!styles || !styles->IsArray()) Fail(file, "expected a \"styles\" list");
        // Only names are checked here. The rest of an entry is checked when it, or a style based
        // on it, is made, so a mistake in a style nobody asks for goes unreported.
        for (size_t i = 0; i < styles->size(); ++i) {
            const JsonValue& e = (*styles)[i];
            const std::string where = file + ": styles[" + std::to_string(i) + "]";
            const JsonValue* n = e.Find("name");
            if (!n || !n->IsString()) Fail(where, "each style needs a \"name\" string");
            // emplace leaves the first entry in place and returns false for a repeated name, which
            // makes duplicates an error instead of letting one silently win.
            if (!loaded->styles.emplace(std::string(n->String()), &e).second)
                Fail(where, "a second style named \"" + std::string(n->String()) + "\"");
        }
    };
    assets.AddProvider<TrackStyle>([file, loaded, load, &assets](const std::string& name) -> std::shared_ptr<const TrackStyle> {
        load();
        // Returns null for an unknown name, and also guards Resolve, whose at(name) needs the
        // entry to exist. An unknown base name, by contrast, is a failure.
        if (!loaded->styles.count(name)) return nullptr;
        return Make(Resolve(loaded->styles, name, file), name, file + ": style \"" + name + "\"", assets);
    });
}

}  // namespace engine
