#include "engine/data/DataLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/data/PlanCompiler.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TemplateWarming.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// "file:line:column" of a byte offset.
std::string PlaceOf(std::string_view text, size_t at, const std::string& source) {
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < at && i < text.size(); ++i)
        if (text[i] == '\n') ++line, lineStart = i + 1;
    return source + ":" + std::to_string(line) + ":" + std::to_string(at - lineStart + 1);
}

// What the parser lets pass: nesting deep enough to exhaust the stack further on, and a key written
// twice in one object (the parser would keep one of the two without a word). One pass before parsing,
// so a hostile file never reaches a recursive step. Not a validator: the parser reports bad syntax.
void CheckJsonShape(std::string_view text, const std::string& source) {
    struct Level {
        bool object;
        bool expectKey;
        std::vector<std::string> keys;  // few per object: a scan beats hashing
    };
    std::vector<Level> levels;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const size_t start = i;
            bool escaped = false;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') escaped = true, ++i;
            if (i >= text.size() || levels.empty() || !levels.back().object || !levels.back().expectKey) continue;
            Level& level = levels.back();
            level.expectKey = false;
            std::string key(text.substr(start + 1, i - start - 1));
            if (escaped) {
                const Json decoded = Json::parse(text.substr(start, i - start + 1), nullptr, false);
                if (!decoded.is_string()) continue;  // the parser will say what is wrong
                key = decoded.get<std::string>();
            }
            if (std::find(level.keys.begin(), level.keys.end(), key) != level.keys.end())
                throw DataError(PlaceOf(text, start, source) + ": the key " + Quoted(key) +
                                " appears twice in one object (each key may be given once)");
            level.keys.push_back(std::move(key));
        } else if (c == '{' || c == '[') {
            if (levels.size() >= kMaxJsonDepth)
                throw DataError(PlaceOf(text, i, source) + ": lists and objects nest more than " + std::to_string(kMaxJsonDepth) +
                                " deep");
            levels.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!levels.empty()) levels.pop_back();
        } else if (c == ',' && !levels.empty()) {
            levels.back().expectKey = levels.back().object;
        }
    }
}

// Invalid JSON reports "file:line:column: invalid JSON: what the parser expected".
Json ParseJson(std::string_view text, const std::string& source) {
    CheckJsonShape(text, source);
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        const size_t at = std::min<size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        std::string reason = e.what();
        if (const size_t c = reason.find("column "); c != std::string::npos)
            if (const size_t colon = reason.find(": ", c); colon != std::string::npos) reason = reason.substr(colon + 2);
        throw DataError(PlaceOf(text, at, source) + ": invalid JSON: " + reason);
    }
}

// A document's root "format" is read and taken out here, so the compiler sees only the current format
// (anywhere else in a document "format" stays an unknown key). A file without one is current.
Json ReadDocument(std::string_view text, const std::string& source) {
    Json doc = ParseJson(text, source);
    if (!doc.is_object()) return doc;
    const auto f = doc.find("format");
    if (f == doc.end()) return doc;
    if (!f->is_number_unsigned() || f->get<uint64_t>() < 1)
        throw DataError(source + ": format: expected a whole number from 1 (the data format version), got " + f->dump());
    const uint64_t format = f->get<uint64_t>();
    if (format > static_cast<uint64_t>(kDataFormat))
        throw DataError(source + ": format " + std::to_string(format) + " is newer than format " + std::to_string(kDataFormat) +
                        ", the newest this game reads: the game is older than the file; update the game to load it");
    doc.erase(f);
    // A file of an older format is migrated to the current one here, before it is compiled. Format 1 is
    // the first, so there is nothing older yet.
    return doc;
}

std::string Join(const std::string& dir, const std::string& rest) {
    if (dir.empty()) return rest;
    return dir.back() == '/' ? dir + rest : dir + "/" + rest;
}

}  // namespace

// --- Templates -----------------------------------------------------------------------------------------

