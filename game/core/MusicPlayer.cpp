#include "game/core/MusicPlayer.h"

#include "engine/core/Engine.h"

namespace game {

void MusicPlayer::Awake() {
    engine().KeepAcrossLoads(object());
    if (Instance)
        engine().Destroy(object());
    else
        Instance = this;
}

}  // namespace game
