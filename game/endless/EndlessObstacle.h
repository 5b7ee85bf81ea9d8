#pragma once
// The root of an endless track segment (and of the start house). When created it collects the mesh
// parts marked by EndlessMaterial on itself and its active descendants into the main and secondary
// lists, and finds its exit: the direct child "END_POINT" unless EndPoint is set in the data. The
// manager attaches the next segment at EndPoint's world position.
//
// Data key: EndPoint (none: the child named "END_POINT"). A segment without either logs an error and
// ends at its own origin.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class Object;
template <class C> class Schema;
}  // namespace engine

namespace game {

class EndlessObstacle : public engine::Component {
public:
    /// Where the next segment's origin goes.
    engine::Ref<engine::Object> EndPoint;
    /// Parts that take the main colour; rebuilt when created.
    std::vector<engine::Ref<engine::MeshRenderer>> mainMeshRenderers;
    /// Parts that take the secondary colour; rebuilt when created.
    std::vector<engine::Ref<engine::MeshRenderer>> secondaryMeshRenderers;

    static void Describe(engine::Schema<EndlessObstacle>& s);

    void Awake() override;

private:
    void Collect(engine::Object& o);
};

}  // namespace game
