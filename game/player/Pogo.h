#pragma once
// Names a pogo model; sits on the root of each pogo model template. Data only.
//
// Data keys: DisplayName (shown upper-cased by the selector), PogoId (stable id: the key of the model's
// bought flag and of the stored selection).

#include <string>

#include "engine/core/Component.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class Pogo : public engine::Component {
public:
    /// The model's name as the selector shows it (upper-cased there).
    std::string DisplayName;
    /// The model's stable identifier ("pogo01" is the default model).
    std::string PogoId;

    static void Describe(engine::Schema<Pogo>& s);
};

}  // namespace game