class DataLoader::JsonTemplate final : public PlanTemplate {
public:
    JsonTemplate(DataLoader& loader, std::string name, std::string file)
        : PlanTemplate(std::move(name)), loader_(loader), file_(std::move(file)) {}

    /// Replaces the content with a document held in memory.
    void SetDocument(Json doc) {
        doc_ = std::move(doc);
        file_.clear();
        plan_.reset();
    }

    const NodePlan& Plan() const override {
        if (plan_) return *plan_;
        const std::string source = file_.empty() ? "template " + Quoted(name()) : file_;
        const PlanCompiler compiler(loader_.registry_, source);
        if (doc_) {
            plan_ = std::make_unique<NodePlan>(compiler.CompileTemplate(*doc_, name()));
            doc_.reset();  // the plan holds everything a copy needs
        } else {
            plan_ = std::make_unique<NodePlan>(compiler.CompileTemplate(ReadDocument(ReadFile(file_), file_), name()));
        }
        return *plan_;
    }

    Object& Build(Engine& engine, Object* parent) const override {
        SceneBuilder builder(engine, loader_.registry_, loader_.assets_,
                             [this](std::string_view n) { return loader_.FindPlanTemplate(n); });
        return builder.BuildCopy(*this, parent);
    }

private:
    DataLoader& loader_;
    std::string file_;  // empty for a document held in memory
    mutable std::optional<Json> doc_;
    mutable std::unique_ptr<NodePlan> plan_;
};

struct DataLoader::ScenePlan {
    std::vector<NodePlan> roots;
};

// --- Loader --------------------------------------------------------------------------------------------

