// Tracks built from a line and a style: what each style part makes, that a style edit reaches every
// track that names it and changes nothing else, and the errors a level maker meets.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Runtime.h"
#include "engine/data/DataError.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/track/Track.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// The styles form chains: Ice builds on Snow and Snow on Grass, Rich adds detail to Grass, and
// Wooded adds props to Bare, which states a fill and nothing else. The tests quote these numbers,
// so a change here means changing them too. The first "[0, 1, 0]" in the text must stay the top of
// the Grass fill, because the style edit test finds and replaces it by that spelling.
constexpr const char* kStyles = R"({"styles": [
  {"name": "Grass", "friction": 0.7,
   "fill": {"top": [0, 1, 0], "bottom": [0.5, 0.25, 0]},
   "edge": {"width": 0.5, "top": [0.2, 1, 0.2], "bottom": [0, 0.5, 0]},
   "walls": {"width": 2, "height": 40, "color": [0.4, 0.3, 0.2]},
   "pit": {"bottom": [0, 0, 0], "top": [0.2, 0.2, 0.2]}},
  {"name": "Snow", "base": "Grass",
   "fill": {"top": [1, 1, 1]},
   "edge": {"top": [0.9, 0.95, 1]}},
  {"name": "Ice", "base": "Snow", "friction": 0.05},
  {"name": "Bare", "fill": {"top": [0.5, 0.5, 0.5]}},
  {"name": "Wooded", "base": "Bare", "decor": {"props": ["Prop"], "spacing": [1, 2], "clearance": 2}},
  {"name": "Rich", "base": "Grass",
   "edge": {"lip": 0.1, "highlight": [0.6, 1, 0.6], "shadow": [0.2, 0.1, 0]},
   "strata": {"bands": [{"depth": 1, "width": 0.5, "shade": 0.8}, {"depth": 5, "width": 4, "shade": 1.1}], "wave": 0.4, "wavelength": 3},
   "stones": {"density": 12, "size": [0.1, 0.5], "depth": 9, "cracks": 0.3, "colors": [[0.5, 0.5, 0.5], [0.3, 0.3, 0.3]]},
   "surface": {"kind": "grass", "spacing": [0.1, 0.3], "size": [0.1, 0.3], "color": [0, 1, 0], "color2": [0, 0.5, 0]}}]})";

// A line with a hill, a pit (drop to -6, floor, rise) and a step down at the end.
constexpr const char* kLine = R"([[-10, 0], [0, 0], [2, 1], [4, 0], [8, 0], [8, -6], [12, -6], [12, 1], [20, 1], [20, 0], [30, 0]])";

