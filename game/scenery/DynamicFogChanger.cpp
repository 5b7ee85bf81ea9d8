#include "game/scenery/DynamicFogChanger.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"

namespace game {

void DynamicFogChanger::Awake() {
    camera = Get<engine::Camera>();
    if (!camera) engine::Log::Error("{}: DynamicFogChanger needs a Camera on the same object", object().Path());
}

void DynamicFogChanger::Update() {
    engine::Camera* cam = camera.Get();
    if (!cam) return;
    const engine::Color& bg = cam->backgroundColor;
    if (engine::NearlyEqual(bg, lastCameraColor)) return;
    auto* render = engine().GetModule<engine::RenderModule>();
    if (!render) return;  // nothing draws, so there is no fog to feed; try again once there is
    render->SetGlobalColor(kFogColorName, bg);
    lastCameraColor = bg;
}

}  // namespace game
