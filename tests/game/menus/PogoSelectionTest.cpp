/*
 * Tests how a stored model identifier becomes a rider in a scene and how the menu's selector then
 * changes it. The fixture owns a fresh game world per test. A test writes its selection and
 * usually its purchases to the store first, then loads a scene, whose spawner reads them, and
 * checks the rider, the scene's mode and the identifier written back. A probe component in the
 * scene reports through static flags, and the spawner is reached through a static instance, so the
 * fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/menus/MenuPogoCycler.h"
#include "game/player/Pogo.h"
#include "game/player/PogoController.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"

using game::GameDataTarvo;
using game::MenuPogoCycler;
using game::PogoController;
using game::PogoSpawner;
using Mode = game::PogoController::PogoMode;

namespace {

std::string Data() { return std::string(SPRINGLINE_SOURCE_DIR) + "/tests/game/menus/data"; }

// Sits before the spawner in each test scene and, before its first frame, records what every rider
// reader relies on: the published rider and the mode it already carries.
struct SpawnProbe : engine::Component {
    // Static because the scene loader creates the probe and the tests hold no pointer to it.
    static inline bool started = false;
    static inline bool sawRider = false;
    static inline Mode sawMode = Mode::Trials;
    static void Describe(engine::Schema<SpawnProbe>&) {}
    void Start() override {
        started = true;
        PogoSpawner* s = PogoSpawner::Instance.Get();
        sawRider = s && s->SelectedPogoInstance && s->SelectedPogoController;
        // Written only when a rider was found and not reset by the fixture, so sawMode means
        // something only together with sawRider.
        if (sawRider) sawMode = s->SelectedPogoController->pogoMode;
    }
};

class Selection : public ::testing::Test {
protected:
    Selection() : w(Data()) {
        // The runtime's engine list does not take the UI types in yet; the menu scene needs them.
        w.runtime().registry.Register<SpawnProbe>("SpawnProbe");
        // Statics outlive the world of the previous test. Without this reset a scene whose probe
        // never ran could pass on old results.
        SpawnProbe::started = SpawnProbe::sawRider = false;
    }
    // The body of the destructor runs before the member w is destroyed, so the static reference is
    // dropped while the world still exists and does not carry over into the next test.
    ~Selection() override { PogoSpawner::Instance = nullptr; }

    // The single frame lets the components start. Whatever the spawner or the selector should find
    // in the store has to be written before this call.
    void Load(const std::string& scene) {
        w.Load(scene);
        w.Frames(1);
    }
    // Dereferences without a check, so a scene with a spawner must be loaded first.
    PogoSpawner& spawner() { return *PogoSpawner::Instance; }
    // Gives an empty string when nothing is selected, so a comparison fails with a readable
    // message instead of dereferencing null.
    std::string SpawnedTemplate() { return spawner().SelectedPogoPrefab ? spawner().SelectedPogoPrefab->name() : ""; }
    std::string SpawnedId() { return spawner().SelectedPogoData ? spawner().SelectedPogoData->PogoId : ""; }
    // Each lookup is dereferenced unchecked. This and the button and label helpers are used only
    // after loading MenuTest.
    MenuPogoCycler& cycler() { return *w.engine().Find("PogoSelector")->Get<MenuPogoCycler>(); }
    engine::Button& button(const char* name) { return *w.engine().Find("Canvas")->FindChild(name)->Get<engine::Button>(); }
    std::string label() { return w.engine().Find("Canvas")->FindChild("Name")->Get<engine::Text>()->text; }
    std::vector<std::string> Names(const std::vector<engine::TemplateRef>& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t->name());
        return out;
    }

    test::GameWorld w;
};

// --- Spawner -------------------------------------------------------------------------------------------

struct SpawnCase {
    const char* name;
    const char* scene;
    const char* stored;  // nullptr: nothing stored
    const char* expectTemplate;
    Mode expectMode;
    // Depends on the scene and not on the model, so all LevelTest rows share one value. Only x and
    // y are compared.
    engine::Vec3 expectPosition;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SpawnCase. Without it the parameter would be printed as raw bytes.
void PrintTo(const SpawnCase& c, std::ostream* os) { *os << c.name; }

class Spawn : public Selection, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(Spawn, SpawnsTheStoredModelInTheScenesModeAndWritesItBack) {
    const SpawnCase& c = GetParam();
    // Must come before Load, because the spawner picks the model while the scene starts.
    if (c.stored) GameDataTarvo::SetSelectedPogoId(c.stored);
    Load(c.scene);

    // Stops the test here if there is no spawner, since the helpers below dereference Instance.
    ASSERT_TRUE(PogoSpawner::Instance);
    EXPECT_EQ(SpawnedTemplate(), c.expectTemplate);
    engine::Object* rider = spawner().SelectedPogoInstance.Get();
    ASSERT_NE(rider, nullptr);
    EXPECT_TRUE(rider->CompareTag("Player"));
    EXPECT_EQ(rider->Get<PogoController>(), spawner().SelectedPogoController.Get());
    EXPECT_EQ(spawner().SelectedPogoController->pogoMode, c.expectMode);
    const engine::Vec3 p = rider->transform().position();
    EXPECT_NEAR(p.x, c.expectPosition.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expectPosition.y, 1e-4f);
    EXPECT_NEAR(rider->transform().eulerAngles().z, 0, 1e-3f) << "spawned upright whatever the spawner's turn";
    EXPECT_EQ(w.engine().FindAllWithTag("Player").size(), 1u);

    // The selection is written back with the identifier of what was spawned.
    EXPECT_EQ(GameDataTarvo::SelectedPogoId(), SpawnedId());
    // The key itself must exist, also in the row that stored nothing beforehand.
    EXPECT_TRUE(w.store().HasKey(GameDataTarvo::SelectedPogoIdKey));

    // A component before the spawner in the scene sees the rider, already in the scene's mode, at its Start.
    EXPECT_TRUE(SpawnProbe::started);
    EXPECT_TRUE(SpawnProbe::sawRider);
    EXPECT_EQ(SpawnProbe::sawMode, c.expectMode);
}

// The expected template differs from the stored identifier only where no template matches:
// "pogo99" and "POGOD" both end as pogo01, and pogo01 is then also what the store holds. The
// lambda turns the row's name into the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Spawn,
    ::testing::Values(
        SpawnCase{"NothingStoredGivesTheDefault", "LevelTest", nullptr, "pogo01", Mode::Trials, {4, 2, 0}},
        SpawnCase{"StoredModelInALevel", "LevelTest", "pogoD", "pogoD", Mode::Trials, {4, 2, 0}},
        SpawnCase{"StoredModelInTheEndlessRun", "EndlessTest", "pogoC", "pogoC", Mode::Endless, {-3, 5, 0}},
        SpawnCase{"StoredModelInTheMenu", "MenuTest", "pogoD", "pogoD", Mode::Menu, {1, 0.5f, 0}},
        // Selection is by identifier only; ownership is the selector's business.
        SpawnCase{"SelectedButNotOwned", "LevelTest", "pogoC", "pogoC", Mode::Trials, {4, 2, 0}},
        // Two templates with one identifier: the first in the list wins.
        SpawnCase{"SharedIdTakesTheFirst", "LevelTest", "pogoB", "pogoB", Mode::Trials, {4, 2, 0}},
        SpawnCase{"UnknownIdFallsBackToTheDefault", "LevelTest", "pogo99", "pogo01", Mode::Trials, {4, 2, 0}},
        SpawnCase{"IdsAreCaseSensitive", "LevelTest", "POGOD", "pogo01", Mode::Trials, {4, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, UnknownStoredIdIsReportedAndReplacedInTheStore) {
    GameDataTarvo::SetSelectedPogoId("pogo99");
    Load("LevelTest");
    EXPECT_EQ(GameDataTarvo::SelectedPogoId(), "pogo01");
    EXPECT_TRUE(w.Logged("pogo99"));
}

TEST_F(Selection, PogoListSplitsTheModelsByOwnershipInListOrder) {
    GameDataTarvo::MarkPogoBought("pogoD");
    GameDataTarvo::MarkPogoBought("pogoB");
    // Written straight to the store because MarkPogoBought takes no value. The key is the common
    // prefix followed by the identifier.
    w.store().SetInt(std::string(GameDataTarvo::IsPogoBoughtKey) + "pogoC", 2);  // not 1: not owned
    Load("LevelTest");
    // The purchases were made as D then B, yet the result follows the prefab list. pogoBTwin
    // counts as owned because it shares the identifier pogoB, and pogo01 needs no purchase.
    EXPECT_EQ(Names(spawner().GetPogoList(true)), (std::vector<std::string>{"pogo01", "pogoB", "pogoBTwin", "pogoD"}));
    EXPECT_EQ(Names(spawner().GetPogoList(false)), (std::vector<std::string>{"pogoC"}));
}

TEST_F(Selection, ChangingTheModelReplacesTheRiderAndStoresTheChoice) {
    Load("LevelTest");
    // A Ref rather than a pointer, because it tests false once its object is destroyed.
    engine::Ref<engine::Object> first = spawner().SelectedPogoInstance;
    spawner().ChangeSelectedPogo(spawner().pogoPrefabs[4]);  // pogoD
    EXPECT_FALSE(first) << "the old copy is gone at once";
    EXPECT_EQ(SpawnedTemplate(), "pogoD");
    EXPECT_EQ(GameDataTarvo::SelectedPogoId(), "pogoD");
    EXPECT_EQ(spawner().SelectedPogoController->pogoMode, Mode::Trials);
    w.Frames(1);
    EXPECT_EQ(w.engine().FindAllWithTag("Player").size(), 1u);
}

// --- Selector ------------------------------------------------------------------------------------------

struct StepCase {
    const char* name;
    std::vector<const char*> bought;  // besides the default, always owned
    const char* selected;
    const char* press;  // "Left", "Right" or "" (just the initial state)
    int presses;
    const char* expectTemplate;
    bool expectLeft, expectRight;  // interactable after the presses
    const char* expectLabel;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class Selector : public Selection, public ::testing::WithParamInterface<StepCase> {};

// Each row sets ownership and selection, loads the menu, presses one button a number of times,
// then compares the rider, the store, both buttons and the label. They must all agree after every
// kind of step.
TEST_P(Selector, StepsThroughOwnedModelsAndStopsAtTheEnds) {
    const StepCase& c = GetParam();
    for (const char* id : c.bought) GameDataTarvo::MarkPogoBought(id);
    GameDataTarvo::SetSelectedPogoId(c.selected);
    Load("MenuTest");
    // Owned models, in list order, with pogoB (and its twin, sharing the id) skipped when not owned.
    for (int i = 0; i < c.presses; ++i) {
        // Go through the buttons' own bindings; a press on a disabled button does nothing, so call the
        // operation directly to check it stops at the ends by itself.
        engine::Button& b = button(c.press);
        // NoWrapBeforeTheFirst shows both branches: from pogoD two presses on Left reach pogoC and
        // pogo01, which disables the button, so the third and fourth go to Previous() directly and
        // must change nothing. Rows with an empty press have zero presses, so no button with an
        // empty name is looked up.
        if (b.interactable) b.Press();
        else if (std::string(c.press) == "Right") cycler().Next();
        else cycler().Previous();
        w.Frames(1);
    }
    EXPECT_EQ(SpawnedTemplate(), c.expectTemplate);
    EXPECT_EQ(GameDataTarvo::SelectedPogoId(), SpawnedId());
    EXPECT_EQ(button("Left").interactable, c.expectLeft);
    EXPECT_EQ(button("Right").interactable, c.expectRight);
    EXPECT_EQ(label(), c.expectLabel);
    EXPECT_EQ(spawner().SelectedPogoController->pogoMode, Mode::Menu);
    EXPECT_EQ(w.engine().FindAllWithTag("Player").size(), 1u);
    const engine::Vec3 p = spawner().SelectedPogoInstance->transform().position();
    // The same place as the first spawn in MenuTest, so a replaced rider must not end up
    // elsewhere.
    EXPECT_NEAR(p.x, 1, 1e-4f);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
}

// The last two rows select a model that is not in the owned list. With pogoC selected and only
// pogo01 and pogoD owned, Right lands on pogo01, while Left keeps pogoC and leaves both buttons
// enabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, Selector,
    ::testing::Values(
        StepCase{"OnlyTheDefaultOwned", {}, "pogo01", "", 0, "pogo01", false, false, "CLASSIC"},
        StepCase{"OnlyTheDefaultNextStays", {}, "pogo01", "Right", 1, "pogo01", false, false, "CLASSIC"},
        StepCase{"MiddleShowsBothButtons", {"pogoC", "pogoD"}, "pogoC", "", 0, "pogoC", true, true, "CHARLIE"},
        StepCase{"NextFromMiddleReachesTheLast", {"pogoC", "pogoD"}, "pogoC", "Right", 1, "pogoD", true, false, "DELTA X"},
        StepCase{"PreviousFromMiddleReachesTheFirst", {"pogoC", "pogoD"}, "pogoC", "Left", 1, "pogo01", false, true, "CLASSIC"},
        StepCase{"NoWrapPastTheLast", {"pogoC", "pogoD"}, "pogoC", "Right", 3, "pogoD", true, false, "DELTA X"},
        StepCase{"NoWrapBeforeTheFirst", {"pogoC", "pogoD"}, "pogoD", "Left", 4, "pogo01", false, true, "CLASSIC"},
        StepCase{"UnownedModelsBetweenAreSkipped", {"pogoD"}, "pogo01", "Right", 1, "pogoD", true, false, "DELTA X"},
        StepCase{"NotOwnedSelectionNextGoesToTheFirstOwned", {"pogoD"}, "pogoC", "Right", 1, "pogo01", false, true, "CLASSIC"},
        StepCase{"NotOwnedSelectionPreviousStays", {"pogoD"}, "pogoC", "Left", 1, "pogoC", true, true, "CHARLIE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, OwnedListIsReadOncePerMenuVisit) {
    Load("MenuTest");
    GameDataTarvo::MarkPogoBought("pogoD");  // bought while the menu is open
    // The list was taken when the scene loaded and holds pogo01 alone, so there is nothing to step
    // to although pogoD is now bought.
    cycler().Next();
    EXPECT_EQ(SpawnedTemplate(), "pogo01");
    EXPECT_EQ(Names(cycler().ownedPogos), (std::vector<std::string>{"pogo01"}));
}

}  // namespace
