/*
 * Turns scene and template JSON into compiled plans and has SceneBuilder make objects from them.
 * The constructor lists the template files by stem and checks build.json, but opens no template or
 * scene file; those are read and compiled when first needed and the plan is kept. Text from disk
 * and from memory takes the same route: ReadDocument removes the format key, PlanCompiler makes
 * NodePlans, and SceneBuilder builds from those. Templates are found by name through
 * FindPlanTemplate while building or counting, so the order in which they were registered does not
 * matter.
 */
#include "engine/data/DataLoader.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/data/PlanCompiler.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TemplateWarming.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string ReadFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) throw DataError(path + ": cannot be read");
    return text;
}

// A document's root "format" is read and taken out here, so the compiler sees only the current format
// (anywhere else in a document "format" stays an unknown key). A file without one is current.
JsonDocument ReadDocument(std::string_view text, const std::string& source) {
    JsonDocument doc = JsonDocument::Parse(text, source);
    const JsonValue* f = doc.root().Find("format");
    if (!f) return doc;
    if (!f->IsUnsigned() || f->Unsigned() < 1)
        throw DataError(source + ": format: expected a whole number from 1 (the data format version), got " + f->Dump());
    const uint64_t format = f->Unsigned();
    if (format > static_cast<uint64_t>(kDataFormat))
        throw DataError(source + ": format " + std::to_string(format) + " is newer than format " + std::to_string(kDataFormat) +
                        ", the newest this game reads: the game is older than the file; update the game to load it");
    // `f` points into the root being edited, so it must not be used after this; the number was
    // copied out above.
    doc.EraseFromRoot("format");
    // A file of an older format is migrated to the current one here, before it is compiled. Format 1 is
    // the first, so there is nothing older yet.
    return doc;
}

// "data" and "data/" both give "data/templates". An empty `dir` returns `rest` as it is, with no
// leading slash that would make it an absolute path.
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
    void SetDocument(JsonDocument doc) {
        // The new document is only stored here; Plan() compiles it on the next call. Clearing
        // `file_` makes messages name the template instead of a file. Dropping `plan_` ends the
        // life of the NodePlan that Plan() returned before, so no caller may still hold that
        // reference.
        doc_ = std::move(doc);
        file_.clear();
        plan_.reset();
    }

    // Compiles once and returns the kept plan from then on. `plan_` is set only after the compiler
    // succeeds, so bad data throws again on each call: a document in memory is still held in
    // `doc_`, and a file is read anew.
    const NodePlan& Plan() const override {
        if (plan_) return *plan_;
        const std::string source = file_.empty() ? "template " + Quoted(name()) : file_;
        const PlanCompiler compiler(loader_.registry_, source);
        if (doc_) {
            plan_ = std::make_unique<NodePlan>(compiler.CompileTemplate(doc_->root(), name()));
            doc_.reset();  // the plan holds everything a copy needs
        } else {
            plan_ = std::make_unique<NodePlan>(compiler.CompileTemplate(ReadDocument(ReadFile(file_), file_).root(), name()));
        }
        return *plan_;
    }

    Object& Build(Engine& engine, Object* parent) const override {
        // The lookup gives the builder the templates nested in this one by name, from the same
        // loader, so a template replaced through AddTemplate is found in its new form.
        SceneBuilder builder(engine, loader_.registry_, loader_.assets_,
                             [this](std::string_view n) { return loader_.FindPlanTemplate(n); });
        return builder.BuildCopy(*this, parent);
    }

private:
    // The loader owns this template through `templates_`, so the reference stays valid for the
    // template's whole life.
    DataLoader& loader_;
    std::string file_;  // empty for a document held in memory
    mutable std::optional<JsonDocument> doc_;
    mutable std::unique_ptr<NodePlan> plan_;
};

// The compiled roots of one scene. It holds plans and no objects, so one ScenePlan can serve many
// loads of the scene.
struct DataLoader::ScenePlan {
    std::vector<NodePlan> roots;
};

// --- Loader --------------------------------------------------------------------------------------------

