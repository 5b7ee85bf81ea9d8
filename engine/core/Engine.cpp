#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

Engine::Engine(uint64_t seed) : random(seed) {
    pools_.reserve(64);  // the kinds a scene spawns (warmed at its load among them) need no growth then
    // Room up front for what a busy frame destroys, so the first big clean-up in play (a rider's
    // death, a burst of effects ending together) does not grow these lists mid-ride.
    constexpr size_t kDestroyRoom = 64;
    for (auto* list : {&destroyQueue_, &destroyBatch_}) list->reserve(kDestroyRoom);
    for (auto* list : {&componentDestroyQueue_, &componentDestroyBatch_}) list->reserve(kDestroyRoom);
    for (auto* list : {&graveyard_, &graveyardBatch_}) list->reserve(kDestroyRoom);
    componentGraveyard_.reserve(kDestroyRoom);
    treeSpares_.reserve(8);
    treeSpares_.emplace_back().reserve(4 * kDestroyRoom);
}

Engine::~Engine() {
    // Objects go first: their OnDisable/OnDestroy may still talk to the modules.
    unloading_ = true;
    shuttingDown_ = true;
    while (!roots_.empty()) DestroyNow(*roots_.back());
    FlushDestroyed();
    // The scene ends here as at a load (what a module keeps of it, such as the seconds ridden, is
    // written now). A destructor cannot throw: a failure is logged and the others still run.
    for (auto& m : modules_) {
        try {
            m.second->OnSceneUnloaded(*this);
        } catch (const std::exception& e) {
            Log::Error("at shutdown: {}", e.what());
        }
    }
    source_.reset();
    modules_.clear();
}

// --- The frame ---------------------------------------------------------------------------------------

void Engine::Frame(float realDeltaSeconds) {
    if (frameClock) realDeltaSeconds = frameClock(realDeltaSeconds);
    const double real = std::max(0.0f, realDeltaSeconds);
    unscaledClock_ += real;
    time.unscaledDeltaTime = static_cast<float>(real);
    time.unscaledTime = static_cast<float>(unscaledClock_);
    const double dt = std::min(real, static_cast<double>(time.maximumDeltaTime)) * time.timeScale;

    for (auto& m : modules_) m.second->OnFrameStart(*this);

    scaledClock_ += dt;
    time.time = static_cast<float>(scaledClock_ - sceneClockBase_);
    time.deltaTime = static_cast<float>(dt);
    scheduler.SetClock(scaledClock_);
    RunStarts();

    const double step = time.fixedDeltaTime;
    accumulator_ += dt;
    while (step > 0 && accumulator_ >= step - 1e-9) {
        accumulator_ -= step;
        fixedClock_ += step;
        time.inFixedStep = true;
        time.time = time.fixedTime = static_cast<float>(fixedClock_ - sceneClockBase_);
        time.deltaTime = static_cast<float>(step);
        scheduler.SetClock(fixedClock_);
        RunHook(fixedHooks_);
        for (auto& m : modules_) m.second->OnFixedStep(*this);
        time.inFixedStep = false;
    }
    time.time = static_cast<float>(scaledClock_ - sceneClockBase_);
    time.deltaTime = static_cast<float>(dt);
    scheduler.SetClock(scaledClock_);

    RunStarts();
    RunHook(updateHooks_);
    scheduler.RunDue(scaledClock_);
    RunHook(lateHooks_);

    RunDestroyQueue();
    if (hasPendingScene_) ApplySceneLoad();
    FlushDestroyed();

    for (auto& m : modules_) m.second->OnRender(*this);
    ++time.frameCount;
}

void Engine::RunStarts() {
    // Starts may spawn objects whose Starts are due before the same Update; bounded so that a
    // Start spawning its own kind forever cannot hang the frame.
    for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
        startBatch_.swap(startQueue_);
        for (auto& ref : startBatch_) {
            Component* c = ref.Get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again when enabled
            c->started_ = true;
            c->Start();
        }
        startBatch_.clear();
    }
    // The queue keeps the larger of the two buffers (a scene load's, as big as the scene), so a
    // busy frame in play (a death spawning its wreck, burst and fade) queues without growing it.
    if (startQueue_.empty() && startQueue_.capacity() < startBatch_.capacity()) startQueue_.swap(startBatch_);
}

void Engine::RunHook(HookList& hooks) {
    if (orderDirty_) RebuildOrder();
    // The list is not rebuilt during the pass: components destroyed meanwhile stay in memory until
    // the frame ends and read as disabled, and ones added meanwhile wait for their Start.
    // enabledCalled_ is true exactly while a component is awake, enabled and active in the hierarchy.
    const Hook hook = hooks.hook;
    const size_t n = hooks.list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = hooks.list[i];
        if (c->started_ && c->enabledCalled_) (c->*hook)();
    }
}

