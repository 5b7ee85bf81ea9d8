#include "engine/core/Ref.h"

#include <new>

namespace engine {

namespace {
// Released records, linked through their own storage; per thread, so no lock is needed (a record
// released on another thread simply joins that thread's list).
union FreeLiveness {
    FreeLiveness* next;
    alignas(Liveness) unsigned char storage[sizeof(Liveness)];
};
thread_local FreeLiveness* freeLiveness = nullptr;
}  // namespace

void* Liveness::operator new(std::size_t size) {
    if (size == sizeof(Liveness) && freeLiveness) {
        FreeLiveness* f = freeLiveness;
        freeLiveness = f->next;
        return f;
    }
    return ::operator new(sizeof(FreeLiveness) > size ? sizeof(FreeLiveness) : size);
}

void Liveness::operator delete(void* p) noexcept {
    if (!p) return;
    auto* f = static_cast<FreeLiveness*>(p);
    f->next = freeLiveness;
    freeLiveness = f;
}

void Trackable::Release(Liveness* l) {
    if (l && --l->refs == 0) delete l;
}

}  // namespace engine
