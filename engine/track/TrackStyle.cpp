#include "engine/track/TrackStyle.h"

#include <filesystem>
#include <map>

#include "engine/data/AssetLibrary.h"
#include "engine/data/DataLoader.h"
#include "engine/render/JsonRead.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

using nlohmann::json;
using namespace jsonread;

// Every key a part may hold; anything else is a typo worth naming.
void CheckKeys(const json& part, const std::string& where, std::initializer_list<const char*> known) {
    if (!part.is_object()) Fail(where, "expected an object");
    for (auto& [key, v] : part.items()) {
        bool ok = false;
        std::string list;
        for (const char* k : known) {
            ok = ok || key == k;
            list += list.empty() ? k : std::string(", ") + k;
        }
        if (!ok) Fail(where, "unknown key \"" + key + "\" (expected " + list + ")");
    }
}

// A part that is present is on unless it says "enabled": false.
bool ReadEnabled(const json& part, const std::string& where) {
    auto it = part.find("enabled");
    return it == part.end() || ReadBool(*it, where + ".enabled");
}

template <class F> void IfKey(const json& o, const char* key, const std::string& where, F&& read) {
    if (auto it = o.find(key); it != o.end()) read(*it, where + "." + key);
}

// Two colours of a gradient where the second, when left out, is the first (a plain band).
void ReadGradient(const json& part, const std::string& where, const char* first, const char* second, Color& a, Color& b) {
    IfKey(part, first, where, [&](const json& v, const std::string& w) { a = b = ReadColor(v, w); });
    IfKey(part, second, where, [&](const json& v, const std::string& w) { b = ReadColor(v, w); });
}

// A style with "base" starts as its base (recursively) and replaces what it lists, part by part.
json Resolve(const std::map<std::string, json, std::less<>>& all, const std::string& name, const std::string& file,
             std::vector<std::string>& chain) {
    const json& own = all.at(name);
    auto base = own.find("base");
    if (base == own.end()) return own;
    const std::string where = file + ": style \"" + name + "\".base";
    if (!base->is_string()) Fail(where, "expected a style name");
    const std::string b = base->get<std::string>();
    if (!all.count(b)) Fail(where, "no style named \"" + b + "\"");
    for (const std::string& c : chain)
        if (c == b) Fail(where, "the style \"" + b + "\" is its own base");
    chain.push_back(b);
    json merged = Resolve(all, b, file, chain);
    merged.merge_patch(own);
    merged.erase("base");
    return merged;
}

