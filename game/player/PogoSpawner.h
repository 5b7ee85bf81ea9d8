#pragma once
// The one spawner of each scene with a rider (levels, endless, main menu). When created it spawns a copy
// of the selected pogo model at its own position, sets the copy's mode, writes the selection back to the
// store and publishes the copy, so every other component can find the rider before its first frame.
//
// Data keys: pogoMode (Trials/Endless/Menu, default Trials), pogoPrefabs (every model template, in
// selector order; must hold the default model "pogo01").

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/player/PogoController.h"

namespace engine {
class Object;
template <class C> class Schema;
}  // namespace engine

namespace game {

class Pogo;

class PogoSpawner : public engine::Component {
public:
    /// The spawner of the loaded scene; set when it is created, replaced by each new scene's spawner.
    static inline engine::Ref<PogoSpawner> Instance;
    /// When set, the next spawner to wake rides this model instead of the player's choice, and leaves
    /// the choice as it is (a replay rides the model of its run); cleared as it is used.
    static inline std::string NextRideModel;

    /// The mode the scene plays in; copied into each spawned pogo's controller.
    PogoController::PogoMode pogoMode = PogoController::PogoMode::Trials;
    /// Every pogo model template, in selector order. Each carries Pogo and PogoController on its root.
    std::vector<engine::TemplateRef> pogoPrefabs;

    /// The template of the model now spawned.
    engine::TemplateRef SelectedPogoPrefab;
    /// The spawned copy: the rider. Set during scene creation.
    engine::Ref<engine::Object> SelectedPogoInstance;
    /// The copy's Pogo component.
    engine::Ref<Pogo> SelectedPogoData;
    /// The copy's controller. Set during scene creation.
    engine::Ref<PogoController> SelectedPogoController;

    static void Describe(engine::Schema<PogoSpawner>& s);

    /// Publishes itself, finds the stored selection in pogoPrefabs and spawns it.
    void Awake() override;

    /// Replaces the rider by a copy of `newPrefab` at this object's position (identity rotation), stores
    /// its PogoId as the selection and sets its controller's mode. Null templates are ignored.
    void ChangeSelectedPogo(engine::TemplateRef newPrefab);

    /// The templates of pogoPrefabs, in list order, whose owned state equals `bought`.
    std::vector<engine::TemplateRef> GetPogoList(bool bought) const;

    /// The PogoId declared on a model template's root Pogo component ("" when it has none).
    std::string PogoIdOf(const engine::Template& tmpl) const;

private:
    bool keepChoice_ = false;  // riding a model given by NextRideModel: the player's choice is not this

    /// The first template whose PogoId equals `pogoId`, or an empty ref.
    engine::TemplateRef FindPrefab(const std::string& pogoId) const;

    // Ids read from templates so far; a template's data does not change while it is loaded.
    mutable std::vector<std::pair<const engine::Template*, std::string>> idCache_;
};

}  // namespace game
