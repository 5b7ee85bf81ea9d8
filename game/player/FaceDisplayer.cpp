/*
 * Shows one of three face sprites to match the pogo's face state. Start finds the FaceStates on
 * the spawned pogo, and Update reads its current state every frame, so nothing has to notify this
 * component of a change.
 */
#include "game/player/FaceDisplayer.h"

#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"

namespace game {

void FaceDisplayer::Describe(engine::Schema<FaceDisplayer>& s) {
    s.Field("idle", &FaceDisplayer::idle);
    s.Field("stomp", &FaceDisplayer::stomp);
    s.Field("boost", &FaceDisplayer::boost);
}

void FaceDisplayer::Start() {
    if (PogoSpawner* spawner = PogoSpawner::Instance.Get())
        if (engine::Object* pogo = spawner->SelectedPogoInstance.Get()) faceState = pogo->Get<FaceStates>();
}

void FaceDisplayer::Update() {
    if (!faceState) return;
    const FaceStates::State state = faceState->currentState;
    const bool showBoost = state == FaceStates::State::Boost;
    const bool showStomp = state == FaceStates::State::Stomp;
    // Idle is the absence of the other two, so an unlisted state still shows a face and the three
    // never overlap.
    if (idle) idle->SetEnabled(!showBoost && !showStomp);
    if (stomp) stomp->SetEnabled(showStomp);
    if (boost) boost->SetEnabled(showBoost);
}

}  // namespace game