// Each test gets its own data folder with one scene, one style file and one prop template. A test
// writes what it needs, calls Load, then looks up the built objects by path. Load replaces the
// runtime, so references into the earlier scene end there.
class TrackTest : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run at the same time in separate folders.
    // Name is static, so it can be called here before any member exists.
    TrackTest() : dir_(fs::temp_directory_path() / ("springline-track-" + std::to_string(getpid()) + "-" + Name())) {
        // A folder left by an earlier run that had the same process id would mix old files into
        // this one.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "assets");
        Write("build.json", R"({"scenes": ["T"]})");
        Write("assets/track-styles.json", kStyles);
        fs::create_directories(dir_ / "templates");
        // The Wooded style names this template for its props, so it must exist in the folder
        // before such a scene loads.
        Write("templates/Prop.json", R"({"name": "Prop"})");
    }
    ~TrackTest() override { fs::remove_all(dir_); }

    // Works only while a test is running, since it asks the test framework for the current one.
    static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is complete on disk before a following Load reads it.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }

    /// Loads a scene whose objects are `objects` (JSON list items) in a fresh headless runtime.
    Engine& Load(const std::string& objects) {
        Write("scenes/T.json", R"({"objects": [)" + objects + "]}");
        RuntimeOptions o;
        o.dataDir = dir_.string();
        // The new runtime is fully built before the assignment destroys the old one. Tests that
        // compare two loads therefore copy what they need from the first.
        rt_ = std::make_unique<Runtime>(o);
        rt_->engine.LoadSceneNow("T");
        return rt_->engine;
    }
    // The extra text is pasted right after the points, so it must begin with a comma, as in ',
    // "bottom": -20'.
    static std::string Ground(const std::string& style, const std::string& extra = "", const std::string& name = "Ground") {
        return R"({"name": ")" + name + R"(", "components": [{"type": "Track", "style": ")" + style + "\", \"points\": " + kLine + extra + "}]}";
    }
    // Splits the path at the first slash: "Ground/Edge" looks up the root "Ground" and then its
    // child "Edge". A missing object throws with its path, so callers can use the reference
    // without a check.
    Object& Find(const std::string& path) {
        const auto slash = path.find('/');
        Object* root = rt_->engine.Find(path.substr(0, slash));
        Object* o = root && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    static const Mesh& MeshOf(Object& o) { return *o.Get<MeshFilter>()->sharedMesh(); }
    /// A detail part's chunks as one mesh (their vertices and colours in order, triangles re-indexed).
    Mesh Detail(const std::string& path) {
        Mesh all;
        for (Object* c : Find(path).children()) {
            const Mesh& m = MeshOf(*c);
            // Each chunk counts its triangle corners from 0, so they are shifted by the number of
            // vertices already gathered. After a chunk of 8 vertices, corner 0 of the next becomes
            // 8.
            const int base = static_cast<int>(all.vertices.size());
            all.vertices.insert(all.vertices.end(), m.vertices.begin(), m.vertices.end());
            all.colors.insert(all.colors.end(), m.colors.begin(), m.colors.end());
            for (int t : m.triangles) all.triangles.push_back(base + t);
        }
        return all;
    }

    fs::path dir_;
    std::unique_ptr<Runtime> rt_;
};