DataLoader::DataLoader(std::string dataDir, const ComponentRegistry& registry, AssetLibrary& assets)
    : dataDir_(std::move(dataDir)), registry_(registry), assets_(assets) {
    if (dataDir_.empty()) return;  // documents in memory only
    const std::string templatesDir = Join(dataDir_, "templates");
    std::error_code ec;
    // With an error code a missing folder reads as false instead of throwing, which lets a data
    // directory go without templates.
    if (fs::is_directory(templatesDir, ec)) {
        // Names below the folder, '/' between folders. Taken off the paths as strings: fs::path
        // compares, extensions and lexically_relative made most of this loop's cost.
        const std::string prefix = templatesDir + "/";
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(templatesDir, ec)) {
            if (!entry.is_regular_file()) continue;
            const std::string& path = entry.path().native();
            // Entries normally begin with the folder they were listed from, and cutting that
            // prefix is enough. The slower relative path is only for an entry spelled differently.
            std::string rel = path.compare(0, prefix.size(), prefix) == 0
                                  ? path.substr(prefix.size())
                                  : entry.path().lexically_relative(templatesDir).generic_string();
            const size_t slash = rel.rfind('/');
            // For "enemies/Bat.json" the slash is at 7, so the file name has 16 - 8 = 8 characters
            // and passes.
            const size_t nameSize = rel.size() - (slash == std::string::npos ? 0 : slash + 1);
            if (nameSize > 5 && rel.ends_with(".json")) files.push_back(std::move(rel));  // not ".json" alone: no stem
        }
        // In path order, folder by folder (a '/' sorts before any character of a name), as fs::path
        // compares: which of two same-named files comes first decides which one a message blames.
        std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
            // '/' maps to 0 and every other byte to its value plus 1, so "a/z" comes before "a-b"
            // although '-' is less than '/' in ASCII. The unsigned cast keeps bytes above 127
            // after the ASCII ones where char is signed.
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return (x == '/' ? 0 : static_cast<unsigned char>(x) + 1) < (y == '/' ? 0 : static_cast<unsigned char>(y) + 1);
            });
        });
        std::map<std::string, std::string> firstFile;
        for (const std::string& file : files) {
            const size_t slash = file.rfind('/');
            const size_t from = slash == std::string::npos ? 0 : slash + 1;
            // "enemies/Bat.json" has `from` 8, and 16 - 8 - 5 = 3 characters give "Bat". The
            // folder is not part of the name, so the same stem in two folders is a clash.
            const std::string name = file.substr(from, file.size() - from - 5);
            const std::string shown = Join(templatesDir, file);
            // try_emplace leaves an existing entry alone, so `first` still holds the earlier file
            // for the message.
            auto [first, fresh] = firstFile.try_emplace(name, shown);
            if (!fresh)
                throw DataError(shown + ": a template named " + Quoted(name) + " already comes from " + first->second +
                                "; template names (file names without .json) must be unique");
            templates_[name] = std::make_unique<JsonTemplate>(*this, name, shown);
        }
    }

    const std::string buildFile = Join(dataDir_, "build.json");
    // build.json is optional: without it the build list stays empty until AddScene or SetBuildList
    // fills it.
    if (fs::exists(buildFile, ec)) {
        const JsonDocument file = ReadDocument(ReadFile(buildFile), buildFile);
        const JsonValue& doc = file.root();
        const JsonValue* scenes = doc.Find("scenes");
        if (!scenes || !scenes->IsArray())
            throw DataError(buildFile + ": expected { \"scenes\": [\"FirstScene\", ...] }");
        // Unknown keys are errors, so a misspelled one is reported instead of being ignored.
        // "format" does not show up here because ReadDocument has taken it out.
        for (const auto& [key, value] : doc.members())
            if (key != "scenes") throw DataError(buildFile + ": unknown key " + Quoted(key) + " (build.json holds \"scenes\" and an optional \"format\")");
        for (size_t i = 0; i < scenes->size(); ++i) {
            const JsonValue& s = (*scenes)[i];
            const std::string where = buildFile + ": scenes[" + std::to_string(i) + "]";
            if (!s.IsString() || s.String().empty()) throw DataError(where + ": expected a scene name");
            const std::string name(s.String());
            if (std::find(buildList_.begin(), buildList_.end(), name) != buildList_.end())
                throw DataError(where + ": the scene " + Quoted(name) + " is listed twice");
            const std::string file = Join(dataDir_, "scenes/" + name + ".json");
            // Checked now so that a listed scene without a file stops the start, not a later load.
            // The scene's content is not read yet.
            if (!fs::is_regular_file(file, ec)) throw DataError(where + ": no scene " + Quoted(name) + " (there is no " + file + ")");
            buildList_.push_back(name);
        }
    }
}

// Defined here, where JsonTemplate and ScenePlan are complete types; the unique_ptrs in the maps
// need that to delete them.
DataLoader::~DataLoader() = default;

