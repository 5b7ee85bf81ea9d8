// Building scenes and copies: template instances with their changes, nested templates, references
// (forward, inside copies, rebound by overrides) and bindings, all resolved before the first hook.

#include <gtest/gtest.h>

#include "DataFixture.h"

namespace datatest {
namespace {

// Paths inside a template start at the root of the copy, whatever object holds the reference:
// Foot's "." is the Pogo itself, and Body's "Foot" is its sibling. The tests below rely on the
// starting values 1 and 2 for the two stiffnesses.
const char* const kPogo = R"({
  "name": "Pogo", "tag": "Rider", "position": [0, 1],
  "components": [ { "type": "Spring", "stiffness": 1 } ],
  "children": [
    { "name": "Foot", "components": [ { "type": "Spring", "stiffness": 2, "anchor": "." } ] },
    { "name": "Body", "components": [ { "type": "Probe", "target": "Foot", "spring": "Foot", "targets": ["Foot", "."] } ] } ] })";

class Build : public DataFixture {
protected:
    // The fixture's loader is a base-class member, so it exists by now, and each test starts with
    // a fresh "Pogo" of its own that it may replace.
    Build() { loader.AddTemplate("Pogo", kPogo); }
};

// Keeps the order of the children, so comparisons also check where added children land.
std::vector<std::string> ChildNames(const Object& o) {
    std::vector<std::string> names;
    for (const Object* c : o.children()) names.push_back(c->name());
    return names;
}

// Loads one heavily changed instance beside an untouched one of the same template. Comparing the
// two shows both that the changes apply and that they stay in their own copy.
TEST_F(Build, InstanceChangesFieldsAddsComponentsAndChildrenAndOverridesByPath) {
    Load(R"({ "objects": [
      { "name": "Other" },
      { "template": "Pogo", "name": "P1", "position": [5, 6, 7],
        "components": [ { "type": "Spring", "stiffness": 5 }, { "type": "Watcher", "target": "Other" } ],
        "children": [ { "name": "Flag" } ],
        "overrides": {
          "Foot": { "active": false, "components": [ { "type": "Spring", "stiffness": 9 } ] },
          "Body": { "components": [ { "type": "Probe", "target": "Other", "spring": null,
                                      "targets": ["Other", "P1/Flag", "P1/Foot"] } ] } } },
      { "template": "Pogo" } ] })");

    Object* p1 = At("P1");
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->tag(), "Rider");
    EXPECT_EQ(p1->transform().localPosition(), Vec3(5, 6, 7));
    // The template's children come first and the instance's own are appended.
    EXPECT_EQ(ChildNames(*p1), (std::vector<std::string>{"Foot", "Body", "Flag"}));
    ASSERT_EQ(p1->GetAll<Spring>().size(), 1u);  // changed, not added
    EXPECT_EQ(p1->Get<Spring>()->stiffness, 5);
    ASSERT_NE(p1->Get<Watcher>(), nullptr);  // no Watcher on the root: added
    EXPECT_EQ(p1->Get<Watcher>()->target.Get(), At("Other"));

    Object* foot = At("P1/Foot");
    EXPECT_FALSE(foot->activeSelf());
    EXPECT_EQ(foot->Get<Spring>()->stiffness, 9);
    EXPECT_EQ(foot->Get<Spring>()->anchor.Get(), p1);  // untouched field keeps the copy's own reference

    // Overridden references take the scene's paths; the others keep the template's.
    Probe* body = At("P1/Body")->Get<Probe>();
    EXPECT_EQ(body->target.Get(), At("Other"));
    // An explicit null clears the template's reference to "Foot"; leaving the key out would have
    // kept it.
    EXPECT_EQ(body->spring.Get(), nullptr);
    // An overridden list replaces the template's list as a whole: two entries became three, not
    // five.
    ASSERT_EQ(body->targets.size(), 3u);
    EXPECT_EQ(body->targets[0].Get(), At("Other"));
    EXPECT_EQ(body->targets[1].Get(), At("P1/Flag"));
    EXPECT_EQ(body->targets[2].Get(), foot);

    // The plain instance is the template as written: changes to P1 did not leak into the template.
    Object* plain = At("Pogo");
    // The second instance gives no name, so it is found under the name written in the template.
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(plain->Get<Spring>()->stiffness, 1);
    EXPECT_EQ(plain->Get<Watcher>(), nullptr);
    EXPECT_TRUE(plain->FindChild("Foot")->activeSelf());
    EXPECT_EQ(ChildNames(*plain), (std::vector<std::string>{"Foot", "Body"}));
    // Body's reference must lead to this copy's Foot and not to P1's, though both came from the
    // same text.
    EXPECT_EQ(plain->FindChild("Body")->Get<Probe>()->target.Get(), plain->FindChild("Foot"));
}