TEST_F(TrackTest, AnOpenLineBuildsItsColliderFillEdgePitAndWalls) {
    Load(Ground("Grass"));
    Object& g = Find("Ground");
    const Track& track = *g.Get<Track>();
    auto* edge = g.Get<EdgeCollider2D>();
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->points, track.points) << "the collider runs exactly along the line";
    EXPECT_EQ(edge->solidSide, EdgeCollider2D::SolidSide::Above);
    EXPECT_FLOAT_EQ(edge->friction, 0.7f);

    const std::vector<Vec2> outline = g.Get<MeshFilter>()->outline;
    // The 11 points of the line plus the two bottom corners, which are checked next, give 13.
    ASSERT_EQ(outline.size(), track.points.size() + 2);
    EXPECT_EQ(outline[outline.size() - 2], Vec2(30, -14)) << "the fill closes down to the default bottom";
    EXPECT_EQ(outline.back(), Vec2(-10, -14));
    const Mesh& fill = MeshOf(g);
    // The first vertex colour is the fill's top and the last is its bottom, an order the later
    // colour checks rely on.
    EXPECT_EQ(fill.colors.front(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(fill.colors.back(), (Color{0.5f, 0.25f, 0, 1}));

    // The edge band lies under every segment that faces up, never on the straight drops and rises.
    const Mesh& band = MeshOf(Find("Ground/Edge"));
    // The line's 11 points make 10 segments. The drop at x = 8, the rise at x = 12 and the step at
    // x = 20 are vertical, which leaves 7 bands of 4 vertices each.
    EXPECT_EQ(band.vertices.size(), 4u * 7);
    // The lowest band hangs from the pit floor at -6 and is 0.5 wide, so nothing may reach below
    // -6.5.
    for (const Vec3& v : band.vertices) EXPECT_GE(v.y, -6.5f - 1e-4f);

    const std::vector<Vec4> pits = track.Pits();
    ASSERT_EQ(pits.size(), 1u) << "the step down at x = 20 is no pit";
    // The left rim is at 0 and the right one at 1, so the pit counts as 6 deep, measured from the
    // lower rim at 0 down to -6.
    EXPECT_EQ(pits[0], Vec4(8, 12, -6, 0)) << "from the drop to the rise, floor to the lower rim";
    // The depth asked for is inclusive: a pit exactly 6 deep still counts at 6, but no longer at
    // 6.5.
    EXPECT_EQ(track.Pits(6).size(), 1u);
    EXPECT_TRUE(track.Pits(6.5f).empty()) << "shallower than asked";
    Vec3 lo, hi;
    ASSERT_TRUE(MeshOf(Find("Ground/Pits")).Bounds(lo, hi));
    // The drawn pit fills the same box that Pits reports, so the picture and the answer cannot
    // drift apart.
    EXPECT_EQ(Vec2(lo), Vec2(8, -6));
    EXPECT_EQ(Vec2(hi), Vec2(12, 0));

    struct WallCase { const char* name; float x; };
    // The line ends at -10 and 30, and the walls are 2 wide and stand just outside it, so their
    // centres are at -11 and 31. With the bottom at -14 and a height of 40, the centre height is
    // -14 + 20 = 6.
    for (const WallCase& w : {WallCase{"Ground/LeftWall", -11}, WallCase{"Ground/RightWall", 31}}) {
        Object& wall = Find(w.name);
        EXPECT_EQ(wall.transform().position(), Vec3(w.x, 6, 0)) << w.name << " stands on the bottom";
        EXPECT_EQ(wall.Get<BoxCollider2D>()->size, Vec2(2, 40)) << w.name;
        ASSERT_NE(wall.Get<SpriteRenderer>(), nullptr) << w.name;
    }
}

TEST_F(TrackTest, AStyleEditReachesEveryTrackNamingItAndChangesOnlyWhatItStates) {
    // Two tracks share the style but differ in their bottom, so the edit is seen to reach both
    // without levelling their own settings.
    const std::string scene = Ground("Grass") + "," + Ground("Grass", R"(, "bottom": -20)", "Other");
    // Holds copies, because the second Load destroys the objects of the first scene.
    struct Built { std::vector<Vec2> collider, outline; std::vector<Color> fill, edge; std::vector<Vec3> band; };
    auto build = [&](const std::string& name) {
        Object& g = Find(name);
        return Built{g.Get<EdgeCollider2D>()->points, g.Get<MeshFilter>()->outline, MeshOf(g).colors,
                     MeshOf(Find(name + "/Edge")).colors, MeshOf(Find(name + "/Edge")).vertices};
    };
    Load(scene);
    const Built before[] = {build("Ground"), build("Other")};
    // The same levels after one edit of the style file: a snowier top.
    Write("assets/track-styles.json", std::string(kStyles).replace(std::string(kStyles).find("[0, 1, 0]"), 9, "[1, 1, 1]"));
    Load(scene);
    const Built after[] = {build("Ground"), build("Other")};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(after[i].collider, before[i].collider) << "geometry never moves with a look change";
        EXPECT_EQ(after[i].outline, before[i].outline);
        EXPECT_EQ(after[i].band, before[i].band);
        EXPECT_EQ(after[i].edge, before[i].edge) << "the edge was not edited";
        // Checked before the colours are read, since front and back need the same layout in both
        // builds to mean the same thing.
        ASSERT_EQ(after[i].fill.size(), before[i].fill.size());
        EXPECT_EQ(after[i].fill.front(), (Color{1, 1, 1, 1})) << "track " << i;
        EXPECT_EQ(after[i].fill.back(), before[i].fill.back()) << "the bottom colour stays";
    }
}