std::shared_ptr<const TrackStyle> Make(const json& d, const std::string& name, const std::string& where, AssetLibrary& assets) {
    CheckKeys(d, where, {"name", "base", "friction", "bounciness", "fill", "edge", "walls", "pit", "decor", "strata", "stones", "surface"});
    auto s = std::make_shared<TrackStyle>();
    s->name = name;
    IfKey(d, "friction", where, [&](const json& v, const std::string& at) { s->friction = ReadFloat(v, at); });
    IfKey(d, "bounciness", where, [&](const json& v, const std::string& at) { s->bounciness = ReadFloat(v, at); });
    IfKey(d, "fill", where, [&](const json& p, const std::string& at) {
        CheckKeys(p, at, {"top", "bottom", "material", "uvScale", "sortingOrder"});
        IfKey(p, "top", at, [&](const json& v, const std::string& w) { s->fill.top = ReadColor(v, w); });
        IfKey(p, "bottom", at, [&](const json& v, const std::string& w) { s->fill.bottom = ReadColor(v, w); });
        IfKey(p, "uvScale", at, [&](const json& v, const std::string& w) { s->fill.uvScale = ReadVec2(v, w); });
        IfKey(p, "sortingOrder", at, [&](const json& v, const std::string& w) { s->fill.sortingOrder = ReadInt(v, w); });
        IfKey(p, "material", at, [&](const json& v, const std::string& w) {
            if (!v.is_string()) Fail(w, "expected a material name");
            s->fill.material = assets.Get<Material>(v.get<std::string>());
            if (!s->fill.material) Fail(w, "no material named \"" + v.get<std::string>() + "\"");
        });
    });
    IfKey(d, "edge", where, [&](const json& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "width", "top", "bottom", "sortingOrder", "lip", "highlight", "shadow"});
        s->edge.enabled = ReadEnabled(p, at);
        IfKey(p, "width", at, [&](const json& v, const std::string& w) { s->edge.width = ReadFloat(v, w); });
        ReadGradient(p, at, "top", "bottom", s->edge.top, s->edge.bottom);
        IfKey(p, "lip", at, [&](const json& v, const std::string& w) { s->edge.lip = ReadFloat(v, w); });
        // Either lip colour turns the lip on; the other then matches the band at that side.
        const bool highlight = p.contains("highlight"), shadow = p.contains("shadow");
        s->edge.lipped = highlight || shadow;
        s->edge.highlight = s->edge.top;
        s->edge.shadow = s->edge.bottom;
        IfKey(p, "highlight", at, [&](const json& v, const std::string& w) { s->edge.highlight = ReadColor(v, w); });
        IfKey(p, "shadow", at, [&](const json& v, const std::string& w) { s->edge.shadow = ReadColor(v, w); });
        if (s->edge.lipped && (s->edge.lip <= 0 || s->edge.lip * 2 >= s->edge.width)) Fail(at + ".lip", "must be more than 0 and under half the width");
        IfKey(p, "sortingOrder", at, [&](const json& v, const std::string& w) { s->edge.sortingOrder = ReadInt(v, w); });
        if (s->edge.width <= 0) Fail(at + ".width", "must be more than 0");
    });
    IfKey(d, "walls", where, [&](const json& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "width", "height", "color", "sortingOrder"});
        s->walls.enabled = ReadEnabled(p, at);
        IfKey(p, "width", at, [&](const json& v, const std::string& w) { s->walls.width = ReadFloat(v, w); });
        IfKey(p, "height", at, [&](const json& v, const std::string& w) { s->walls.height = ReadFloat(v, w); });
        IfKey(p, "color", at, [&](const json& v, const std::string& w) { s->walls.color = ReadColor(v, w); });
        IfKey(p, "sortingOrder", at, [&](const json& v, const std::string& w) { s->walls.sortingOrder = ReadInt(v, w); });
        if (s->walls.width <= 0 || s->walls.height <= 0) Fail(at, "width and height must be more than 0");
    });
    IfKey(d, "pit", where, [&](const json& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "top", "bottom", "minDepth", "sortingOrder"});
        s->pit.enabled = ReadEnabled(p, at);
        IfKey(p, "minDepth", at, [&](const json& v, const std::string& w) { s->pit.minDepth = ReadFloat(v, w); });
        ReadGradient(p, at, "bottom", "top", s->pit.bottom, s->pit.top);
        IfKey(p, "sortingOrder", at, [&](const json& v, const std::string& w) { s->pit.sortingOrder = ReadInt(v, w); });
    });
    IfKey(d, "decor", where, [&](const json& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "props", "spacing", "scale", "clearance"});
        s->decor.enabled = ReadEnabled(p, at);
        IfKey(p, "props", at, [&](const json& v, const std::string& w) {
            if (!v.is_array() || v.empty()) Fail(w, "expected a list of template names");
            for (const json& n : v) {
                if (!n.is_string()) Fail(w, "expected a list of template names");
                s->decor.props.push_back(n.get<std::string>());
            }
        });
        IfKey(p, "spacing", at, [&](const json& v, const std::string& w) { s->decor.spacing = ReadVec2(v, w); });
        IfKey(p, "scale", at, [&](const json& v, const std::string& w) { s->decor.scale = ReadVec2(v, w); });
        IfKey(p, "clearance", at, [&](const json& v, const std::string& w) { s->decor.clearance = ReadFloat(v, w); });
        if (s->decor.enabled && s->decor.props.empty()) Fail(at + ".props", "name at least one template");
        if (s->decor.spacing.x < 1 || s->decor.spacing.y < s->decor.spacing.x) Fail(at + ".spacing", "expected [least, most] with least at least 1");
    });
    IfKey(d, "strata", where, [&](const json& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "bands", "wave", "wavelength", "sortingOrder"});
        s->strata.enabled = ReadEnabled(p, at);
        IfKey(p, "bands", at, [&](const json& v, const std::string& w) {
            if (!v.is_array() || v.empty()) Fail(w, "expected a list of bands");
            s->strata.bands.clear();
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string bw = w + "[" + std::to_string(i) + "]";
                CheckKeys(v[i], bw, {"depth", "width", "shade"});
                TrackStyle::Stratum b;
                IfKey(v[i], "depth", bw, [&](const json& x, const std::string& xw) { b.depth = ReadFloat(x, xw); });
                IfKey(v[i], "width", bw, [&](const json& x, const std::string& xw) { b.width = ReadFloat(x, xw); });
                IfKey(v[i], "shade", bw, [&](const json& x, const std::string& xw) { b.shade = ReadFloat(x, xw); });
                if (b.depth <= 0 || b.width <= 0 || b.shade < 0) Fail(bw, "depth and width must be more than 0, shade at least 0");
                s->strata.bands.push_back(b);
            }
        });
        IfKey(p, "wave", at, [&](const json& v, const std::string& w) { s->strata.wave = ReadFloat(v, w); });
        IfKey(p, "wavelength", at, [&](const json& v, const std::string& w) { s->strata.wavelength = ReadFloat(v, w); });
        IfKey(p, "sortingOrder", at, [&](const json& v, const std::string& w) { s->strata.sortingOrder = ReadInt(v, w); });
        if (s->strata.enabled && s->strata.bands.empty()) Fail(at + ".bands", "list at least one band");
        if (s->strata.wave < 0 || s->strata.wavelength <= 0) Fail(at, "wave must be at least 0 and wavelength more than 0");
    });
    IfKey(d, "stones", where, [&](const json& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "density", "size", "depth", "colors", "cracks", "crackColor", "sortingOrder"});
        s->stones.enabled = ReadEnabled(p, at);
        IfKey(p, "density", at, [&](const json& v, const std::string& w) { s->stones.density = ReadFloat(v, w); });
        IfKey(p, "size", at, [&](const json& v, const std::string& w) { s->stones.size = ReadVec2(v, w); });
        IfKey(p, "depth", at, [&](const json& v, const std::string& w) { s->stones.depth = ReadFloat(v, w); });
        IfKey(p, "colors", at, [&](const json& v, const std::string& w) {
            if (!v.is_array() || v.empty()) Fail(w, "expected a list of colours");
            s->stones.colors.clear();
            for (size_t i = 0; i < v.size(); ++i) s->stones.colors.push_back(ReadColor(v[i], w + "[" + std::to_string(i) + "]"));
        });
        IfKey(p, "cracks", at, [&](const json& v, const std::string& w) { s->stones.cracks = ReadFloat(v, w); });
        IfKey(p, "crackColor", at, [&](const json& v, const std::string& w) { s->stones.crackColor = ReadColor(v, w); });
        IfKey(p, "sortingOrder", at, [&](const json& v, const std::string& w) { s->stones.sortingOrder = ReadInt(v, w); });
        if (s->stones.enabled && s->stones.colors.empty()) Fail(at + ".colors", "name at least one colour");
        if (s->stones.density < 0 || s->stones.depth <= 0) Fail(at, "density must be at least 0 and depth more than 0");
        if (s->stones.size.x <= 0 || s->stones.size.y < s->stones.size.x) Fail(at + ".size", "expected [least, most] radius with least more than 0");
        if (s->stones.cracks < 0 || s->stones.cracks > 1) Fail(at + ".cracks", "expected a share from 0 to 1");
    });
    IfKey(d, "surface", where, [&](const json& p, const std::string& at) {
        CheckKeys(p, at, {"enabled", "kind", "spacing", "size", "color", "color2", "sortingOrder"});
        s->surface.enabled = ReadEnabled(p, at);
        IfKey(p, "kind", at, [&](const json& v, const std::string& w) {
            static const std::pair<const char*, TrackStyle::SurfaceKind> kinds[] = {
                {"grass", TrackStyle::SurfaceKind::Grass}, {"ripples", TrackStyle::SurfaceKind::Ripples},
                {"lumps", TrackStyle::SurfaceKind::Lumps}, {"rubble", TrackStyle::SurfaceKind::Rubble},
                {"shine", TrackStyle::SurfaceKind::Shine}};
            const std::string k = v.is_string() ? v.get<std::string>() : "";
            bool found = false;
            for (auto& [n, kind] : kinds)
                if (k == n) s->surface.kind = kind, found = true;
            if (!found) Fail(w, "expected grass, ripples, lumps, rubble or shine");
        });
        IfKey(p, "spacing", at, [&](const json& v, const std::string& w) { s->surface.spacing = ReadVec2(v, w); });
        IfKey(p, "size", at, [&](const json& v, const std::string& w) { s->surface.size = ReadVec2(v, w); });
        ReadGradient(p, at, "color", "color2", s->surface.color, s->surface.color2);
        IfKey(p, "sortingOrder", at, [&](const json& v, const std::string& w) { s->surface.sortingOrder = ReadInt(v, w); });
        if (s->surface.spacing.x < 0.05f || s->surface.spacing.y < s->surface.spacing.x) Fail(at + ".spacing", "expected [least, most] with least at least 0.05");
        if (s->surface.size.x <= 0 || s->surface.size.y < s->surface.size.x) Fail(at + ".size", "expected [least, most] with least more than 0");
    });
    return s;
}

}  // namespace

