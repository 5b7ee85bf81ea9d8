#pragma once
// How a track looks and feels, shared by every track that names it: the ground's friction, the fill
// below the line, and the optional parts (an edge band along the top with its lip, strata and stones in
// the body, detail along the top, end walls, pit shading).
// Styles live in data/assets/track-styles.json, so a change of look is one edit for every level.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class AssetLibrary;
class Material;

struct TrackStyle {
    /// The body under the line: a vertical gradient from `top` (at the line) to `bottom` (at the
    /// track's bottom), drawn with `material` when one is named.
    struct Fill {
        Color top = Color::White();
        Color bottom = Color::White();
        const Material* material = nullptr;
        Vec2 uvScale{1, 1};
        int sortingOrder = -5;
    };
    /// A band `width` deep just under the upward-facing parts of the line (grass, sand, snow). With a
    /// lip, a `lip`-thick `highlight` line runs along its top and a `shadow` line just under it, so
    /// the band stands off the body like a real edge.
    struct Edge {
        bool enabled = false;
        float width = 0.3f;
        Color top = Color::White();
        Color bottom = Color::White();
        int sortingOrder = -4;
        bool lipped = false;
        float lip = 0.06f;
        Color highlight = Color::White();
        Color shadow = Color::White();
    };
    /// Solid walls standing on the bottom at both ends of an open track.
    struct Walls {
        bool enabled = false;
        float width = 2;
        float height = 44;
        /// Fully transparent walls are colliders only.
        Color color = Color::White();
        int sortingOrder = -4;
    };
    /// Shading inside each pit (a drop and a rise in the line), from `bottom` at its floor to `top`
    /// at the lower rim, so a pit reads as a hole and not as the backdrop. Dips shallower than
    /// `minDepth` (a trench between two steps) are ground, not holes, and stay unshaded.
    struct Pit {
        bool enabled = false;
        float minDepth = 3;
        Color bottom = Color::White();
        Color top = Color::White();
        int sortingOrder = -6;
    };

    /// Props (template names) stood along the line, `spacing` apart (a random distance between its two
    /// values), scaled by a random factor between the two values of `scale`, never on steep ground, in a
    /// pit, near either end or within `clearance` of another object's collider (hazards, pickups,
    /// checkpoints). The draw is seeded by the track itself, so a level always looks the same.
    struct Decor {
        bool enabled = false;
        std::vector<std::string> props;
        Vec2 spacing{6, 14};
        Vec2 scale{0.8f, 1.2f};
        float clearance = 3;
    };

    /// Layers in the body: bands `width` deep whose top runs `depth` below the line, following it with a
    /// gentle wave (`wave` high, `wavelength` long), in the fill's gradient colour at that depth (under the line's mean height) times `shade` (below
    /// 1 darker, above 1 lighter). Open tracks only; a band never reaches below `bottom`.
    struct Stratum {
        float depth = 1;
        float width = 0.5f;
        float shade = 0.9f;
    };
    struct Strata {
        bool enabled = false;
        std::vector<Stratum> bands;
        float wave = 0.25f;
        float wavelength = 9;
        int sortingOrder = -5;
    };
    /// Stones, pebbles and cracks scattered through the body, `density` per metre of track, `size` (radius
    /// range) in `colors`, denser near the surface and never deeper than `depth` under the edge band. A
    /// `cracks` share of them are thin dark zigzags in `crackColor`. Each lies wholly inside the fill.
    struct Stones {
        bool enabled = false;
        float density = 0.6f;
        Vec2 size{0.06f, 0.2f};
        float depth = 4;
        std::vector<Color> colors;
        float cracks = 0;
        Color crackColor = Color::Black();
        int sortingOrder = -5;
    };
    /// Detail along the top of the ground: grass blades, sand ripples, snow lumps, rubble or wet shine,
    /// one every `spacing` metres (a random distance between its two values), `size` high or long, in
    /// shades between `color` and `color2`. Kept thin and off pits and other objects.
    enum class SurfaceKind { Grass, Ripples, Lumps, Rubble, Shine };
    struct Surface {
        bool enabled = false;
        SurfaceKind kind = SurfaceKind::Grass;
        Vec2 spacing{0.3f, 0.9f};
        Vec2 size{0.1f, 0.22f};
        Color color = Color::White();
        Color color2 = Color::White();
        int sortingOrder = -4;
    };

    std::string name;
    float friction = 0.4f;
    float bounciness = 0;
    Fill fill;
    Edge edge;
    Walls walls;
    Pit pit;
    Decor decor;
    Strata strata;
    Stones stones;
    Surface surface;
};

/// Makes the styles of `<dataDir>/assets/track-styles.json` available as assets by name. A broken file
/// is a DataError naming the file and the style when a style is first asked for.
void AddTrackStyles(AssetLibrary& assets, const std::string& dataDir);

}  // namespace engine
