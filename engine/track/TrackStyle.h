#pragma once
// How a track looks and feels, shared by every track that names it: the ground's friction, the fill
// below the line, and the optional parts (an edge band along the top, end walls, pit shading).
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
    /// A band `width` deep just under the upward-facing parts of the line (grass, sand, snow).
    struct Edge {
        bool enabled = false;
        float width = 0.3f;
        Color top = Color::White();
        Color bottom = Color::White();
        int sortingOrder = -4;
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

    std::string name;
    float friction = 0.4f;
    float bounciness = 0;
    Fill fill;
    Edge edge;
    Walls walls;
    Pit pit;
    Decor decor;
};

/// Makes the styles of `<dataDir>/assets/track-styles.json` available as assets by name. A broken file
/// is a DataError naming the file and the style when a style is first asked for.
void AddTrackStyles(AssetLibrary& assets, const std::string& dataDir);

}  // namespace engine