TEST_F(TrackTest, AVariantStyleStatesOnlyWhatDiffersFromItsBase) {
    // Both tracks use the same line, so a difference between them can only come from the styles.
    Load(Ground("Grass") + "," + Ground("Ice", "", "Rink"));
    Object& grass = Find("Ground");
    Object& ice = Find("Rink");
    EXPECT_FLOAT_EQ(ice.Get<EdgeCollider2D>()->friction, 0.05f) << "its own friction";
    EXPECT_EQ(MeshOf(ice).colors.front(), (Color{1, 1, 1, 1})) << "its base's top";
    EXPECT_EQ(MeshOf(ice).colors.back(), MeshOf(grass).colors.back()) << "its base's base's bottom";
    // Band vertices run bottom, bottom, top, top.
    EXPECT_EQ(MeshOf(Find("Rink/Edge")).colors.front(), MeshOf(Find("Ground/Edge")).colors.front())
        << "a part it names keeps the keys it leaves out";
    // Snow changes the top of the edge and leaves its bottom to Grass, and Ice takes both without
    // naming the edge at all.
    EXPECT_EQ(MeshOf(Find("Rink/Edge")).colors.back(), (Color{0.9f, 0.95f, 1, 1}));
}

TEST_F(TrackTest, SidesClosedOutlinesAndStylesWithoutPartsBuildOnlyWhatTheyAsk) {
    Load(Ground("Bare", R"(, "sides": true, "bottom": -12)") + "," +
         R"({"name": "Island", "components": [{"type": "Track", "style": "Grass", "closed": true,
             "points": [[0, 0], [6, 0], [6, 2], [0, 2]]}]})");
    Object& g = Find("Ground");
    const std::vector<Vec2>& c = g.Get<EdgeCollider2D>()->points;
    // With sides on, the collider gains one point at each end, so 11 points become 13, reaching
    // down to the bottom at -12.
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c.front(), Vec2(-10, -12)) << "the collider comes up the left end";
    EXPECT_EQ(c.back(), Vec2(30, -12)) << "and goes down the right end";
    // An open line is otherwise solid from above only; with its ends closed it has to stop bodies
    // on both sides.
    EXPECT_EQ(g.Get<EdgeCollider2D>()->solidSide, EdgeCollider2D::SolidSide::Both);
    EXPECT_FLOAT_EQ(g.Get<EdgeCollider2D>()->friction, 0.4f) << "a style without friction keeps the collider default";
    EXPECT_TRUE(g.children().empty()) << "no edge, pits or walls in a style without them";

    Object& island = Find("Island");
    // The island gives only its four corners; the loop flag supplies the side from the last corner
    // back to the first.
    EXPECT_TRUE(island.Get<EdgeCollider2D>()->loop);
    EXPECT_EQ(island.Get<EdgeCollider2D>()->solidSide, EdgeCollider2D::SolidSide::Outside);
    EXPECT_EQ(island.Get<MeshFilter>()->outline.size(), 4u) << "a closed outline is its own fill";
    const Mesh& band = MeshOf(Find("Island/Edge"));
    ASSERT_EQ(band.vertices.size(), 4u) << "only the top face of the island gets an edge band";
    // The top face lies at y = 2 and the band is 0.5 wide, so it may not reach below 1.5.
    for (const Vec3& v : band.vertices) EXPECT_GE(v.y, 1.5f - 1e-4f);
    EXPECT_EQ(island.FindChild("LeftWall"), nullptr) << "closed outlines have no end walls";
}