PlanTemplate* DataLoader::FindPlanTemplate(std::string_view name) {
    // The map compares with std::less<>, so a string_view is looked up without making a string
    // first.
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

const Template* DataLoader::FindTemplate(std::string_view name) { return FindPlanTemplate(name); }

size_t DataLoader::ObjectsInCopy(const Template& tmpl, size_t upTo) {
    const PlanTemplate* own = FindPlanTemplate(tmpl.name());
    // Compared by address, since a template from elsewhere can carry a name this loader also
    // knows.
    if (own != &tmpl) return upTo + 1;
    try {
        // Nesting starts at 1 because `tmpl` itself is the first level.
        return CountObjects(own->Plan(), upTo, 1);
    } catch (const DataError&) {
        return upTo + 1;  // its spawn will say what is wrong
    }
}

// Counts the objects `node` builds, itself included, and stops early once the count passes `upTo`.
// The result is at most upTo + 1, which stands for "too many" as well as for a template that is
// unknown or nested too deep.
size_t DataLoader::CountObjects(const NodePlan& node, size_t upTo, int nesting) {
    size_t n = 1;
    if (!node.templateName.empty()) {
        const PlanTemplate* t = FindPlanTemplate(node.templateName);
        // The nesting limit also ends the recursion when templates contain each other in a circle.
        if (!t || nesting >= kMaxTemplateNesting) return upTo + 1;
        // Assigned, not added: the root of the copied template is this node's own object. A node
        // that copies a template of 3 objects and adds 2 children counts 3, then 5.
        n = CountObjects(t->Plan(), upTo, nesting + 1);
    }
    auto add = [&](const std::vector<NodePlan>& children) {
        for (const NodePlan& child : children) {
            if (n > upTo) return;
            // A child only gets what is left. With `upTo` 10 and `n` 8 it counts up to 2 and
            // returns at most 3, so `n` ends at 11 or less and the next pass stops.
            n += CountObjects(child, upTo - std::min(n, upTo), nesting);
        }
    };
    add(node.patch.children);
    // Overrides act on objects the template's count already holds, so only the children they add
    // are counted.
    for (const OverridePlan& ov : node.overrides) add(ov.patch.children);
    return std::min(n, upTo + 1);
}

void DataLoader::WarmPools(Engine& engine) { WarmNamedTemplates(engine, *this); }

std::vector<std::string> DataLoader::TemplateNames() const {
    std::vector<std::string> names;
    names.reserve(templates_.size());
    // The map iterates in key order, so the names come out sorted.
    for (const auto& [name, t] : templates_) names.push_back(name);
    return names;
}

void DataLoader::AddTemplate(const std::string& name, std::string_view json) {
    // Parsed before the map is touched: invalid JSON throws here and leaves an earlier template of
    // that name as it was.
    JsonDocument doc = ReadDocument(json, "template " + Quoted(name));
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
        // The test for an empty `dataDir_` is needed because Join would then give
        // "scenes/<name>.json", a path relative to the working directory. Scenes added from memory
        // were already found in `scenes_`.
        if (dataDir_.empty() || !fs::is_regular_file(file, ec)) throw DataError("no scene named " + Quoted(name) + " (there is no " + file + ")");
        auto plan = std::make_unique<ScenePlan>();
        // The temporary document lives to the end of this statement, long enough for the compiler.
        // If reading or compiling throws, nothing has been put in `scenes_`, and the next call
        // reads the file again.
        plan->roots = PlanCompiler(registry_, file).CompileScene(ReadDocument(ReadFile(file), file).root());
        it = scenes_.emplace(name, std::move(plan)).first;
    }
    return Build(engine, *it->second);
}

std::vector<Object*> DataLoader::BuildFromString(Engine& engine, std::string_view json, const std::string& source) {
    ScenePlan plan;
    // The plan is local and never enters `scenes_`, so the same text is compiled again on each
    // call.
    plan.roots = PlanCompiler(registry_, source).CompileScene(ReadDocument(json, source).root());
    return Build(engine, plan);
}

void DataLoader::AddScene(const std::string& name, std::string_view json, const std::string& source) {
    auto plan = std::make_unique<ScenePlan>();
    plan->roots = PlanCompiler(registry_, source).CompileScene(ReadDocument(json, source).root());
    // Reached only when the compile succeeded, which is how bad data leaves the earlier scene in
    // place.
    scenes_[name] = std::move(plan);
    // A scene already listed keeps its position, so replacing one does not change the build order.
    if (std::find(buildList_.begin(), buildList_.end(), name) == buildList_.end()) buildList_.push_back(name);
}

}  // namespace engine
