#pragma once
// A sprite whose height follows the pogo's boost fuel: its vertical scale at the start stands for a full
// tank, and each frame it closes 10 x frame time of the gap to the fuel's share of that height.
//
// Data keys: pogoController (the pogo shown; empty: the spawned pogo's controller).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
template <class C> class Schema;
}  // namespace engine

namespace game {

class PogoController;

class BoostFuelBar : public engine::Component {
public:
    engine::Ref<PogoController> pogoController;
    /// The sprite on the same object.
    engine::Ref<engine::SpriteRenderer> fuelBar;
    /// Local vertical scale at the start: a full tank.
    float fuelBarFullHeight = 0;

    static void Describe(engine::Schema<BoostFuelBar>& s);

    void Start() override;
    void Update() override;
};

}  // namespace game