TEST_F(TrackTest, PropsStandOnGentleGroundAwayFromPitsEndsAndOtherObjectsTheSameEveryTime) {
    // A checkpoint-like trigger at x = 25 and a drawn landmark at x = -3 keep props away; a kill zone
    // far below the line does not.
    const std::string scene = Ground("Wooded") + R"(,
        {"name": "Thing", "position": [25, 1], "components": [{"type": "BoxCollider2D", "isTrigger": true}]},
        {"name": "Landmark", "position": [-3, 0], "components": [{"type": "SpriteRenderer"}]},
        {"name": "Floor", "position": [0, -16], "components": [{"type": "BoxCollider2D", "size": [100, 2]}]})";
    auto positions = [&] {
        std::vector<Vec3> out;
        for (const Object* p : Find("Ground/Decor").children()) out.push_back(p->transform().position());
        return out;
    };
    Load(scene);
    const std::vector<Vec3> first = positions();
    // Without a fair number of props the loop below would check little or nothing. It also fails
    // if the kill zone, whose box is wide enough to cover the whole line, were to keep props away.
    ASSERT_GT(first.size(), 5u);
    for (const Vec3& p : first) {
        // The line runs from -10 to 30, so these two limits keep props at least 3 from either end.
        EXPECT_GE(p.x, -7) << "clear of the left end";
        EXPECT_LE(p.x, 27) << "clear of the right end";
        // The pit spans 8 to 12, and 1.5 on each side of it must stay free as well.
        EXPECT_TRUE(p.x < 6.5f || p.x > 13.5f) << p.x << " is in or at the pit";
        EXPECT_GT(std::abs(p.x - 25), 2) << p.x << " is next to another object";
        EXPECT_GT(std::abs(p.x + 3), 2) << p.x << " is in front of a landmark";
        // The hill is left out because the expected height below is known only for flat ground: 1
        // between x = 12 and 20, and 0 elsewhere. Props are sunk 0.15 into the ground.
        const bool onHill = p.x > 0 && p.x < 4;
        if (!onHill) {
            EXPECT_NEAR(p.y, (p.x > 12 && p.x < 20 ? 1 : 0) - 0.15f, 1e-4) << "stands on the line at " << p.x;
        }
    }
    Load(scene);
    // The positions are compared exactly, with no tolerance, although the second scene was built
    // by a new runtime.
    EXPECT_EQ(positions(), first) << "the same level always gets the same props";
}

