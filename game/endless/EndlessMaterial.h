#pragma once
// Marks one mesh part of an endless segment as taking the segment's main or secondary colour. The same
// object carries the MeshRenderer that gets recoloured.
//
// Data key (default): MaterialType ("Main").

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
template <class E> struct EnumNames;
}  // namespace engine

namespace game {

class EndlessMaterial : public engine::Component {
public:
    /// The two colour roles of a segment.
    enum class EndlessMaterialType { Main = 0, Secondary = 1 };

    /// Which colour role the part on this object takes.
    EndlessMaterialType MaterialType = EndlessMaterialType::Main;

    static void Describe(engine::Schema<EndlessMaterial>& s);
};

}  // namespace game

template <> struct engine::EnumNames<game::EndlessMaterial::EndlessMaterialType> {
    static constexpr const char* names[] = {"Main", "Secondary"};
};
