#pragma once
// A piece of ground described by its line and a style name. When it wakes it builds what the style
// asks for, once: the collider along the line (solid from above; with `sides`, also down both ends and
// solid from both faces), the fill mesh down to `bottom`, and, as children, the edge band ("Edge"),
// body detail ("Strata", "Stones"), detail along the top ("Surface"),
// pit shading ("Pits"), end walls ("LeftWall", "RightWall") and props ("Decor"). Nothing of it runs per
// frame.
//
// Data: points ([x, y] list, left to right; at least 2), style (a name from
// data/assets/track-styles.json), closed (false: the points are a closed outline, e.g. a floating
// island, solid from outside), bottom (-14: local y of the fill's bottom, open tracks), sides (false),
// walls (true: place the style's end walls).

#include <utility>
#include <vector>

#include "engine/data/Schema.h"
#include "engine/track/TrackStyle.h"

namespace engine {

class Track : public Component {
public:
    /// The ground's line in local units.
    std::vector<Vec2> points;
    /// How the track looks and what it is made of.
    Asset<TrackStyle> style;
    /// The points are a closed outline instead of a line.
    bool closed = false;
    /// Open tracks: local y that the fill (and `sides`) reach down to.
    float bottom = -14;
    /// Open tracks: the collider also runs down both ends to `bottom`.
    bool sides = false;
    /// Open tracks: build the style's end walls.
    bool walls = true;

    static void Describe(Schema<Track>& s);
    void Awake() override { Build(); }
    /// Builds the parts now if they are not built yet; for owners that need them before the track's
    /// own Awake (a parent wakes before its children).
    void Build();

    /// The fill outline: the line closed down to `bottom` (open) or the points themselves (closed).
    std::vector<Vec2> FillOutline() const;
    /// The x spans and heights of the pits in the line at least `minDepth` deep: {left x, right x,
    /// floor y, rim y}.
    std::vector<Vec4> Pits(float minDepth = 0) const;

private:
    /// A seed drawn from the line itself (and `salt`), so a track's scatter is the same on every run.
    uint64_t Seed(uint64_t salt) const;
    /// The segments of the line that face up, each left to right.
    std::vector<std::pair<Vec2, Vec2>> UpwardFaces() const;
    /// The local x of other objects standing on or over the line, which scatter keeps clear of.
    std::vector<float> Occupied() const;
    void BuildEdge(const TrackStyle& s);
    void BuildStrata(const TrackStyle& s);
    void BuildStones(const TrackStyle& s);
    void BuildSurface(const TrackStyle& s);
    void BuildPits(const TrackStyle& s);
    void BuildWalls(const TrackStyle& s);
    void BuildDecor(const TrackStyle& s);
    bool built_ = false;
};

/// Whether `p` lies inside the polygon `poly` (even-odd).
bool InsidePolygon(Vec2 p, const std::vector<Vec2>& poly);
/// The distance from `p` to the nearest point of the closed outline `poly`.
float DistanceToOutline(Vec2 p, const std::vector<Vec2>& poly);

}  // namespace engine
