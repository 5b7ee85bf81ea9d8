#pragma once
// Procedural textures: the game draws everything from data, so backgrounds get stripes, checkers, noise
// and gradients instead of image files. Every pattern tiles seamlessly when repeated.
//
// A description (one entry of "textures" in data/assets/textures.json):
//   { "name": "GroundNoise", "type": "noise", "width": 128, "height": 128,
//     "colors": [[0.3, 0.25, 0.2], [0.45, 0.38, 0.3]], "cells": 8, "octaves": 3, "seed": 7,
//     "wrap": "repeat", "filter": "linear" }
// Types and their keys (colours are [r, g, b(, a)] on a 0..1 scale):
//   solid     color
//   stripes   colors (cycled), count (stripes per tile), direction "vertical" | "horizontal" | "diagonal"
//   checker   colors (two), cells (per side)
//   noise     colors (low, high), cells (lattice per side), octaves, persistence, seed
//   gradient  colors (two or more evenly spaced stops), direction "vertical" (top to bottom) |
//             "horizontal" (left to right) | "radial" (centre to edge)
//   circle    color, softness (edge width as a share of the radius)

#include <memory>
#include <span>
#include <string>

#include "engine/core/Math.h"
#include "engine/data/JsonReader.h"
#include "engine/render/Texture.h"

namespace engine {

/// Makes the procedural textures.
class TextureGenerator {
public:
    /// Builds the texture an entry describes. Throws DataError naming `where` and the bad key.
    static std::unique_ptr<Texture> FromJson(const JsonValue& desc, const std::string& where);

    /// Orientation of stripes and gradients.
    enum class Direction { Vertical, Horizontal, Diagonal, Radial };
    /// Fills the texture with one colour.
    static void Solid(Texture& t, const Color& c);
    /// `count` stripes per tile cycling through `colors`; vertical stripes change colour along x.
    static void Stripes(Texture& t, std::span<const Color> colors, int count, Direction direction);
    /// A checkerboard of `cells` squares per side, starting with `a` at the top-left.
    static void Checker(Texture& t, const Color& a, const Color& b, int cells);
    /// Tileable value noise between `low` and `high`.
    static void Noise(Texture& t, const Color& low, const Color& high, int cells, int octaves, float persistence, uint32_t seed);
    /// Evenly spaced colour stops; vertical runs from the top row to the bottom row.
    static void Gradient(Texture& t, std::span<const Color> stops, Direction direction);
    /// A disc filling the texture, `color` inside, fading to transparent over `softness` of the radius.
    static void Circle(Texture& t, const Color& color, float softness);

    /// Built-in textures used by shapes, particles and lights (shared, never freed).
    static const Texture& White();
    /// A white disc with an anti-aliased edge.
    static const Texture& Disc();
    /// A white radial glow, opaque in the centre and fading to nothing at the edge.
    static const Texture& Glow();
};

}  // namespace engine