void Engine::RebuildOrder() {
    for (HookList* h : {&fixedHooks_, &updateHooks_, &lateHooks_}) h->list.clear();
    for (Object* r : roots_) CollectOrder(r);
    orderDirty_ = false;
}

void Engine::CollectOrder(Object* o) {
    if (o->destroying_) return;
    for (auto& c : o->components_) {
        if (!c->IsAlive()) continue;
        for (HookList* h : {&fixedHooks_, &updateHooks_, &lateHooks_})
            if (c->hookMask_ & h->bit) h->list.push_back(c.get());
    }
    for (Object* child : o->children_) CollectOrder(child);
}

// --- Activation ------------------------------------------------------------------------------------

void Engine::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Engine::EnableComponent(Component& c) {
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    ++structureVersion_;
    c.OnEnable();
    if (c.IsAlive() && c.isActiveAndEnabled()) QueueStart(c);
}

void Engine::DisableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    ++structureVersion_;
    c.OnDisable();
}

void Engine::CollectChanged(Object& o, bool parentActive, std::vector<Object*>& changed) {
    const bool now = parentActive && o.activeSelf_ && !o.destroying_;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    ++structureVersion_;
    changed.push_back(&o);
    for (Object* child : o.children_) CollectChanged(*child, now, changed);
}

void Engine::Propagate(Object& o, bool parentActive) {
    Object* one = &o;
    PropagateAll(std::span<Object* const>(&one, 1), parentActive);
}

void Engine::PropagateAll(std::span<Object* const> roots, bool parentActive) {
    // Flags first for every tree, so hooks see a consistent world (a whole new scene is findable from
    // its first Awake); then hooks, object by object, depth first.
    // The outermost call reuses one buffer (no allocation per toggle); hooks that toggle objects
    // themselves get a buffer of their own, from spares kept for that (a spawn from an Awake). Objects
    // destroyed by a hook stay in memory until the frame ends, so the raw pointers stay valid and
    // `destroying_` says to skip them.
    std::vector<Object*> local;
    if (propagating_ && !activationSpares_.empty()) {
        local = std::move(activationSpares_.back());
        activationSpares_.pop_back();
    }
    std::vector<Object*>& changed = propagating_ ? local : activationScratch_;
    const bool outermost = !propagating_;
    propagating_ = true;
    changed.clear();
    for (Object* r : roots) CollectChanged(*r, r->parent_ ? r->parent_->activeInHierarchy_ : parentActive, changed);
    for (size_t k = 0; k < changed.size(); ++k) {
        Object* obj = changed[k];
        if (obj->destroying_) continue;
        const bool active = obj->activeInHierarchy_;
        for (size_t i = 0; i < obj->components_.size(); ++i) {
            Component& c = *obj->components_[i];
            if (!c.IsAlive() || obj->activeInHierarchy_ != active) continue;
            if (active) {
                if (!c.awoken_) {
                    c.awoken_ = true;
                    c.Awake();
                }
                if (c.enabled_ && c.IsAlive() && obj->activeInHierarchy_) EnableComponent(c);
            } else {
                DisableComponent(c);
                scheduler.StopAll(&c);
            }
        }
    }
    changed.clear();
    if (outermost)
        propagating_ = false;
    else
        activationSpares_.push_back(std::move(local));
}

void Engine::SetLive(Object& o) {
    o.live_ = true;
    for (Object* child : o.children_) SetLive(*child);
}

Object& Engine::NewObject(std::string_view name, Object* parent) {
    KeptObject* kept = building_ && building_->next < building_->objects.size() ? &building_->objects[building_->next++] : nullptr;
    std::string ownName = kept ? std::move(kept->name) : std::string();
    ownName.assign(name);
    auto* o = new Object(*this, std::move(ownName));
    if (kept) {
        o->children_ = std::move(kept->children);
        o->components_ = std::move(kept->components);
    }
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    ++objectCount_;
    return *o;
}

void Engine::AttachRoot(Object& o) {
    if (std::find(roots_.begin(), roots_.end(), &o) == roots_.end()) roots_.push_back(&o);
}

void Engine::Activate(Object& root) {
    if (!root.parent_) AttachRoot(root);
    SetLive(root);
    MarkOrderDirty();
    const bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : true;
    // Built objects start with activeInHierarchy false; Propagate turns on the active ones.
    Propagate(root, parentActive);
}

