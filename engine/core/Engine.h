#pragma once
// The engine: owns the objects of the running scene, the clocks, the random generator, the timed work
// and the modules (physics, rendering, input, audio) that plug into the frame.
//
// The frame, in order (Frame()):
//   1. modules' OnFrameStart (input); frame time = real time capped at maximumDeltaTime, times timeScale
//   2. pending Starts
//   3. while the accumulator holds a fixed step: FixedUpdate on all, modules' OnFixedStep (physics step,
//      then contact and trigger events)
//   4. Starts of objects spawned in step 3, then Update on all
//   5. due sequences, delayed calls and delayed destroys
//   6. LateUpdate on all
//   7. deferred destruction, then a requested scene load
//   8. modules' OnRender
// Calls go to components in scene order, depth first, then component order.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {

/// A subsystem that takes part in the frame. Registered with Engine::AddModule.
class Module {
public:
    virtual ~Module() = default;
    /// Step 1, before anything else in the frame (read input).
    virtual void OnFrameStart(Engine&) {}
    /// Step 3, after FixedUpdate of each fixed step (physics step and its events).
    virtual void OnFixedStep(Engine&) {}
    /// Step 8, last in the frame.
    virtual void OnRender(Engine&) {}
    /// During a scene load, after the old scene's objects are gone and before the new ones wake; and
    /// once at engine shutdown, after every object is gone, so the last scene ends like any other.
    virtual void OnSceneUnloaded(Engine&) {}
    /// After a scene load has built and woken the new scene.
    virtual void OnSceneLoaded(Engine&) {}
};

/// Where scenes come from (the data layer). Throws DataError from BuildScene on bad data.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Scene names in build order; the index in this list is the build index.
    virtual const std::vector<std::string>& BuildList() const = 0;
    /// Builds the named scene's root objects, detached and not live.
    virtual std::vector<Object*> BuildScene(Engine& engine, const std::string& name) = 0;
    /// Template by name, or nullptr.
    virtual const Template* FindTemplate(std::string_view name) = 0;
    /// After a scene load has woken the new scene, before the modules hear of it: readies storage
    /// for what the scene may spawn in play (see Engine::Warm).
    virtual void WarmPools(Engine&) {}
};

/// The containers of one object of a destroyed copy of a template (name, children, components):
/// the next copy of that template gives them to its object at the same place in build order, so it
/// reuses their capacity. Only capacity survives; each is empty when handed over.
struct KeptObject {
    std::string name;
    std::vector<Object*> children;
    std::vector<std::unique_ptr<Component>> components;
};

/// What a destroyed copy left: its objects' containers in build order (depth first).
struct KeptCopy {
    std::vector<KeptObject> objects;
    size_t next = 0;  // the next one to hand out
};

