#include "game/player/PogoSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameDataTarvo.h"
#include "game/player/Pogo.h"

namespace game {

void PogoSpawner::Describe(engine::Schema<PogoSpawner>& s) {
    s.Field("pogoMode", &PogoSpawner::pogoMode);
    s.Field("pogoPrefabs", &PogoSpawner::pogoPrefabs);
    s.Field("SelectedPogoPrefab", &PogoSpawner::SelectedPogoPrefab);
    s.Field("SelectedPogoInstance", &PogoSpawner::SelectedPogoInstance);
    s.Field("SelectedPogoData", &PogoSpawner::SelectedPogoData);
    s.Field("SelectedPogoController", &PogoSpawner::SelectedPogoController);
}

void PogoSpawner::Awake() {
    Instance = this;
    keepChoice_ = !NextRideModel.empty();
    const std::string selected = keepChoice_ ? std::exchange(NextRideModel, {}) : GameDataTarvo::SelectedPogoId();
    engine::TemplateRef prefab = FindPrefab(selected);
    if (!prefab) {
        // A stored id no model answers to (a model removed from the list, a hand-edited save): ride the
        // default model rather than nothing, so the scene stays playable.
        engine::Log::Warning("{}: PogoSpawner: no pogo model with id \"{}\"; using \"{}\"", object().Path(),
                             selected, GameDataTarvo::defaultPogoId);
        prefab = FindPrefab(GameDataTarvo::defaultPogoId);
    }
    if (!prefab && !pogoPrefabs.empty()) prefab = pogoPrefabs.front();
    if (!prefab) {
        engine::Log::Error("{}: PogoSpawner.pogoPrefabs is empty; the scene has no rider", object().Path());
        return;
    }
    ChangeSelectedPogo(prefab);
}

void PogoSpawner::ChangeSelectedPogo(engine::TemplateRef newPrefab) {
    if (!newPrefab) return;
    // Gone at once rather than at the end of the frame, so there is never a second rider (tagged
    // "Player", overlapping the new one) in the world.
    if (engine::Object* old = SelectedPogoInstance.Get()) engine().DestroyImmediate(*old);
    SelectedPogoInstance = nullptr;

    engine::Object* copy = engine().Spawn(*newPrefab, transform().position(), engine::Quat(1, 0, 0, 0));
    SelectedPogoInstance = copy;
    if (!copy) return;  // logged by Spawn

    SelectedPogoData = copy->Get<Pogo>();
    if (SelectedPogoData) {
        // Saved only when the save does not hold it yet: every scene with a rider starts here, and a
        // write costs a sync.
        const engine::KeyValueStore* save = GameDataTarvo::store();
        const bool saved = save && save->GetString(GameDataTarvo::SelectedPogoIdKey) == SelectedPogoData->PogoId;
        if (!keepChoice_ && !saved) GameDataTarvo::SetSelectedPogoId(SelectedPogoData->PogoId);
    } else
        engine::Log::Error("{}: pogo template \"{}\" has no Pogo component on its root", object().Path(),
                           newPrefab->name());

    SelectedPogoController = copy->Get<PogoController>();
    if (SelectedPogoController)
        SelectedPogoController->pogoMode = pogoMode;
    else
        engine::Log::Error("{}: pogo template \"{}\" has no PogoController on its root", object().Path(),
                           newPrefab->name());

    SelectedPogoPrefab = newPrefab;
}

std::vector<engine::TemplateRef> PogoSpawner::GetPogoList(bool bought) const {
    std::vector<engine::TemplateRef> out;
    for (const engine::TemplateRef& t : pogoPrefabs)
        if (t && GameDataTarvo::IsPogoBought(PogoIdOf(*t)) == bought) out.push_back(t);
    return out;
}

std::string PogoSpawner::PogoIdOf(const engine::Template& tmpl) const {
    for (const auto& [t, id] : idCache_)
        if (t == &tmpl) return id;
    // Templates hold their values only as data; a copy that never goes live (no hook runs) is the
    // honest way to read the root's Pogo, and it is thrown away at once.
    engine::Object& root = tmpl.Build(engine(), nullptr);
    std::string id;
    if (const Pogo* p = root.Get<Pogo>()) id = p->PogoId;
    engine().Discard(root);
    idCache_.emplace_back(&tmpl, id);
    return id;
}

engine::TemplateRef PogoSpawner::FindPrefab(const std::string& pogoId) const {
    for (const engine::TemplateRef& t : pogoPrefabs)
        if (t && PogoIdOf(*t) == pogoId) return t;
    return {};
}

}  // namespace game