Object& Engine::CreateObject(std::string name, Object* parent) {
    Object& o = NewObject(std::move(name), parent);
    Activate(o);
    return o;
}

Object* Engine::Build(const Template& tmpl, Object* parent, bool reuse) {
    // The copy takes the containers a destroyed copy of the same template left; everything in it is
    // made afresh, exactly as without them.
    std::unique_ptr<KeptCopy> kept;
    Pool* pool = PoolOf(tmpl);
    if (reuse && pool && !pool->kept.empty()) {
        kept = std::move(pool->kept.back());
        pool->kept.pop_back();
    }
    Object* copy = nullptr;
    {
        struct Building {
            KeptCopy*& at;
            ~Building() { at = nullptr; }
        } building{building_ = kept.get()};
        try {
            copy = &tmpl.Build(*this, parent);
        } catch (const std::runtime_error& e) {
            // Bad data met in the middle of play costs the one copy, not the game.
            Log::Error("spawn of \"{}\" skipped: {}", tmpl.name(), e.what());
        }
    }
    if (kept) {
        kept->objects.clear();
        kept->next = 0;
        pool->spare.push_back(std::move(kept));
    }
    if (copy) copy->template_ = &tmpl;
    return copy;
}

Engine::Pool* Engine::PoolOf(const Template& tmpl) {
    for (Pool& p : pools_)
        if (p.tmpl == &tmpl) return &p;
    return nullptr;
}

size_t Engine::keptCopies(const Template& tmpl) const {
    for (const Pool& p : pools_)
        if (p.tmpl == &tmpl) return p.kept.size();
    return 0;
}

void Engine::Warm(const Template& tmpl, size_t copies, const std::function<void(const Object&)>& look) {
    // All copies of one call stay built until the last is, so their blocks are kept side by side
    // (one after the other, each copy would reuse the blocks the one before left).
    const size_t first = warmed_.size();
    for (size_t have = WarmedCopies(tmpl); have < std::min(copies, kMaxKeptCopies); ++have) {
        Object* copy = Build(tmpl, nullptr, false);  // fresh: taking a kept copy would only move it
        if (!copy) break;
        if (look) look(*copy);
        objectCount_ -= CountTree(*copy);
        auto ready = [](auto& self, Object& o) -> void {
            // Room for one component added in play too (a wreck piece is given its body).
            o.components_.reserve(o.components_.size() + 1);
            for (auto& c : o.components_) c->WarmStorage();
            for (Object* child : o.children_) self(self, *child);
        };
        ready(ready, *copy);
        warmed_.push_back(copy);
    }
    if (warming_) return;
    for (size_t i = first; i < warmed_.size(); ++i) Keep(*warmed_[i]);
    warmed_.resize(first);
}

size_t Engine::WarmedCopies(const Template& tmpl) const {
    size_t n = keptCopies(tmpl);
    for (const Object* o : warmed_) n += o->template_ == &tmpl;
    return n;
}

void Engine::WarmLoadedScene() {
    if (!source_) return;
    auto keepAll = [this] {
        warming_ = false;
        for (Object* o : warmed_) Keep(*o);
        warmed_.clear();
    };
    warming_ = true;
    try {
        source_->WarmPools(*this);
    } catch (...) {
        keepAll();
        throw;
    }
    keepAll();
}

void Engine::Keep(Object& root) {
    Pool* pool = PoolOf(*root.template_);
    if (!pool) {
        pool = &pools_.emplace_back(Pool{root.template_, {}, {}});
        pool->kept.reserve(kMaxKeptCopies);
        pool->spare.reserve(kMaxKeptCopies);
    }
    if (shuttingDown_ || pool->kept.size() >= kMaxKeptCopies) {
        delete &root;
        return;
    }
    std::unique_ptr<KeptCopy> kept;
    if (!pool->spare.empty()) {
        kept = std::move(pool->spare.back());
        pool->spare.pop_back();
    } else {
        kept = std::make_unique<KeptCopy>();
    }
    kept->objects.reserve(CountTree(root));
    KeepTree(root, *kept);
    pool->kept.push_back(std::move(kept));
}

void Engine::KeepTree(Object& o, KeptCopy& into) {
    // The order ~Object frees in (components, then children depth first), and build order for the list.
    const size_t at = into.objects.size();
    into.objects.emplace_back();
    o.components_.clear();
    for (Object* child : o.children_) KeepTree(*child, into);
    o.children_.clear();
    KeptObject& k = into.objects[at];
    k.name = std::move(o.name_);
    k.name.clear();
    k.children = std::move(o.children_);
    k.components = std::move(o.components_);
    delete &o;
}

