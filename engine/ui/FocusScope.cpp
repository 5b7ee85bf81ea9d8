/*
 * Exposes a scope's settings and binding lists to data, and runs whichever list the caller hands
 * to Run.
 */
#include "engine/ui/FocusScope.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

void FocusScope::Describe(Schema<FocusScope>& s) {
    s.Field("navigation", &FocusScope::navigation);
    s.Field("firstSelected", &FocusScope::firstSelected);
    s.Field("onCancel", &FocusScope::onCancel);
    s.Field("onPause", &FocusScope::onPause);
    s.Field("onRestart", &FocusScope::onRestart);
}

bool FocusScope::Run(const std::vector<Binding>& bindings) {
    // False tells the caller that nothing was bound; a list whose bindings have all lost their
    // targets still returns true.
    if (bindings.empty()) return false;
    // Copy: a binding may load a scene or close this scope.
    const std::vector<Binding> run = bindings;
    for (const Binding& b : run)
        if (!b.Invoke()) Log::Warning("{} › FocusScope: binding {} has no target any more", object().Path(), b.description);
    return true;
}

}  // namespace engine
