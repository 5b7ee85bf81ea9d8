/*
 * Indexes the entries of textures.json by name in the constructor and builds a texture or material
 * from its entry each time one is asked for, keeping no copy of what it built. Both maps hold
 * pointers into the parsed document, so doc_ has to stay alive and unchanged while they are used.
 * A material takes its texture through the AssetLibrary passed in, not from MakeTexture directly.
 * A name that is not described gives nullptr, while a malformed entry goes to Fail with the place
 * of the fault.
 */
#include "engine/render/TextureLibrary.h"

#include <filesystem>

#include "engine/data/AssetLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/JsonRead.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGenerator.h"

namespace engine {

namespace {

using jsonread::Fail;
using jsonread::ReadColor;
using jsonread::ReadFloat;
using jsonread::ReadVec2;

// The deleter does nothing because the built-in textures are shared and not owned by the caller; a
// default deleter would free them when the last pointer goes.
std::shared_ptr<const Texture> Builtin(const Texture& t) { return std::shared_ptr<const Texture>(&t, [](const Texture*) {}); }

}  // namespace

TextureLibrary::TextureLibrary(const std::string& dataDir) : dataDir_(dataDir) {
    file_ = dataDir + "/assets/textures.json";
    // A missing file is no error: both maps stay empty, and the built-in textures and fonts still
    // work.
    if (!std::filesystem::exists(file_)) return;
    doc_ = jsonread::ReadFile(file_);
    const JsonValue& doc = doc_->root();
    if (!doc.IsObject()) Fail(file_, "expected an object with \"textures\" and \"materials\"");
    // Generic over the map so that both lists get the same checks. An absent list counts as empty,
    // and the third texture is reported as "textures[2]".
    auto collect = [&](const char* key, auto& into) {
        const JsonValue* list = doc.Find(key);
        if (!list) return;
        if (!list->IsArray()) Fail(file_, std::string("\"") + key + "\" must be a list");
        for (size_t i = 0; i < list->size(); ++i) {
            const JsonValue& e = (*list)[i];
            std::string where = file_ + ": " + key + "[" + std::to_string(i) + "]";
            const JsonValue* n = e.Find("name");
            if (!n || !n->IsString()) Fail(where, "each entry needs a \"name\" string");
            std::string name(n->String());
            // emplace leaves the map alone when the name exists, so a false second value reveals
            // the duplicate.
            if (!into.emplace(name, &e).second) Fail(where, "a second entry named \"" + name + "\"");
        }
    };
    collect("textures", textures_);
    collect("materials", materials_);
    // Without this check a misspelt list name would pass as an absent list and its entries would
    // silently vanish.
    for (const JsonValue* key : doc.SortedKeys())
        if (key->String() != "textures" && key->String() != "materials")
            Fail(file_, "unknown key \"" + std::string(key->String()) + "\" (expected \"textures\" and \"materials\")");
}

std::shared_ptr<const Texture> TextureLibrary::MakeTexture(const std::string& name) const {
    auto it = textures_.find(name);
    // The file's entries are looked up before the built-ins, so an entry named "White" replaces
    // the built-in one. FromJson first runs here, so a bad type or pattern key shows up on
    // request, not at load.
    if (it != textures_.end()) return std::shared_ptr<const Texture>(TextureGenerator::FromJson(*it->second, file_));
    if (name == "White") return Builtin(TextureGenerator::White());
    if (name == "Disc") return Builtin(TextureGenerator::Disc());
    if (name == "Glow") return Builtin(TextureGenerator::Glow());
    return nullptr;
}

std::shared_ptr<const Material> TextureLibrary::MakeMaterial(const std::string& name, AssetLibrary& assets) const {
    auto it = materials_.find(name);
    if (it == materials_.end()) return nullptr;
    const JsonValue& d = *it->second;
    const std::string where = file_ + ": material \"" + name + "\"";
    // Starts from the defaults of Material; only the keys present in the entry overwrite them.
    auto m = std::make_shared<Material>();
    m->name = name;
    for (const JsonValue* k : d.SortedKeys()) {  // in key order: of several faults the first so named
        const std::string_view key = k->String();
        // The value sits directly after its key in the document, so it is read as the next element
        // from the key pointer.
        const JsonValue& v = k[1];
        const std::string at = where + "." + std::string(key);
        if (key == "name") continue;
        if (key == "texture") {
            if (!v.IsString()) Fail(at, "expected a texture name");
            m->mainTexture = assets.Get<Texture>(std::string(v.String()));
            // A missing texture stops the material here, so a returned material with a "texture"
            // key has its texture set.
            if (!m->mainTexture) Fail(at, "no texture named \"" + std::string(v.String()) + "\"");
        } else if (key == "color") {
            m->color = ReadColor(v, at);
        } else if (key == "textureScale") {
            m->mainTextureScale = ReadVec2(v, at);
        } else if (key == "textureOffset") {
            m->mainTextureOffset = ReadVec2(v, at);
        } else if (key == "blend") {
            // A value that is not a string becomes empty and ends in the same error as an unknown
            // word.
            std::string b = v.IsString() ? std::string(v.String()) : "";
            if (b == "alpha") m->blend = BlendMode::Alpha;
            else if (b == "additive") m->blend = BlendMode::Additive;
            else if (b == "opaque") m->blend = BlendMode::Opaque;
            else Fail(at, "expected \"alpha\", \"additive\" or \"opaque\"");
        } else if (key == "fog") {
            if (!v.IsBool()) Fail(at, "expected true or false");
            m->fog = v.Bool();
        } else if (key == "fogStart") {
            m->fogStart = ReadFloat(v, at);
        } else if (key == "fogEnd") {
            m->fogEnd = ReadFloat(v, at);
        } else if (key == "fogDensity") {
            m->fogDensity = ReadFloat(v, at);
        } else if (key == "fogColor") {
            if (!v.IsString()) Fail(at, "expected the name of a global colour");
            // Only the name is kept; whether such a colour exists is not checked here.
            m->fogColorName = std::string(v.String());
        } else {
            Fail(where, "unknown key \"" + std::string(key) +
                            "\" (expected texture, color, textureScale, textureOffset, blend, fog, fogStart, fogEnd, fogDensity, fogColor)");
        }
    }
    return m;
}

std::shared_ptr<const Font> TextureLibrary::MakeFont(const std::string& name) const {
    // The name becomes part of a path, so one that is empty or could lead to another folder is
    // refused with nullptr.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
    // The data folder comes first, so a font placed there wins over a system font of the same
    // name.
    for (const std::string& dir : {dataDir_ + "/assets/fonts", std::string(kFontDirectory)}) {
        std::string path = dir + "/" + name + ".ttf";
        if (std::filesystem::exists(path)) return std::make_shared<Font>(name, path);
    }
    return nullptr;
}

std::vector<std::string> TextureLibrary::TextureNames() const {
    std::vector<std::string> out;
    // The map yields the names in sorted order, not file order, and built-ins appear only if the
    // file lists them.
    for (auto& [n, d] : textures_) out.push_back(n);
    return out;
}

std::vector<std::string> TextureLibrary::MaterialNames() const {
    std::vector<std::string> out;
    for (auto& [n, d] : materials_) out.push_back(n);
    return out;
}

}  // namespace engine