// Entries pair with the template's components of the same type in order: 10 changes the first
// Spring (was 1), 20 the second (was 2), and 30, having no counterpart, adds a third.
TEST_F(Build, RepeatedTypeInAnInstanceChangesTheMatchingComponent) {
    loader.AddTemplate("Twin", R"({ "components": [ { "type": "Spring", "stiffness": 1 }, { "type": "Spring", "stiffness": 2 } ] })");
    Load(R"({ "objects": [ { "template": "Twin", "components": [
      { "type": "Spring", "stiffness": 10 }, { "type": "Spring", "stiffness": 20 }, { "type": "Spring", "stiffness": 30 } ] } ] })");
    // Collecting every Spring checks the number and the order along with the values.
    std::vector<float> stiffness;
    for (Spring* s : At("Twin")->GetAll<Spring>()) stiffness.push_back(s->stiffness);
    EXPECT_EQ(stiffness, (std::vector<float>{10, 20, 30}));
}

// Changes are layered from the inside out: Pogo, then Rider, then FastRider, then the scene. Each
// layer touches a different part of the stick, so a lost layer shows up as one wrong value.
TEST_F(Build, NestedTemplatesAndVariants) {
    // A rider template holding a pogo, changed inside; a variant of the rider; a scene using the variant.
    loader.AddTemplate("Rider", R"({ "name": "Rider", "children": [
      { "template": "Pogo", "name": "Stick", "overrides": { "Foot": { "components": [ { "type": "Spring", "stiffness": 7 } ] } } },
      { "name": "Head", "components": [ { "type": "Watcher", "target": "Stick/Foot", "spring": "Stick" } ] } ] })");
    // A variant is a template whose root is itself an instance, so its override paths start at the
    // Rider's root.
    loader.AddTemplate("FastRider", R"({ "template": "Rider", "name": "Fast",
      "overrides": { "Stick": { "components": [ { "type": "Spring", "stiffness": 50 } ] } } })");
    // The path passes through the variant and the rider into the nested Pogo's own child.
    Load(R"({ "objects": [ { "template": "FastRider", "name": "R1", "overrides": { "Stick/Body": { "active": false } } } ] })");

    Object* r = At("R1");
    ASSERT_NE(r, nullptr);
    // Pogo wrote 1, Rider left it alone and the variant set 50.
    EXPECT_EQ(At("R1/Stick")->Get<Spring>()->stiffness, 50);
    // Rider's 7 replaces Pogo's 2 and survives, because neither the variant nor the scene changes
    // Foot.
    EXPECT_EQ(At("R1/Stick/Foot")->Get<Spring>()->stiffness, 7);
    EXPECT_EQ(At("R1/Stick/Foot")->Get<Spring>()->anchor.Get(), At("R1/Stick"));  // "." of the inner copy
    EXPECT_FALSE(At("R1/Stick/Body")->activeSelf());
    Watcher* head = At("R1/Head")->Get<Watcher>();
    EXPECT_EQ(head->target.Get(), At("R1/Stick/Foot"));
    // A component reference is written as an object's path and resolves to the component of the
    // field's type on that object.
    EXPECT_EQ(head->spring.Get(), At("R1/Stick")->Get<Spring>());
}

// Makes two copies of one template, one as a root and one under a parent. If references were
// shared between copies, at least one copy would fail the checks in the loop.
TEST_F(Build, ReferencesInsideSpawnedCopiesPointIntoThatCopy) {
    Load(R"({ "objects": [ { "name": "World" } ] })");
    const Template* pogo = loader.FindTemplate("Pogo");
    ASSERT_NE(pogo, nullptr);
    Object* a = engine.Spawn(*pogo, Vec3(1, 0, 0), Quat(1, 0, 0, 0));
    Object* b = engine.Spawn(*pogo, At("World"));
    for (Object* copy : {a, b}) {
        Object* foot = copy->FindChild("Foot");
        Probe* body = copy->FindChild("Body")->Get<Probe>();
        EXPECT_EQ(foot->Get<Spring>()->anchor.Get(), copy);
        EXPECT_EQ(body->target.Get(), foot);
        EXPECT_EQ(body->spring.Get(), foot->Get<Spring>());
        ASSERT_EQ(body->targets.size(), 2u);
        EXPECT_EQ(body->targets[0].Get(), foot);
        EXPECT_EQ(body->targets[1].Get(), copy);
    }
    // The second copy is live under World without a separate Activate call.
    EXPECT_EQ(b->parent(), At("World"));
    EXPECT_TRUE(b->activeInHierarchy());
}