void AddTrackStyles(AssetLibrary& assets, const std::string& dataDir) {
    const std::string file = dataDir + "/assets/track-styles.json";
    // Read once, on the first style asked for: runs that draw no track never touch the file.
    auto entries = std::make_shared<std::map<std::string, json, std::less<>>>();
    auto loaded = std::make_shared<bool>(false);
    auto load = [file, entries, loaded] {
        if (*loaded) return;
        *loaded = true;
        if (!std::filesystem::exists(file)) return;
        const json doc = ReadFile(file);
        if (!doc.is_object()) Fail(file, "expected an object with a \"styles\" list");
        for (auto& [key, v] : doc.items())
            if (key != "styles" && key != "format") Fail(file, "unknown key \"" + key + "\" (expected \"styles\" and an optional \"format\")");
        if (auto f = doc.find("format"); f != doc.end() && (!f->is_number_unsigned() || f->get<uint64_t>() < 1 || f->get<uint64_t>() > kDataFormat))
            Fail(file, "format " + f->dump() + ": this game reads style files of format 1 to " + std::to_string(kDataFormat));
        auto styles = doc.find("styles");
        if (styles == doc.end() || !styles->is_array()) Fail(file, "expected a \"styles\" list");
        for (size_t i = 0; i < styles->size(); ++i) {
            const json& e = (*styles)[i];
            const std::string where = file + ": styles[" + std::to_string(i) + "]";
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) Fail(where, "each style needs a \"name\" string");
            if (!entries->emplace(e["name"].get<std::string>(), e).second)
                Fail(where, "a second style named \"" + e["name"].get<std::string>() + "\"");
        }
    };
    assets.AddProvider<TrackStyle>([file, entries, load, &assets](const std::string& name) -> std::shared_ptr<const TrackStyle> {
        load();
        if (!entries->count(name)) return nullptr;
        std::vector<std::string> chain{name};
        return Make(Resolve(*entries, name, file, chain), name, file + ": style \"" + name + "\"", assets);
    });
}

}  // namespace engine