// Body and surface detail from the "Rich" style on the test line (and on an island), checked against the
// fill polygon the player sees.
TEST_F(TrackTest, BodyDetailStaysInsideTheFillAndSurfaceDetailOffPitsAndOtherObjects) {
    Load(Ground("Rich") + "," + R"({"name": "Spikes", "position": [26, 0.3], "components": [{"type": "BoxCollider2D"}]},
         {"name": "Island", "components": [{"type": "Track", "style": "Rich", "closed": true,
          "points": [[0, 10], [6, 10], [6, 13], [0, 13]]}]})");
    for (const char* track : {"Ground", "Island"}) {
        SCOPED_TRACE(track);
        const std::vector<Vec2> outline = Find(track).Get<Track>()->FillOutline();
        const std::string stones = std::string(track) + "/Stones";
        const Mesh m = Detail(stones);
        // Asks for more than 20 triangles, so that the loop below really has something to test.
        ASSERT_GT(m.triangles.size(), 3u * 20);
        // Every corner and every triangle's middle lies inside the fill, so a pit or a dip (outside the
        // fill) never shows one.
        for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            // The middle is tested besides the corners because the fill is not convex: a triangle
            // could have all three corners in the ground and still stretch across the pit.
            const Vec2 a(m.vertices[m.triangles[t]]), b(m.vertices[m.triangles[t + 1]]), c(m.vertices[m.triangles[t + 2]]);
            for (Vec2 p : {a, b, c, (a + b + c) / 3.0f}) ASSERT_TRUE(InsidePolygon(p, outline)) << p.x << ", " << p.y;
        }
    }
    EXPECT_EQ(Find("Island").FindChild("Strata"), nullptr) << "strata follow an open line only";

    const std::vector<Vec2> outline = Find("Ground").Get<Track>()->FillOutline();
    const Mesh strata = Detail("Ground/Strata");
    ASSERT_FALSE(strata.vertices.empty());
    for (const Vec3& v : strata.vertices) {
        // On the outline at most (a band touching the bottom), never outside.
        EXPECT_TRUE(InsidePolygon(Vec2(v), outline) || DistanceToOutline(Vec2(v), outline) < 0.03f) << v.x << ", " << v.y;
        // Strictly above the bottom, even for the second band, which is 4 wide and starts from a
        // depth of 5.
        EXPECT_GT(v.y, -14) << "the deep band stops at the bottom";
    }
    // Bands never overlap, so each chunk holds one band's colour (the renderer's one-colour fill).
    std::vector<Color> bandColours;
    for (Object* chunk : Find("Ground/Strata").children()) {
        const Mesh& m = MeshOf(*chunk);
        ASSERT_FALSE(m.colors.empty());
        for (const Color& c : m.colors) ASSERT_EQ(c, m.colors[0]) << "one colour per strata chunk";
        // Collects each colour once. Two bands with different shades must give two colours,
        // however many chunks they were cut into.
        if (std::find(bandColours.begin(), bandColours.end(), m.colors[0]) == bandColours.end()) bandColours.push_back(m.colors[0]);
    }
    EXPECT_EQ(bandColours.size(), 2u) << "both bands drawn";
    // The surface of the line at x (the test line, away from its straight drops).
    auto lineAt = [](float x) { return x < 0 ? 0.0f : x < 2 ? x / 2 : x < 4 ? 2 - x / 2 : x < 8 ? 0.0f : x < 12 ? -6.0f : x < 20 ? 1.0f : 0.0f; };
    const Mesh tufts = Detail("Ground/Surface");
    // Guards the loop below, which would pass without checking anything if no tufts were built.
    ASSERT_GT(tufts.vertices.size(), 3u * 40);
    for (const Vec3& v : tufts.vertices) {
        // A tuft vertex exactly on the pit's edge, at 8 or 12, counts as inside and fails.
        EXPECT_TRUE(v.x < 8 || v.x > 12) << v.x << " is in the pit";
        EXPECT_GT(std::abs(v.x - 26), 0.9f) << v.x << " hides the object at 26";
        // The style asks for sizes from 0.1 to 0.3, so 0.4 leaves a little room above the tallest
        // blade.
        EXPECT_LE(v.y - lineAt(v.x), 0.4f) << "thin: no blade stands much taller than its size at " << v.x;
        EXPECT_GE(v.y - lineAt(v.x), -0.1f) << "roots just under the line at " << v.x;
    }
    // The lip: the band's top is the highlight colour, the line under it the shadow colour.
    const Mesh band = Detail("Ground/Edge");
    // Three corners for each triangle, two triangles for each strip, three strips and 7 upward
    // segments give 126.
    ASSERT_EQ(band.triangles.size(), 3u * 2 * 3 * 7) << "highlight, band and shadow under each upward segment";
    // Vertices run bottom, bottom, top, top, so index 2 is the first one at the top.
    EXPECT_EQ(band.colors[2], (Color{0.6f, 1, 0.6f, 1}));
    EXPECT_EQ(band.colors[8], (Color{0.2f, 0.1f, 0, 1}));
    float lowest = 1e9f;
    for (const Vec3& v : band.vertices) lowest = std::min(lowest, v.y);
    // Pit floor at -6, band width 0.5 and shadow 0.1 add up to -6.6.
    EXPECT_NEAR(lowest, -6 - 0.5f - 0.1f, 1e-4) << "the shadow runs under the band";
}