Object* Engine::Spawn(const Template& tmpl, const Vec3& position, const Quat& rotation, Object* parent) {
    Object* o = Build(tmpl, parent);
    if (!o) return nullptr;
    o->transform().SetPositionAndRotation(position, rotation);
    Activate(*o);
    return o;
}

Object* Engine::Spawn(const Template& tmpl, Object* parent) {
    Object* o = Build(tmpl, parent);
    if (o) Activate(*o);
    return o;
}

Object* Engine::SpawnAt(const Template& tmpl, const Vec3& position) {
    Object* o = Build(tmpl, nullptr);
    if (!o) return nullptr;
    o->transform().SetPosition(position);
    Activate(*o);
    return o;
}

Object* Engine::SpawnInactive(const Template& tmpl, Object* parent) {
    Object* o = Build(tmpl, parent);
    if (!o) return nullptr;
    o->activeSelf_ = false;  // not live yet: nothing to tell anyone
    Activate(*o);
    return o;
}

// --- Destruction ---------------------------------------------------------------------------------

void Engine::Destroy(Object& object) { destroyQueue_.emplace_back(&object); }

void Engine::Destroy(Object& object, float seconds) {
    // The scheduler skips the call once the object is gone (it guards it), so a plain pointer is
    // safe here, and two pointers fit std::function without a heap block.
    Object* target = &object;
    scheduler.Call(static_cast<Trackable*>(&object), scheduler.now() + seconds, [this, target] { Destroy(*target); });
}

void Engine::Destroy(Component& component) {
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    componentDestroyQueue_.emplace_back(&component);
}

void Engine::DestroyImmediate(Object& object) { DestroyNow(object); }

void Engine::RunDestroyQueue() {
    // OnDestroy may queue more; keep going until nothing is left. The batches swap with the queues,
    // so both keep their storage from frame to frame.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Object>> objects;
        objects.swap(destroyBatch_);
        objects.swap(destroyQueue_);
        for (auto& ref : objects)
            if (Object* o = ref.Get()) DestroyNow(*o);
        objects.clear();
        if (destroyBatch_.capacity() < objects.capacity()) destroyBatch_.swap(objects);
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyBatch_);
        comps.swap(componentDestroyQueue_);
        for (auto& ref : comps)
            if (Component* c = ref.Get()) DestroyComponentNow(*c);
        comps.clear();
        if (componentDestroyBatch_.capacity() < comps.capacity()) componentDestroyBatch_.swap(comps);
    }
}

void Engine::DestroyNow(Object& o) {
    if (o.destroying_) return;
    // Hooks first (the tree is still whole), then detach and mark everything dead.
    // The list of the tree's objects reuses spare storage (an OnDestroy may destroy more, so one
    // spare per depth).
    std::vector<Object*> tree;
    if (!treeSpares_.empty()) {
        tree = std::move(treeSpares_.back());
        treeSpares_.pop_back();
    }
    auto collect = [&](auto& self, Object& x) -> void {
        tree.push_back(&x);
        for (Object* c : x.children_) self(self, *c);
    };
    collect(collect, o);
    for (Object* x : tree) x->destroying_ = true;
    for (Object* x : tree)
        for (auto& c : x->components_) DisableComponent(*c);
    for (Object* x : tree)
        for (auto& c : x->components_) {
            scheduler.StopAll(c.get());
            if (c->awoken_ && c->IsAlive()) c->OnDestroy();
            scheduler.StopAll(c.get());
        }
    for (Object* x : tree) {
        x->activeInHierarchy_ = false;
        for (auto& c : x->components_) c->MarkDead();
        x->MarkDead();
    }
    DetachFromParent(o);
    graveyard_.push_back(&o);
    MarkOrderDirty();
    tree.clear();
    treeSpares_.push_back(std::move(tree));
}

void Engine::DestroyComponentNow(Component& c) {
    Object& o = c.object();
    if (o.destroying_) return;
    DisableComponent(c);
    scheduler.StopAll(&c);
    if (c.awoken_) c.OnDestroy();
    scheduler.StopAll(&c);
    c.MarkDead();
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) {
        componentGraveyard_.push_back(std::move(*it));
        o.components_.erase(it);
    }
    MarkOrderDirty();
}

void Engine::DetachFromParent(Object& o) {
    if (o.parent_) {
        auto& sib = o.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
        o.parent_ = nullptr;
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    }
}

size_t Engine::CountTree(const Object& o) const {
    size_t n = 1;
    for (const Object* c : o.children_) n += CountTree(*c);
    return n;
}

