#pragma once
// The run of the loaded scene, as the parts of the game below its manager see it: the rider, the coins
// and the finish line report here without knowing whether a level or the endless mode is being played.
// LevelManager (a numbered level) and EndlessModeManager (the endless run) implement it and publish
// themselves as Instance when created; a scene without a run (the menu, an intro) leaves it empty, and
// the reports are then dropped.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class CurrentRun : public engine::Component {
public:
    /// The run of the loaded scene; replaced by each new scene's manager, empty once it is destroyed.
    static inline engine::Ref<CurrentRun> Instance;

    /// The rider died; reported once per death, from the death sequence, right after the rider breaks
    /// apart and before any respawn wait.
    virtual void RiderDied() = 0;
    /// The rider picked up one coin. The run only counts it; it is banked when the run ends well.
    virtual void CoinTaken() = 0;
    /// The rider reached the finish line; the run's clock stops.
    virtual void RunFinished() = 0;
    /// True once the finish line was reached: the run is over and the rider's own controls stop counting.
    virtual bool Finished() const = 0;
    /// The rider of this run (the spawned pogo's root object), or nullptr before the run has taken it
    /// (its first frame) or once it is gone.
    virtual engine::Object* Rider() const = 0;
};

}  // namespace game
