#pragma once
// How a mesh is filled: a main texture with its offset and scale, a tint, a blend mode, and optional fog
// that blends far geometry towards the global colour "CameraBGColor".
// Materials from data are shared and read-only; a renderer makes its own copy when code asks for one
// (MeshRenderer::material()).

#include <string>

#include "engine/core/Math.h"

namespace engine {

class Texture;

/// How drawn pixels combine with what is already on screen.
enum class BlendMode { Alpha, Additive, Opaque };

template <class E> struct EnumNames;
/// Names of BlendMode values in data.
template <> struct EnumNames<BlendMode> {
    static constexpr const char* names[] = {"Alpha", "Additive", "Opaque"};
};

/// Shared look of meshes; copied per renderer when code changes it.
class Material {
public:
    /// Name in data/assets/textures.json ("" for materials made in code).
    std::string name;
    /// Texture sampled with uv * mainTextureScale + mainTextureOffset; nullptr draws plain colour.
    const Texture* mainTexture = nullptr;
    /// Multiplies texture and vertex colours.
    Color color = Color::White();
    /// Texture-space shift, in texture widths/heights (1 = one whole repeat); +y moves the image down.
    Vec2 mainTextureOffset{0, 0};
    /// Texture repeats per uv unit.
    Vec2 mainTextureScale{1, 1};
    /// How the material combines with the frame.
    BlendMode blend = BlendMode::Alpha;
    /// When set, colours move towards the global colour fogColorName with camera depth: untouched at
    /// fogStart world units in front of the camera, fully fogColorName at fogEnd (times fogDensity).
    bool fog = false;
    /// Depth in world units where fog begins.
    float fogStart = 0;
    /// Depth in world units where fog is full.
    float fogEnd = 50;
    /// Largest share of the fog colour, 0..1.
    float fogDensity = 1;
    /// Global colour that the fog blends towards.
    std::string fogColorName = "CameraBGColor";
};

}  // namespace engine