void Engine::FlushDestroyed() {
    if (graveyard_.empty() && componentGraveyard_.empty()) return;
    // The hook lists may point into what is freed here.
    MarkOrderDirty();
    // Swapped with a spare, so both keep their storage.
    std::vector<Object*> dead;
    dead.swap(graveyardBatch_);
    dead.swap(graveyard_);
    for (Object* o : dead) {
        objectCount_ -= CountTree(*o);
        if (o->template_)
            Keep(*o);
        else
            delete o;
    }
    dead.clear();
    if (graveyardBatch_.capacity() < dead.capacity()) graveyardBatch_.swap(dead);
    componentGraveyard_.clear();
}

void Engine::Discard(Object& root) {
    DetachFromParent(root);
    objectCount_ -= CountTree(root);
    delete &root;
}

void Engine::KeepAcrossLoads(Object& object) { object.Root().keepAcrossLoads_ = true; }

// --- Lookups ---------------------------------------------------------------------------------------

namespace {
// Depth first over active objects, in scene order; no allocation, since lookups may run every frame.
template <class Pred> Object* FindIn(Object& o, Pred& pred) {
    if (!o.activeInHierarchy() || o.IsDestroying()) return nullptr;
    if (pred(o)) return &o;
    for (Object* child : o.children())
        if (Object* hit = FindIn(*child, pred)) return hit;
    return nullptr;
}
template <class Pred> Object* FindFirst(const std::vector<Object*>& roots, Pred pred) {
    for (Object* r : roots)
        if (Object* hit = FindIn(*r, pred)) return hit;
    return nullptr;
}
}  // namespace

Object* Engine::Find(std::string_view name) const {
    return FindFirst(roots_, [&](const Object& o) { return o.name() == name; });
}

Object* Engine::FindWithTag(std::string_view tag) const {
    return FindFirst(roots_, [&](const Object& o) { return o.tag() == tag; });
}

std::vector<Object*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    FindFirst(roots_, [&](const Object& o) {
        if (o.tag() == tag) out.push_back(const_cast<Object*>(&o));
        return false;
    });
    return out;
}

// --- Scenes ----------------------------------------------------------------------------------------

void Engine::SetSceneSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }

int Engine::BuildIndexOf(std::string_view name) const {
    if (!source_) return -1;
    const auto& list = source_->BuildList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

bool Engine::LoadScene(const std::string& name) {
    if (BuildIndexOf(name) < 0) {
        Log::Error("scene \"{}\" is not in the build list", name);
        return false;
    }
    pendingScene_ = name;
    hasPendingScene_ = true;
    return true;
}

bool Engine::LoadScene(int buildIndex) {
    if (!source_ || buildIndex < 0 || buildIndex >= static_cast<int>(source_->BuildList().size())) {
        Log::Error("no scene with build index {}", buildIndex);
        return false;
    }
    return LoadScene(source_->BuildList()[static_cast<size_t>(buildIndex)]);
}

void Engine::LoadSceneNow(const std::string& name) {
    if (!source_) throw std::runtime_error("no scene source is set");
    if (BuildIndexOf(name) < 0) throw std::runtime_error("scene \"" + name + "\" is not in the build list");
    ReplaceScene(source_->BuildScene(*this, name), name);
}

void Engine::ApplySceneLoad() {
    hasPendingScene_ = false;
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    std::vector<Object*> built;
    try {
        built = source_->BuildScene(*this, name);
    } catch (const std::exception& e) {
        // The scene that is running stays; a half-built one never starts.
        Log::Error("scene \"{}\" not loaded: {}", name, e.what());
        return;
    }
    ReplaceScene(std::move(built), name);
}

void Engine::ReplaceScene(std::vector<Object*> newRoots, const std::string& name) {
    std::vector<Object*> old = roots_;
    unloading_ = true;
    for (Object* r : old)
        if (!r->keepAcrossLoads_) DestroyNow(*r);
    unloading_ = false;
    for (auto& m : modules_) m.second->OnSceneUnloaded(*this);
    sceneName_ = name;
    sceneIndex_ = BuildIndexOf(name);
    // Every scene starts at the same point of the fixed-step pattern, so a recorded run replays the same
    // whether its scene was opened first or after others. The fixed clock restarts level with the scaled
    // one: waits begun in a fixed step then end in the same frame whatever came before.
    accumulator_ = 0;
    fixedClock_ = scaledClock_;
    sceneClockBase_ = scaledClock_;
    time.time = time.fixedTime = 0;
    for (Object* r : newRoots) {
        AttachRoot(*r);
        SetLive(*r);
    }
    MarkOrderDirty();
    PropagateAll(newRoots, true);
    WarmLoadedScene();
    for (auto& m : modules_) m.second->OnSceneLoaded(*this);
}

}  // namespace engine
