#pragma once
// Storage ready before play asks for it. At a scene's load, the small templates its components name
// (bursts, shards, dust, a rider's wreck parts: what play spawns and drops again) get a few copies'
// worth of kept storage (Engine::Warm), and so do the small ones those copies name in turn, so the
// first of them spawned mid-ride reuses storage as the later ones do. Bounded: big templates (screens,
// track chunks, rider models: more than kWarmObjectLimit objects) are built only when spawned, and one
// load warms at most kWarmTemplateLimit templates. A restart finds its pools warm already.

#include <cstddef>

namespace engine {

class DataLoader;
class Engine;

/// The largest template warmed, in objects (nested copies included).
inline constexpr size_t kWarmObjectLimit = 12;
/// Copies warmed for a template: one for each component that names it, at least the fewer (effects
/// overlap: a second burst often starts before the first is gone) and at most the more.
inline constexpr size_t kWarmCopiesLeast = 3;
inline constexpr size_t kWarmCopiesMost = 4;
/// Templates one load warms at most.
inline constexpr size_t kWarmTemplateLimit = 32;

/// Warms the pools of `engine` for the live scene (every object, inactive ones too), with templates
/// of `loader`.
void WarmNamedTemplates(Engine& engine, DataLoader& loader);

}  // namespace engine