DataLoader::DataLoader(std::string dataDir, const ComponentRegistry& registry, AssetLibrary& assets)
    : dataDir_(std::move(dataDir)), registry_(registry), assets_(assets) {
    if (dataDir_.empty()) return;  // documents in memory only
    const std::string templatesDir = Join(dataDir_, "templates");
    std::error_code ec;
    if (fs::is_directory(templatesDir, ec)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(templatesDir, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::map<std::string, std::string> firstFile;
        for (const fs::path& file : files) {
            const std::string name = file.stem().string();
            // Lexically: the files come from iterating that folder, and fs::relative would resolve symlinks
            // along both paths, a dozen system calls per template.
            const std::string shown = Join(templatesDir, file.lexically_relative(templatesDir).generic_string());
            auto [first, fresh] = firstFile.try_emplace(name, shown);
            if (!fresh)
                throw DataError(shown + ": a template named " + Quoted(name) + " already comes from " + first->second +
                                "; template names (file names without .json) must be unique");
            templates_[name] = std::make_unique<JsonTemplate>(*this, name, shown);
        }
    }

    const std::string buildFile = Join(dataDir_, "build.json");
    if (fs::exists(buildFile, ec)) {
        const Json doc = ReadDocument(ReadFile(buildFile), buildFile);
        const auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
        if (!doc.is_object() || scenes == doc.end() || !scenes->is_array())
            throw DataError(buildFile + ": expected { \"scenes\": [\"FirstScene\", ...] }");
        for (const auto& [key, value] : doc.items())
            if (key != "scenes") throw DataError(buildFile + ": unknown key " + Quoted(key) + " (build.json holds \"scenes\" and an optional \"format\")");
        for (size_t i = 0; i < scenes->size(); ++i) {
            const Json& s = (*scenes)[i];
            const std::string where = buildFile + ": scenes[" + std::to_string(i) + "]";
            if (!s.is_string() || s.get_ref<const std::string&>().empty()) throw DataError(where + ": expected a scene name");
            const std::string name = s.get<std::string>();
            if (std::find(buildList_.begin(), buildList_.end(), name) != buildList_.end())
                throw DataError(where + ": the scene " + Quoted(name) + " is listed twice");
            const std::string file = Join(dataDir_, "scenes/" + name + ".json");
            if (!fs::is_regular_file(file, ec)) throw DataError(where + ": no scene " + Quoted(name) + " (there is no " + file + ")");
            buildList_.push_back(name);
        }
    }
}

DataLoader::~DataLoader() = default;

PlanTemplate* DataLoader::FindPlanTemplate(std::string_view name) {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

const Template* DataLoader::FindTemplate(std::string_view name) { return FindPlanTemplate(name); }

size_t DataLoader::ObjectsInCopy(const Template& tmpl, size_t upTo) {
    const PlanTemplate* own = FindPlanTemplate(tmpl.name());
    if (own != &tmpl) return upTo + 1;
    try {
        return CountObjects(own->Plan(), upTo, 1);
    } catch (const DataError&) {
        return upTo + 1;  // its spawn will say what is wrong
    }
}

size_t DataLoader::CountObjects(const NodePlan& node, size_t upTo, int nesting) {
    size_t n = 1;
    if (!node.templateName.empty()) {
        const PlanTemplate* t = FindPlanTemplate(node.templateName);
        if (!t || nesting >= kMaxTemplateNesting) return upTo + 1;
        n = CountObjects(t->Plan(), upTo, nesting + 1);
    }
    auto add = [&](const std::vector<NodePlan>& children) {
        for (const NodePlan& child : children) {
            if (n > upTo) return;
            n += CountObjects(child, upTo - std::min(n, upTo), nesting);
        }
    };
    add(node.patch.children);
    for (const OverridePlan& ov : node.overrides) add(ov.patch.children);
    return std::min(n, upTo + 1);
}

void DataLoader::WarmPools(Engine& engine) { WarmNamedTemplates(engine, *this); }

std::vector<std::string> DataLoader::TemplateNames() const {
    std::vector<std::string> names;
    names.reserve(templates_.size());
    for (const auto& [name, t] : templates_) names.push_back(name);
    return names;
}

void DataLoader::AddTemplate(const std::string& name, std::string_view json) {
    Json doc = ReadDocument(json, "template " + Quoted(name));
    auto& slot = templates_[name];
    // The object stays when replaced, so TemplateRefs already handed out keep working.
    if (!slot) slot = std::make_unique<JsonTemplate>(*this, name, std::string());
    slot->SetDocument(std::move(doc));
    // What was found about the templates that include this one no longer holds.
    for (const auto& [n, t] : templates_) t->ForgetCheck();
}

std::vector<Object*> DataLoader::Build(Engine& engine, const ScenePlan& plan) {
    SceneBuilder builder(engine, registry_, assets_, [this](std::string_view n) { return FindPlanTemplate(n); });
    return builder.BuildScene(plan.roots);
}

std::vector<Object*> DataLoader::BuildScene(Engine& engine, const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        const std::string file = Join(dataDir_, "scenes/" + name + ".json");
        std::error_code ec;
        if (dataDir_.empty() || !fs::is_regular_file(file, ec)) throw DataError("no scene named " + Quoted(name) + " (there is no " + file + ")");
        auto plan = std::make_unique<ScenePlan>();
        plan->roots = PlanCompiler(registry_, file).CompileScene(ReadDocument(ReadFile(file), file));
        it = scenes_.emplace(name, std::move(plan)).first;
    }
    return Build(engine, *it->second);
}

std::vector<Object*> DataLoader::BuildFromString(Engine& engine, std::string_view json, const std::string& source) {
    ScenePlan plan;
    plan.roots = PlanCompiler(registry_, source).CompileScene(ReadDocument(json, source));
    return Build(engine, plan);
}

void DataLoader::AddScene(const std::string& name, std::string_view json, const std::string& source) {
    auto plan = std::make_unique<ScenePlan>();
    plan->roots = PlanCompiler(registry_, source).CompileScene(ReadDocument(json, source));
    scenes_[name] = std::move(plan);
    if (std::find(buildList_.begin(), buildList_.end(), name) == buildList_.end()) buildList_.push_back(name);
}

}  // namespace engine
