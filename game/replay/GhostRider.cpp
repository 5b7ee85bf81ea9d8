#include "game/replay/GhostRider.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/CurrentRun.h"

namespace game {
namespace {

// Copies the sprites of `from` and its children that move with the rider's own body (parts on a body
// of their own, like the spring foot, stay out: they would float where the run never had them).
void CopySprites(const engine::Object& from, engine::Object& to, bool isRoot, int& copied) {
    if (!isRoot && from.Get<engine::Rigidbody2D>()) return;
    if (const auto* sprite = from.Get<engine::SpriteRenderer>(); sprite && sprite->enabled() && from.activeInHierarchy()) {
        auto& copy = to.Add<engine::SpriteRenderer>();
        copy.shape = sprite->shape;
        copy.size = sprite->size;
        copy.pivot = sprite->pivot;
        copy.sprite = sprite->sprite;
        copy.cornerRadius = sprite->cornerRadius;
        copy.flipX = sprite->flipX;
        copy.flipY = sprite->flipY;
        copy.blend = sprite->blend;
        copy.sortingOrder = sprite->sortingOrder - 1;  // behind the live rider's same part
        copy.color = sprite->color;
        copy.color.a *= GhostRider::kOpacity;
        ++copied;
    }
    for (const engine::Object* child : from.children()) {
        engine::Object& part = to.engine().CreateObject(child->name(), &to);
        part.transform().SetLocalPosition(child->transform().localPosition());
        part.transform().SetLocalRotation(child->transform().localRotation());
        part.transform().SetLocalScale(child->transform().localScale());
        CopySprites(*child, part, false, copied);
    }
}

}  // namespace

void GhostRider::CopyLooks() {
    const CurrentRun* run = CurrentRun::Instance.Get();
    const engine::Object* rider = run ? run->Rider() : nullptr;
    if (!rider) return;
    int copied = 0;
    CopySprites(*rider, object(), true, copied);
    object().transform().SetLocalScale(rider->transform().localScale());
    looksCopied_ = true;
}

void GhostRider::PlaceAt(float t) {
    const std::optional<RunRecording::Pose> pose = best.PoseAt(t);
    if (!pose) return;
    object().transform().SetPosition({pose->x, pose->y, 0.1f});
    object().transform().SetEulerAngles({0, 0, pose->angle});
}

void GhostRider::LateUpdate() {
    if (!looksCopied_) CopyLooks();
    if (clock) PlaceAt(clock());
}

}  // namespace game
