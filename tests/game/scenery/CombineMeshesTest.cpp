// Merging a group of static meshes into one at start-up.

#include <algorithm>

#include "game/scenery/CombineMeshes.h"
#include "game/scenery/Rotate.h"
#include "tests/game/scenery/SceneryWorld.h"

namespace scenerytest {
namespace {

// Builds small trees of objects with known meshes, brings them to life for a frame and reads the
// merged mesh back from the root's filter. Corners are worked out by hand through scale, rotation
// and position, which shows that the merged vertices are in world space. The tests also check that
// parts are switched off while their own meshes stay unchanged. Each test sets root before it uses
// the helpers, as both go through it.
class CombineMeshesTest : public SceneryWorld {
protected:
    engine::Mesh& Merged() { return *root->Get<engine::MeshFilter>()->sharedMesh(); }
    // Looks for a vertex anywhere in the mesh, so the tests don't depend on the order in which
    // parts are merged, and allows for rounding in the transforms.
    bool HasVertex(const engine::Vec3& v) {
        const auto& vs = Merged().vertices;
        return std::any_of(vs.begin(), vs.end(), [&](const engine::Vec3& w) { return glm::length(w - v) < 1e-4f; });
    }
    engine::Object* root = nullptr;
};

TEST_F(CombineMeshesTest, MergesActivePartsInWorldSpaceAndHidesThem) {
    root = &Build("Rocks");
    AddMesh(*root, Triangle());
    root->Add<game::CombineMeshes>();
    engine::Object& a = Build("A", {5, 0, 0}, root);
    a.transform().SetLocalScale({2, 2, 1});
    AddMesh(a, Quad());
    a.Add<game::Rotate>().speed = 90;  // any other component of a part goes quiet with it
    // A part below another part: its place depends on A's scale and position as well as its own.
    engine::Object& c = Build("C", {0, 1, 0}, &a);
    c.transform().SetLocalRotation(engine::RotationZ(90));
    AddMesh(c, Triangle());
    engine::Object& off = Build("Off", {0, 0, 0}, root);
    AddMesh(off, Quad());
    off.SetActive(false);
    engine::Object& bare = Build("Bare", {1, 1, 0}, root);  // no mesh: left alone
    const auto quadBefore = a.Get<engine::MeshFilter>()->sharedMesh();
    Live(*root);
    Frames(1);

    EXPECT_EQ(Merged().vertices.size(), 3u + 4u + 3u) << "own triangle, A's quad, C's triangle; not the inactive one";
    // Counts indices, three for each triangle: one own, two of the quad and one of C make 12.
    EXPECT_EQ(Merged().triangles.size(), 3u * (1 + 2 + 1));
    EXPECT_EQ(Merged().Validate(), "");
    EXPECT_TRUE(HasVertex({7, 2, 0})) << "A's corner (1, 1) scaled by 2 and moved to x 5";
    // Scaled first and moved after: (-1, -1) becomes (-2, -2) and then (3, -2).
    EXPECT_TRUE(HasVertex({3, -2, 0}));
    // C sits at A's (0, 1), i.e. world (5, 2), turned 90 degrees and scaled by A's 2: its (1, 0) is (5, 4).
    EXPECT_TRUE(HasVertex({5, 4, 0}));
    EXPECT_TRUE(HasVertex({3, 2, 0}));
    EXPECT_EQ(Merged().uv.size(), Merged().vertices.size()) << "uvs kept, zero where a part had none";

    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_TRUE(root->Get<engine::MeshRenderer>()->isActiveAndEnabled());
    EXPECT_FALSE(a.activeSelf());
    // Checked on C itself, since being under the inactive A would hide it anyway.
    EXPECT_FALSE(c.activeSelf());
    EXPECT_FALSE(off.activeSelf());
    EXPECT_TRUE(bare.activeSelf()) << "objects without a mesh filter stay as they were";
    EXPECT_EQ(a.Get<engine::MeshFilter>()->sharedMesh(), quadBefore) << "the parts keep their own meshes";
    EXPECT_EQ(quadBefore->vertices[2], engine::Vec3(1, 1, 0));
    // Taken after the merge, so in the ten frames that follow a Rotate still running would show.
    const engine::Quat turned = a.transform().localRotation();
    Frames(10);
    EXPECT_EQ(a.transform().localRotation(), turned) << "the parts' components are switched off";
    EXPECT_EQ(Merged().vertices.size(), 10u) << "merged once";
}

struct AloneCase {
    const char* name;
    engine::Vec3 position;
    float scale;
    engine::Vec3 corner;  // where the triangle's (1, 0, 0) ends up in the merged mesh
};

// Takes only the parameter interface, because the fixture is already a test and TestWithParam
// would bring in a second test base.
class CombineAloneTest : public CombineMeshesTest, public ::testing::WithParamInterface<AloneCase> {};

TEST_P(CombineAloneTest, WithoutPartsItsOwnMeshIsPutInWorldCoordinates) {
    const AloneCase& c = GetParam();
    root = &Build("Lonely", c.position);
    root->transform().SetLocalScale({c.scale, c.scale, 1});
    AddMesh(*root, Triangle());
    root->Add<game::CombineMeshes>();
    const auto before = root->Get<engine::MeshFilter>()->sharedMesh();
    Live(*root);
    Frames(1);
    EXPECT_NE(root->Get<engine::MeshFilter>()->sharedMesh(), before) << "a new mesh";
    EXPECT_EQ(Merged().vertices.size(), 3u);
    EXPECT_TRUE(HasVertex(c.corner));
    EXPECT_EQ(before->vertices[1], engine::Vec3(1, 0, 0)) << "the old mesh is untouched";
    EXPECT_TRUE(root->activeInHierarchy());
}

// The last case scales before moving: 1 * 2 + 3 gives x 5, while z stays 2.
INSTANTIATE_TEST_SUITE_P(Placements, CombineAloneTest,
                         ::testing::Values(AloneCase{"AtOrigin", {0, 0, 0}, 1, {1, 0, 0}},
                                           AloneCase{"Moved", {3, 1, 0}, 1, {4, 1, 0}},
                                           AloneCase{"MovedAndScaled", {3, 1, 2}, 2, {5, 1, 2}}),
                         Named{});

// Without a filter and renderer on the root there is nowhere to put the result, so the part has to
// stay visible.
TEST_F(CombineMeshesTest, MissingCompanionsAreReported) {
    root = &Build("NoFilter");
    root->Add<game::CombineMeshes>();
    engine::Object& part = Build("Part", {1, 0, 0}, root);
    AddMesh(part, Triangle());
    Live(*root);
    Frames(1);
    EXPECT_TRUE(world->Logged("NoFilter: CombineMeshes needs a MeshFilter and a MeshRenderer"));
    EXPECT_TRUE(part.activeSelf());
}

}  // namespace
}  // namespace scenerytest
