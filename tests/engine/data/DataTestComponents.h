#pragma once
// Small component types for the data layer's tests: one field of every supported type, a target for
// references and bindings, and a watcher that records what it saw when it woke.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"

namespace datatest {

using namespace engine;

enum class Mode { Trials, Endless, Menu };

}  // namespace datatest

template <> struct engine::EnumNames<datatest::Mode> {
    static constexpr const char* names[] = {"Trials", "Endless", "Menu"};
};

namespace datatest {

/// A stand-in asset type; the tests' provider knows "hero" and "coin", and finds "broken" broken.
struct Sprite {
    std::string id;
};

class Spring : public Component {
public:
    float stiffness = 1;
    Ref<Object> anchor;
    int presses = 0;
    void Press() { ++presses; }
    static void Describe(Schema<Spring>& s) {
        s.Field("stiffness", &Spring::stiffness);
        s.Field("anchor", &Spring::anchor);
        s.Operation("Press", &Spring::Press);
    }
};

/// Every field type the loader knows.
class Probe : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec2 offset{0, 0};
    Vec3 size{0, 0, 0};
    Quat turn{1, 0, 0, 0};
    Color tint;
    Mode mode = Mode::Trials;
    Ref<Object> target;
    Ref<Spring> spring;
    TemplateRef prefab;
    Asset<Sprite> sprite;
    Binding onPress;
    std::vector<int> counts;
    std::vector<Ref<Object>> targets;
    std::vector<TemplateRef> prefabs;
    std::vector<Mode> modes;
    std::vector<std::vector<float>> grid;
    static void Describe(Schema<Probe>& s) {
        s.Field("flag", &Probe::flag);
        s.Field("count", &Probe::count);
        s.Field("speed", &Probe::speed);
        s.Field("label", &Probe::label);
        s.Field("offset", &Probe::offset);
        s.Field("size", &Probe::size);
        s.Field("turn", &Probe::turn);
        s.Field("tint", &Probe::tint);
        s.Field("mode", &Probe::mode);
        s.Field("target", &Probe::target);
        s.Field("spring", &Probe::spring);
        s.Field("prefab", &Probe::prefab);
        s.Field("sprite", &Probe::sprite);
        s.Field("onPress", &Probe::onPress);
        s.Field("counts", &Probe::counts);
        s.Field("targets", &Probe::targets);
        s.Field("prefabs", &Probe::prefabs);
        s.Field("modes", &Probe::modes);
        s.Field("grid", &Probe::grid);
    }
};

/// Records, in Awake, whether its references were already resolved.
class Watcher : public Component {
public:
    Ref<Object> target;
    Ref<Spring> spring;
    bool targetSetInAwake = false;
    bool springSetInAwake = false;
    void Awake() override {
        targetSetInAwake = target.Get() != nullptr;
        springSetInAwake = spring.Get() != nullptr;
    }
    static void Describe(Schema<Watcher>& s) {
        s.Field("target", &Watcher::target);
        s.Field("spring", &Watcher::spring);
    }
};

/// Logs its hooks (to `log`, when set) and keeps state no schema describes, which play changes.
class Tally : public Component {
public:
    static inline std::vector<std::string>* log = nullptr;
    float weight = 1;
    int updates = 0;
    int enables = 0;
    std::vector<int> history;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { ++enables; Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        history.push_back(++updates);
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* hook) {
        if (log) log->push_back(object().Path() + " " + hook);
    }
    static void Describe(Schema<Tally>& s) { s.Field("weight", &Tally::weight); }
};

void RegisterTestComponents(ComponentRegistry& registry);
void AddSpriteProvider(AssetLibrary& assets);

}  // namespace datatest