TEST_F(TrackTest, DetailIsTheSameEveryRunAndAStyleWithoutItBuildsAsBefore) {
    // Joins the vertices of all three detail parts in a fixed order, so one comparison covers
    // them. Detail returns copies, which stay valid after the next Load.
    auto detail = [&](const std::string& track) {
        std::vector<Vec3> all;
        for (const char* part : {"Strata", "Stones", "Surface"}) {
            const Mesh m = Detail(track + "/" + part);
            all.insert(all.end(), m.vertices.begin(), m.vertices.end());
        }
        return all;
    };
    // The same line in one level and in another loaded later, and a line with one point moved.
    Load(Ground("Rich") + "," + R"({"name": "Moved", "components": [{"type": "Track", "style": "Rich",
         "points": [[-10, 0], [0, 0], [2, 1.5], [4, 0], [8, 0], [8, -6], [12, -6], [12, 1], [20, 1], [20, 0], [30, 0]]}]})");
    // Only the height of the hilltop differs between the two lines, 1 against 1.5, and the last
    // check on these values expects that to be enough to change the result.
    const std::vector<Vec3> first = detail("Ground"), moved = detail("Moved");
    const std::vector<Color> firstColors = Detail("Ground/Stones").colors;
    // Another track now comes first in the scene. If the scatter drew on a random sequence shared
    // by all tracks, Ground would get different values here.
    Load(R"({"name": "Before", "components": [{"type": "Track", "style": "Bare", "points": [[0, 0], [5, 0]]}]},)" + Ground("Rich"));
    EXPECT_EQ(detail("Ground"), first) << "whatever ran or loaded before";
    // Colours are compared on their own, because the stones could keep their places and still be
    // given other colours from the list.
    EXPECT_EQ(Detail("Ground/Stones").colors, firstColors);
    EXPECT_GT(Find("Ground/Surface").children().size(), 1u) << "a 40 m line comes in chunks";
    EXPECT_NE(moved, first) << "the scatter is drawn from the line";

    // The plain style beside its detailed variant: the same fill and band as the plain style had
    // before any of the detail existed (its children, the band's geometry and colours).
    Load(Ground("Grass"));
    std::vector<std::string> names;
    for (const Object* c : Find("Ground").children()) names.push_back(c->name());
    // The exact list also proves that a style naming no strata, stones, surface or decor gets no
    // empty child objects for them.
    EXPECT_EQ(names, (std::vector<std::string>{"Edge", "Pits", "LeftWall", "RightWall"}));
    const Mesh& band = MeshOf(Find("Ground/Edge"));
    ASSERT_EQ(band.vertices.size(), 4u * 7);
    // In each group of four the first vertex is at the bottom and the last at the top. Their
    // heights differ by the full 0.5 on the hill's slopes too, not just on flat ground.
    for (size_t q = 0; q < 7; ++q) {
        EXPECT_EQ(band.colors[q * 4], (Color{0, 0.5f, 0, 1}));
        EXPECT_EQ(band.colors[q * 4 + 3], (Color{0.2f, 1, 0.2f, 1}));
        EXPECT_FLOAT_EQ(band.vertices[q * 4 + 3].y - band.vertices[q * 4].y, 0.5f) << "the band's whole width, no lip";
    }
}

TEST_F(TrackTest, BadStylesAreRefusedNamingTheFileAndTheStyle) {
    // The expected text is a part of the message, so the wording around it may change without
    // breaking a case.
    struct Case { const char* scene; const char* styles; const char* expected; };
    // Each style text has one fault. The lip case sits right on its limit: with a width of 0.2, a
    // lip of 0.1 is exactly half and must be refused. The first case uses sound styles and a track
    // that names one which does not exist.
    const Case cases[] = {
        {"Grss", kStyles, "asset named \"Grss\""},
        {"A", R"({"styles": [{"name": "A", "fill": {"top": [1, 1, 1], "color": [1, 0, 0]}}]})", "style \"A\".fill: unknown key \"color\""},
        {"A", R"({"styles": [{"name": "A", "base": "B"}, {"name": "B", "base": "A"}]})", "is its own base"},
        {"A", R"({"styles": [{"name": "A", "edge": {"width": 0}}]})", "style \"A\".edge.width: must be more than 0"},
        {"A", R"({"styles": [{"name": "A"}, {"name": "A"}]})", "a second style named \"A\""},
        {"A", R"({"format": 2, "styles": [{"name": "A"}]})", "format 2: this game reads style files of format 1 to 1"},
        {"A", R"({"styles": [{"name": "A", "decor": {"spacing": [4, 8]}}]})", "style \"A\".decor.props: name at least one template"},
        {"A", R"({"styles": [{"name": "A", "fill": {"material": "Nope"}}]})", "no material named \"Nope\""},
        {"A", R"({"styles": [{"name": "A", "strata": {"wave": 0.2}}]})", "style \"A\".strata.bands: list at least one band"},
        {"A", R"({"styles": [{"name": "A", "strata": {"bands": [{"depth": 1, "shade": -1}]}}]})", "strata.bands[0]: depth and width"},
        {"A", R"({"styles": [{"name": "A", "stones": {"density": 1}}]})", "style \"A\".stones.colors: name at least one colour"},
        {"A", R"({"styles": [{"name": "A", "surface": {"kind": "moss"}}]})", "style \"A\".surface.kind: expected grass, ripples"},
        {"A", R"({"styles": [{"name": "A", "edge": {"width": 0.2, "lip": 0.1, "shadow": [0, 0, 0]}}]})", "style \"A\".edge.lip: must be more than 0 and under half"},
    };
    for (const Case& c : cases) {
        // Replaces the styles written by the fixture; Load builds a new runtime, which reads the
        // file again.
        Write("assets/track-styles.json", c.styles);
        try {
            Load(Ground(c.scene));
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "loaded with " << c.styles;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            // Compares addresses, not text, which works because the first case stores the very
            // pointer kStyles. There the fault lies in the track's style name, so the style file
            // need not be mentioned.
            if (c.styles != kStyles) {
                EXPECT_NE(std::string(e.what()).find("track-styles.json"), std::string::npos) << e.what();
            }
        }
    }
}

