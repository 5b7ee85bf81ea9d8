#include "engine/core/Ref.h"

namespace engine {

void Trackable::Release(Liveness* l) {
    if (l && --l->refs == 0) delete l;
}

}  // namespace engine
