/*
 * Checks how objects and components are referenced, destroyed, looked up and placed, together with
 * the random and angle helpers. Tests that need objects build their own Engine, so nothing is
 * shared between them. A plain Destroy is only a request, which is why those tests run a frame
 * before they expect references or lookups to change; DestroyImmediate needs none.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using engine::Engine;
using engine::Object;
using engine::Ref;
using engine::Vec3;

namespace {

// Marker and Other hold nothing; they exist to be told apart by type.
struct Marker : engine::Component {};
struct Other : engine::Component {};

// Lookups by a base class and by an interface that is not a component (a second base).
struct Tapped {
    virtual ~Tapped() = default;
    int taps = 0;
};
struct Shape : engine::Component {
    int corners = 0;
};
// Tapped is the second base here, so its part of a Square lies at another address than the
// Component part. A lookup has to shift the pointer and not merely reinterpret it.
struct Square final : Shape, Tapped {};
// Reaches Tapped without Shape in between, so the shift may differ from the one in Square and has
// to be found per concrete class.
struct Dot final : engine::Component, Tapped {};

TEST(Refs, ReadEmptyOnceTheTargetIsDestroyed) {
    Engine e;
    Object& o = e.CreateObject("O");
    Ref<Object> ro(&o);
    Ref<Marker> rm(&o.Add<Marker>());
    // The copy is taken before the destroy and has to go empty as well: a reference follows its
    // target, not the reference it was copied from.
    Ref<Marker> copy = rm;
    e.Destroy(o);
    EXPECT_TRUE(ro) << "deferred destroy keeps the object until the frame ends";
    e.Frame(0.01f);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rm);
    EXPECT_FALSE(copy);
    EXPECT_EQ(rm.Get(), nullptr);
    EXPECT_EQ(e.objectCount(), 0u);
}

TEST(Refs, DestroyImmediateEmptiesAtOnce) {
    Engine e;
    Object& o = e.CreateObject("O");
    Object& child = e.CreateObject("C", &o);
    Ref<Object> rc(&child);
    // Takes the child along with its parent, and no frame is run before the checks.
    e.DestroyImmediate(o);
    EXPECT_FALSE(rc);
    EXPECT_EQ(e.Find("C"), nullptr);
}

TEST(Refs, DelayedDestroyWaitsScaledSeconds) {
    Engine e;
    Object& o = e.CreateObject("O");
    Ref<Object> r(&o);
    e.Destroy(o, 0.5f);
    // Four frames bring the clock to 0.4 s, short of the 0.5 s delay. The fifth reaches it, and
    // the object goes within that frame.
    for (int i = 0; i < 4; ++i) e.Frame(0.1f);
    EXPECT_TRUE(r);
    e.Frame(0.1f);
    EXPECT_FALSE(r);
}

TEST(Refs, DestroyingOneComponentKeepsTheObject) {
    Engine e;
    Object& o = e.CreateObject("O");
    Ref<Marker> m(&o.Add<Marker>());
    o.Add<Other>();
    // Destroying through a component removes that component alone; its neighbour and the object
    // stay.
    e.Destroy(*m);
    e.Frame(0.01f);
    EXPECT_FALSE(m);
    EXPECT_EQ(o.Get<Marker>(), nullptr);
    EXPECT_NE(o.Get<Other>(), nullptr);
}

TEST(Lookups, ByNameTagAndComponent) {
    Engine e;
    Object& root = e.CreateObject("Root");
    Object& a = e.CreateObject("A", &root);
    Object& b = e.CreateObject("B", &a);
    b.SetTag("Player");
    b.Add<Marker>();
    Object& hidden = e.CreateObject("Hidden", &root);
    hidden.Add<Other>();
    hidden.SetActive(false);

    EXPECT_EQ(e.Find("B"), &b);
    EXPECT_EQ(e.FindWithTag("Player"), &b);
    EXPECT_EQ(e.Find("Hidden"), nullptr) << "lookups by name see active objects only";
    EXPECT_EQ(root.FindChild("A/B"), &b);
    // Unlike Find on the engine, a path lookup from a parent also returns inactive children. The
    // path is relative and leaves out the parent's own name.
    EXPECT_EQ(root.FindChild("Hidden"), &hidden);
    EXPECT_EQ(root.FindChild("A/Nope"), nullptr);
    EXPECT_EQ(b.Root().name(), "Root");
    EXPECT_EQ(b.Path(), "Root/A/B");
    EXPECT_NE(root.GetInChildren<Marker>(), nullptr);
    // Components on inactive objects are skipped unless the flag is passed, as the next line does.
    EXPECT_EQ(root.GetInChildren<Other>(), nullptr);
    EXPECT_NE(root.GetInChildren<Other>(true), nullptr);
    // The search upwards begins at the object itself, so B's own Marker is the answer.
    EXPECT_EQ(b.GetInParent<Marker>(), b.Get<Marker>());
    EXPECT_FALSE(hidden.activeInHierarchy());
    EXPECT_FALSE(hidden.activeSelf());
}

TEST(Lookups, ByBaseClassAndInterfaceGiveTheSameAddressesAsACast) {
    Engine e;
    Object& o = e.CreateObject("O");
    Marker& marker = o.Add<Marker>();
    Square& square = o.Add<Square>();
    Dot& dot = o.Add<Dot>();
    // A component made without Add (no type noted up front) is found the same way.
    auto& late = static_cast<Square&>(o.AddComponent(std::make_unique<Square>()));
    // Pointers are kept as void so that raw addresses are compared. With typed pointers the
    // compiler would convert between base and derived on its own and hide a wrong shift.
    struct Case {
        const char* what;
        const void* got;
        const void* expected;
    };
    for (int pass = 0; pass < 2; ++pass) {  // the first answers are learnt, the second ones read back
    const Case cases[] = {
        {"exact type", o.Get<Marker>(), &marker},
        {"base class", o.Get<Shape>(), static_cast<Shape*>(&square)},
        {"interface on a second base", o.Get<Tapped>(), static_cast<Tapped*>(&square)},
        {"unrelated type", o.Get<Other>(), nullptr},
        {"as a plain component", engine::ComponentCast<engine::Component>(&dot), static_cast<engine::Component*>(&dot)},
        {"interface of another type", engine::ComponentCast<Tapped>(&dot), static_cast<Tapped*>(&dot)},
        {"no such interface", engine::ComponentCast<Tapped>(&marker), nullptr},
        {"a second one of a type", engine::ComponentCast<Tapped>(&late), static_cast<Tapped*>(&late)},
        {"nothing", engine::ComponentCast<Tapped>(static_cast<engine::Component*>(nullptr)), nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what << (pass ? " (read back)" : "");
    }
    // Square, Dot and the late Square are Tapped; the two Squares are Shapes.
    EXPECT_EQ(o.GetAll<Tapped>().size(), 3u);
    EXPECT_EQ(o.GetAll<Shape>().size(), 2u);
    e.Destroy(square);
    e.Frame(0.1f);
    // With the first Square gone, answers fall to the next match in the order of adding: the late
    // Square for Shape, but Dot for Tapped, since Dot was added before it.
    EXPECT_EQ(o.Get<Shape>(), &late) << "a destroyed component is not found";
    EXPECT_EQ(o.Get<Tapped>(), static_cast<Tapped*>(&dot));
}

TEST(Transforms, ChildFollowsParentInWorldSpace) {
    Engine e;
    Object& p = e.CreateObject("P");
    Object& c = e.CreateObject("C", &p);
    p.transform().SetLocalPosition({10, 0, 0});
    p.transform().SetLocalRotation(engine::RotationZ(90));
    p.transform().SetLocalScale({2, 2, 1});
    c.transform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then offset: (1,0,0) is doubled to (2,0,0), turned by 90 degrees to
    // (0,2,0) and moved by the parent to (10,2,0).
    const Vec3 w = c.transform().position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // Sets the world position, so the local one must be worked back through the parent: (-10,0,0)
    // turned by -90 degrees is (0,10,0), halved to (0,5,0).
    c.transform().SetPosition({0, 0, 0});
    EXPECT_TRUE(engine::NearlyEqual(c.transform().position(), Vec3(0, 0, 0)));
    EXPECT_NEAR(c.transform().eulerAngles().z, 90, 1e-3);
    // Leaving the parent keeps the world pose, so the 90 degrees that came from the parent have to
    // become the child's own.
    c.SetParent(nullptr);
    EXPECT_TRUE(engine::NearlyEqual(c.transform().position(), Vec3(0, 0, 0)));
    EXPECT_NEAR(c.transform().eulerAngles().z, 90, 1e-3);
}

TEST(Random, SeededRangesStayInBounds) {
    engine::Random a(7), b(7);
    bool sawMin = false;
    for (int i = 0; i < 20000; ++i) {
        const int v = a.Range(0, 3);
        EXPECT_EQ(v, b.Range(0, 3));
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        const float f = a.Range(0.0f, 1.0f);
        // The result is thrown away, but the draw is needed: both generators must make the same
        // calls or the integer comparison would drift apart.
        b.Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        // The float range may return its upper bound, while the integer range above stops short of
        // it.
        ASSERT_LE(f, 1.0f);
        sawMin |= v == 0;
    }
    EXPECT_TRUE(sawMin);
    // An empty range gives back its bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(engine::Random(1).NextU32(), engine::Random(1).NextU32());
    EXPECT_NE(engine::Random(1).NextU32(), engine::Random(2).NextU32());
}

TEST(Angles, DeltaAndWrap) {
    EXPECT_FLOAT_EQ(engine::WrapDegrees(-90), 270);
    EXPECT_FLOAT_EQ(engine::WrapDegrees(720), 0);
    // The shortest signed turn across the wrap: from 359 to 0.5 is 1.5 degrees forward, not 358.5
    // back. A half turn comes out as positive 180.
    EXPECT_FLOAT_EQ(engine::DeltaAngle(359, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(engine::DeltaAngle(0.5f, 359), -1.5f);
    EXPECT_FLOAT_EQ(engine::DeltaAngle(0, 180), 180);
}

}  // namespace
