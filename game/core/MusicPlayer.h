#pragma once
// Keeps the background music (the audio source on its object) playing from scene to scene. The first
// one ever created stays; copies in later scenes remove themselves.

#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace game {

class MusicPlayer : public engine::Component {
public:
    static void Describe(engine::Schema<MusicPlayer>&) {}
    static inline engine::Ref<MusicPlayer> Instance;
    void Awake() override;
};

}  // namespace game
