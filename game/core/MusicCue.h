#pragma once
// Names the music loop of the scene it sits in. The music player looks for it whenever a scene of
// another name starts; a scene without one plays the player's default loop (the menus' loop).
//
// Data keys: loop (a sound name; empty keeps whatever plays, for a scene that shows only a moment).

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace game {

class MusicCue : public engine::Component {
public:
    static void Describe(engine::Schema<MusicCue>& s) { s.Field("loop", &MusicCue::loop); }

    engine::Asset<engine::AudioClip> loop;
};

}  // namespace game