class Engine {
public:
    explicit Engine(uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time time;
    Random random;
    Scheduler scheduler;
    /// The application's bundle identifier, as outside services are told it.
    std::string bundleIdentifier = "org.springline.game";

    /// Runs one whole frame for `realDeltaSeconds` of real time.
    void Frame(float realDeltaSeconds);
    /// When set, called first in each frame with its real seconds; the frame runs for what it returns
    /// instead (a replay plays its recorded frame times, whatever the window's clock says).
    std::function<float(float realDeltaSeconds)> frameClock;

    // --- Objects -------------------------------------------------------------------------------------
    /// A new live, active, empty object (a root when `parent` is nullptr).
    Object& CreateObject(std::string name, Object* parent = nullptr);
    /// A copy of `tmpl` at a world pose; returns after the copy's Awakes have run. A copy that cannot
    /// be built (bad data) is logged as an error and skipped: nullptr, and nothing of it is left.
    Object* Spawn(const Template& tmpl, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
    /// A copy at the template's own pose (relative to `parent` when given); nullptr as above.
    Object* Spawn(const Template& tmpl, Object* parent = nullptr);
    /// A copy at a world position with the template's own rotation, placed before its Awakes run;
    /// nullptr as above.
    Object* SpawnAt(const Template& tmpl, const Vec3& position);
    /// A copy made live with its root inactive: no hook of it runs until SetActive(true), which then
    /// gives it Awake, OnEnable and Start as a fresh spawn at that moment. For screens shown later
    /// whose building should not fall in the frame that shows them. nullptr as above.
    Object* SpawnInactive(const Template& tmpl, Object* parent = nullptr);
    /// Destroys at the end of this frame.
    void Destroy(Object& object);
    /// Destroys after `seconds` of scaled time.
    void Destroy(Object& object, float seconds);
    void Destroy(Component& component);
    /// Destroys now: OnDisable/OnDestroy run and Refs read empty at once; memory goes at frame end.
    void DestroyImmediate(Object& object);
    /// The object (a root, or its root is taken) survives scene loads.
    void KeepAcrossLoads(Object& object);

    /// First active object with this name / tag, in scene order.
    Object* Find(std::string_view name) const;
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    /// First live component of type T on an active object, in scene order.
    template <class T> T* FindComponent() const {
        for (Object* r : roots_)
            if (T* t = r->GetInChildren<T>(false)) return t;
        return nullptr;
    }
    const std::vector<Object*>& roots() const { return roots_; }

    // --- Scenes --------------------------------------------------------------------------------------
    void SetSceneSource(std::unique_ptr<SceneSource> source);
    SceneSource* sceneSource() const { return source_.get(); }
    /// Asks for a scene load at the end of this frame. False (and a logged error) when the name is not
    /// in the build list.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    /// Loads at once (outside a frame: start-up and tests). Throws DataError; the old scene stays then.
    void LoadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return sceneName_; }
    int activeSceneIndex() const { return sceneIndex_; }
    /// Build index of a scene name, or -1.
    int BuildIndexOf(std::string_view name) const;
    /// True while the old scene's objects are being destroyed by a scene load, or everything at engine
    /// shutdown: what OnDisable/OnDestroy spawn then would outlive its scene.
    bool unloadingScene() const { return unloading_; }

    // --- Modules -------------------------------------------------------------------------------------
    template <class M, class... A> M& AddModule(A&&... args) {
        auto m = std::make_unique<M>(std::forward<A>(args)...);
        M& ref = *m;
        modules_.push_back({std::type_index(typeid(M)), std::move(m)});
        return ref;
    }
    template <class M> M* GetModule() const {
        for (auto& [type, m] : modules_)
            if (type == std::type_index(typeid(M))) return static_cast<M*>(m.get());
        return nullptr;
    }

    // --- For loaders and templates ------------------------------------------------------------------
    /// A new object that is not live yet (no hooks run) under `parent`, or detached when nullptr.
    /// While a copy of a template is being built, it takes its containers from a destroyed copy of
    /// that template when one is kept.
    Object& NewObject(std::string_view name, Object* parent = nullptr);
    /// Makes a built tree live as a root (or under its parent): Awake and OnEnable, object by object.
    void Activate(Object& root);
    /// Deletes a built tree that never went live (a load that failed half way).
    void Discard(Object& root);
    /// Frees the memory of objects destroyed so far. The frame does this itself at its end.
    void FlushDestroyed();
    /// Number of live objects (tests and benchmarks).
    size_t objectCount() const { return objectCount_; }
    /// Destroyed copies of `tmpl` whose storage is kept for its next copies (tests and benchmarks).
    size_t keptCopies(const Template& tmpl) const;
    /// Readies storage for `copies` copies of `tmpl` (at most kMaxKeptCopies) before play spawns
    /// them: builds the ones missing from its kept copies and keeps their storage as a destroyed
    /// copy's. They never go live (no hook runs, nothing is findable); the next spawns then reuse it
    /// as later ones do. `look`, when given, sees each copy built here before it goes (to find what
    /// that copy may spawn in turn). For scene loads; a copy that cannot be built is logged and skipped.
    /// Each copy's components ready what they would take from the kept blocks (WarmStorage). Inside a
    /// scene load the copies of every template warmed stay built until all are, so the blocks kept
    /// add up to every warmed copy at once (effects of different kinds overlap in play).
    void Warm(const Template& tmpl, size_t copies, const std::function<void(const Object&)>& look = {});
    /// How many destroyed copies of one template keep their storage at most.
    static constexpr size_t kMaxKeptCopies = 8;
    /// Changes whenever the shape of the live world may have changed: objects made, destroyed or
    /// reparented, components added or removed, objects (de)activated or components enabled or
    /// disabled. What a cache of the hierarchy (a canvas's layout) checks before it trusts itself.
    uint64_t structureVersion() const { return structureVersion_; }

private:
    friend class Object;
    friend class Component;
    using Hook = void (Component::*)();
    struct HookList {
        Hook hook;
        uint8_t bit;
        std::vector<Component*> list;  // live components overriding the hook, scene order
    };

    // nullptr, logged, when the data is bad; `reuse`: from a kept copy's storage when there is one
    Object* Build(const Template& tmpl, Object* parent, bool reuse = true);
    struct Pool {
        const Template* tmpl;  // a key only, never followed (a replaced source may have freed it)
        std::vector<std::unique_ptr<KeptCopy>> kept;
        // Handed out and emptied, for the next Keep of this template: their lists already fit it.
        std::vector<std::unique_ptr<KeptCopy>> spare;
    };
    Pool* PoolOf(const Template& tmpl);
    void Keep(Object& root);  // frees a destroyed copy, keeping its containers for the next copy
    void WarmLoadedScene();   // the source's warming, with its copies kept together at the end
    size_t WarmedCopies(const Template& tmpl) const;  // kept, or built and waiting to be kept
    void KeepTree(Object& o, KeptCopy& into);
    void RunStarts();
    void RunHook(HookList& hooks);
    void RebuildOrder();
    void CollectOrder(Object* o);
    void MarkOrderDirty() {
        orderDirty_ = true;
        ++structureVersion_;
    }
    void QueueStart(Component& c);
    void Propagate(Object& o, bool parentActive);
    void PropagateAll(std::span<Object* const> roots, bool parentActive);
    void CollectChanged(Object& o, bool parentActive, std::vector<Object*>& changed);
    void SetLive(Object& o);
    void RunDestroyQueue();
    size_t CountTree(const Object& o) const;
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(Object& o);
    void DestroyComponentNow(Component& c);
    void ApplySceneLoad();
    void ReplaceScene(std::vector<Object*> newRoots, const std::string& name);
    void AttachRoot(Object& o);
    void DetachFromParent(Object& o);

    std::vector<Object*> roots_;  // owned
    std::vector<Object*> graveyard_;
    std::vector<Object*> graveyardBatch_;  // spare storage of the graveyard (FlushDestroyed)
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Ref<Object>> destroyBatch_;  // spare storage of the queues (RunDestroyQueue)
    std::vector<Ref<Component>> componentDestroyBatch_;
    std::vector<std::vector<Object*>> treeSpares_;  // spare lists for DestroyNow
    HookList fixedHooks_{&Component::FixedUpdate, kFixedUpdateHook, {}};
    HookList updateHooks_{&Component::Update, kUpdateHook, {}};
    HookList lateHooks_{&Component::LateUpdate, kLateUpdateHook, {}};
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> startBatch_;
    bool orderDirty_ = true;
    std::vector<Object*> activationScratch_;
    std::vector<std::vector<Object*>> activationSpares_;  // buffers of nested propagations
    bool propagating_ = false;
    std::vector<std::pair<std::type_index, std::unique_ptr<Module>>> modules_;
    std::unique_ptr<SceneSource> source_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    bool unloading_ = false;
    double scaledClock_ = 0;
    double fixedClock_ = 0;
    double sceneClockBase_ = 0;  // the scaled clock when the active scene loaded: time.time counts from it
    double unscaledClock_ = 0;
    double accumulator_ = 0;
    size_t objectCount_ = 0;
    uint64_t structureVersion_ = 0;
    std::vector<Pool> pools_;
    KeptCopy* building_ = nullptr;  // what NewObject takes from while Build runs
    bool warming_ = false;          // a load's warming is under way: warmed copies wait in warmed_
    std::vector<Object*> warmed_;   // built by Warm, kept when the load's warming ends
    bool shuttingDown_ = false;
};

}  // namespace engine
