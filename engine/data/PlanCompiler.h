#pragma once
// Internal to the loader: checks a parsed scene or template document against the component registry and
// compiles it into build plans. Every problem it finds is a DataError naming the file, the object path,
// the component and field, and what was expected.

#include <string>
#include <vector>

#include "engine/data/BuildPlan.h"
#include "engine/data/JsonReader.h"

namespace engine {

class PlanCompiler {
public:
    /// `file` names the document in messages ("data/scenes/Level1.json").
    PlanCompiler(const ComponentRegistry& registry, std::string file);

    /// A scene document: { "objects": [ ... ] }.
    std::vector<NodePlan> CompileScene(const JsonValue& doc) const;
    /// A template document: one object tree; its root is named `templateName` unless it says otherwise.
    NodePlan CompileTemplate(const JsonValue& doc, const std::string& templateName) const;

private:
    enum class Role { SceneObject, Child, TemplateRoot };
    NodePlan CompileNode(const JsonValue& j, const std::string& parentPath, const std::string& fallbackName,
                         Role role) const;
    void CompilePatch(const JsonValue& j, const std::string& path, const std::string& where, bool isOverride,
                      ObjectPatch& out) const;
    ComponentPlan CompileComponent(const JsonValue& j, const std::string& objectWhere, size_t index) const;

    const ComponentRegistry& registry_;
    std::string file_;
};

}  // namespace engine