// Early is listed before the object it refers to. Looking at the references after loading could
// not tell when they were set, so the test reads the flags Watcher recorded in Awake.
TEST_F(Build, ForwardReferencesAreResolvedBeforeAnyAwake) {
    Load(R"({ "objects": [
      { "name": "Early", "components": [ { "type": "Watcher", "target": "Late/Inner", "spring": "Late/Inner" } ] },
      { "name": "Late", "children": [ { "name": "Inner", "components": [ { "type": "Spring" } ] } ] } ] })");
    const Watcher* w = At("Early")->Get<Watcher>();
    EXPECT_TRUE(w->targetSetInAwake);
    EXPECT_TRUE(w->springSetInAwake);
    EXPECT_EQ(w->target.Get(), At("Late/Inner"));
}

// Two roots are called "Twin" and only the first has a Leaf. The expected objects are taken by
// index from roots(), because At itself stops at the first root with a matching name.
TEST_F(Build, ScenePathsPickTheFirstRootOfThatName) {
    Load(R"({ "objects": [
      { "name": "Probe", "components": [ { "type": "Probe", "target": "Twin/Leaf", "targets": ["Twin", "Probe"] } ] },
      { "name": "Twin", "children": [ { "name": "Leaf" } ] }, { "name": "Twin" } ] })");
    const Probe* p = At("Probe")->Get<Probe>();
    EXPECT_EQ(p->target.Get(), engine.roots()[1]->children()[0]);
    EXPECT_EQ(p->targets[0].Get(), engine.roots()[1]);
    EXPECT_EQ(p->targets[1].Get(), engine.roots()[0]);
}

// The binding names an object, a component type and an operation. Invoke reports through its
// result whether the operation was called.
TEST_F(Build, BindingsCallTheOperationOfTheBoundComponent) {
    Load(R"({ "objects": [
      { "name": "Button", "components": [ { "type": "Probe",
        "onPress": { "target": "Canvas/Actions", "component": "Spring", "operation": "Press" } } ] },
      { "name": "Canvas", "children": [ { "name": "Actions", "components": [ { "type": "Spring" } ] } ] } ] })");
    // A reference into Button's Probe, which stays valid below because only Canvas is destroyed.
    const Binding& b = At("Button")->Get<Probe>()->onPress;
    EXPECT_TRUE(b.Invoke());
    EXPECT_TRUE(b.Invoke());
    EXPECT_EQ(At("Canvas/Actions")->Get<Spring>()->presses, 2);
    EXPECT_EQ(b.description, "Canvas/Actions › Spring.Press");
    // Actions goes with its parent, so the binding has lost its target and must return false
    // instead of calling into a destroyed component.
    engine.DestroyImmediate(*At("Canvas"));
    EXPECT_FALSE(b.Invoke());
}

TEST_F(Build, TemplateReplacedInMemoryKeepsHandedOutReferences) {
    Load(R"({ "objects": [ { "name": "Spawner", "components": [ { "type": "Probe", "prefab": "Pogo" } ] } ] })");
    // Copied before the replacement, so this is a reference handed out while the old content was
    // in place.
    const TemplateRef prefab = At("Spawner")->Get<Probe>()->prefab;
    loader.AddTemplate("Pogo", R"({ "name": "NewPogo" })");
    // The old reference now spawns the new content: it follows the template's name, not the text
    // it was first resolved to.
    EXPECT_EQ(engine.Spawn(*prefab)->name(), "NewPogo");
}

// Covers the short forms of the transform keys, where missing parts are filled in differently for
// each key.
TEST_F(Build, ObjectKeysSetTheTransformAndFlags) {
    Load(R"({ "objects": [
      { "name": "A", "tag": "Finish", "active": false, "position": [1, 2], "rotation": 90, "scale": 3 },
      { "name": "B", "rotation": [0, 0, 45], "scale": [2, 4], "children": [ { "name": "C", "position": [0, 1, 2] } ] } ] })");
    const Object* a = At("A");
    EXPECT_EQ(a->tag(), "Finish");
    EXPECT_FALSE(a->activeSelf());
    // Load activates every root, yet an object written as inactive stays inactive.
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().localPosition(), Vec3(1, 2, 0));
    // A single number is a turn in degrees about z, so 90 carries the x axis onto the y axis. The
    // comparison is approximate because of rounding in the rotation.
    EXPECT_TRUE(NearlyEqual(a->transform().localRotation() * Vec3(1, 0, 0), Vec3(0, 1, 0)));
    // A single number scales all three axes.
    EXPECT_EQ(a->transform().localScale(), Vec3(3, 3, 3));
    const Object* b = At("B");
    EXPECT_NEAR(b->transform().localEulerAngles().z, 45, 1e-3);
    // With two numbers the z scale becomes 1, whereas a position's missing z becomes 0.
    EXPECT_EQ(b->transform().localScale(), Vec3(2, 4, 1));
    EXPECT_EQ(At("B/C")->transform().localPosition(), Vec3(0, 1, 2));
    EXPECT_EQ(At("B/C")->name(), "C");
}

}  // namespace
}  // namespace datatest