// A variant reads as its base with its own keys merged in part by part: a null of the variant takes the
// base's key out, an object of the variant over a base's plain value starts afresh, the bottom style's
// nulls stay values, and of several faults the first in key order is named.
TEST_F(TrackTest, AVariantReadsAsItsBaseWithItsOwnKeysMergedIn) {
    // Every case is loaded twice from one file, once with a track naming "A" and once with a track
    // naming "B".
    struct Case {
        const char* base;     // keys of "A", the bottom style
        const char* variant;  // keys of "B", based on "A"
        const char* baseError;
        const char* variantError;  // nullptr: "B" loads
    };
    // The first row shows the null rule: A's width of 0 is refused, but B removes the key and
    // loads. In the second row A is the bottom style, so its null stays a value and B inherits the
    // fault, reported under B's own name. In the last row "beta" is named although "zeta" is
    // written first.
    const Case cases[] = {
        {R"("edge": {"width": 0})", R"("edge": {"width": null})", "style \"A\".edge.width: must be more than 0", nullptr},
        {R"("friction": null)", R"("bounciness": 0.1)", "style \"A\".friction: expected a number", "style \"B\".friction: expected a number"},
        {R"("fill": 3)", R"("fill": {"top": [1, 1, 1]})", "style \"A\".fill: expected an object", nullptr},
        {R"("fill": {"top": 3})", R"("fill": {"bottom": [1, 1, 1]})", "style \"A\".fill.top: expected a colour", "style \"B\".fill.top: expected a colour"},
        {R"("edge": {"colour": [1, 0, 0]})", R"("fill": {})", "style \"A\".edge: unknown key \"colour\"", "style \"B\".edge: unknown key \"colour\""},
        {R"("edge": {"colour": [1, 0, 0]})", R"("edge": {"colour": null})", "style \"A\".edge: unknown key \"colour\"", nullptr},
        {R"("zeta": 1, "beta": 2)", R"("fill": {})", "style \"A\": unknown key \"beta\"", "style \"B\": unknown key \"beta\""},
    };
    // Returns the error text, or an empty string when the level loads. Exceptions of other types
    // pass through and fail the test.
    auto errorOf = [&](const char* style) -> std::string {
        try {
            Load(Ground(style));
        } catch (const DataError& e) {
            return e.what();
        }
        return "";
    };
    for (const Case& c : cases) {
        Write("assets/track-styles.json", std::string(R"({"styles": [{"name": "A", )") + c.base + R"(}, {"name": "B", "base": "A", )" +
                                              c.variant + "}]}");
        SCOPED_TRACE(std::string(c.base) + " / " + c.variant);
        // B may load while A in the same file is faulty, because what counts is B after merging
        // and not whether its base would pass alone.
        const std::string a = errorOf("A"), b = errorOf("B");
        EXPECT_NE(a.find(c.baseError), std::string::npos) << a;
        // Where no variant error is given, the empty text demands that B loads without any
        // complaint.
        if (c.variantError) EXPECT_NE(b.find(c.variantError), std::string::npos) << b;
        else EXPECT_EQ(b, "");
    }
}

}  // namespace
