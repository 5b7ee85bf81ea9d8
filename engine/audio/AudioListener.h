#pragma once
// Where 3D sources are heard from. Sources with spatialBlend 0 (the default) are heard the same with
// or without a listener; 3D sources need an enabled listener (the most recently enabled one counts).

#include "engine/core/Component.h"
#include "engine/data/Schema.h"

namespace engine {

class AudioListener : public Component {
public:
    static void Describe(Schema<AudioListener>&) {}
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
