#pragma once
// The UI module's component types, registered by name for scene data.

namespace engine {

class ComponentRegistry;

/// Registers Canvas, RectTransform, Image, Text, Button, ScrollView and Switch.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
