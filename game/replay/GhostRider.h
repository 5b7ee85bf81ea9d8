#pragma once
// The ghost of a level's best run: a translucent copy of the rider's looks placed, every frame, where
// the best run's rider was at the same time on the level clock (from the poses stored with the run).
// It has no body and no collider, so it can touch nothing, and it simulates nothing. Made by the run
// tracker; its looks are copied from the rider once the rider is there.

#include <functional>

#include "engine/core/Component.h"
#include "game/replay/RunRecording.h"

namespace game {

class GhostRider : public engine::Component {
public:
    /// Share of each copied part's opacity.
    static constexpr float kOpacity = 0.35f;

    /// The best run's poses.
    RunRecording best;
    /// Reads the level clock.
    std::function<float()> clock;

    void LateUpdate() override;
    /// Where the ghost stands for the level clock at `t`.
    void PlaceAt(float t);

private:
    void CopyLooks();
    bool looksCopied_ = false;
};

}  // namespace game
