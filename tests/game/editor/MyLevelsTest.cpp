// MY LEVELS: reached from the main menu, it lists the player's levels with their records, and opens
// the editor on one; leaving the editor comes back to it.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/Text.h"
#include "game/editor/EditorHost.h"
#include "game/editor/MyLevels.h"
#include "tests/support/LevelRun.h"

namespace {

namespace fs = std::filesystem;

// Writes two levels into the folder beside the world's store, then walks the round trip from main
// menu to list, editor and back to the list. The frame hook has to be added before the editor is
// opened, and the levels have to be written before the list scene loads. Frames run after a tap or
// key so that the scene change can take effect before it is checked.
TEST(MyLevels, ListsThePlayersLevelsAndOpensTheEditorOnOne) {
    test::LevelRun run;
    auto& w = run.world;
    game::AddEditorFrameHook(w.engine());
    game::PlayerLevels levels(game::PlayerLevels::FolderBeside(w.store().path()));
    levels.Write("Hills", game::LevelDocument::New(), 0);
    // The last argument is the problem count that the row shows; written second, Bumpy is still
    // expected in the first row.
    levels.Write("Bumpy", game::LevelDocument::New(), 1);
    // 25.5 seconds should read 00:25:500, while Bumpy, with no finish recorded, shows dashes.
    levels.RecordFinish("Hills", 25.5f);

    w.Load("MainMenu");
    run.Tap("MenuCanvas/MyLevels");
    w.Frames(1);
    ASSERT_EQ(run.scene(), "editor/MyLevels");
    auto* menu = w.engine().FindComponent<game::MyLevelsMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->rowCount(), 2);
    std::vector<game::MyLevelButton*> rows;
    for (engine::Object* root : w.engine().roots()) root->GetAllInChildren(rows, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->levelName, "Bumpy");
    EXPECT_EQ(rows[0]->label->text, "Bumpy   --:--:---   (1 problem)");
    EXPECT_EQ(rows[1]->label->text, "Hills   00:25:500");

    run.Tap(rows[1]->object().FindChild("Edit"));
    w.Frames(2);
    game::EditorHost* host = game::EditorHost::Find(w.engine());
    ASSERT_TRUE(host && host->editor);
    EXPECT_EQ(host->editor->name(), "Hills");
    EXPECT_EQ(run.scene(), "my/Hills");

    game::EditorInput esc;
    esc.pressed = {"Escape"};
    host->editor->Handle(esc);
    w.Frames(2);
    EXPECT_EQ(game::EditorHost::Find(w.engine()), nullptr);
    EXPECT_EQ(run.scene(), "editor/MyLevels");
    // Editing holds the time scale at 0, so leaving has to set it back or the menu would stay
    // frozen.
    EXPECT_EQ(w.engine().time.timeScale, 1);
}

}  // namespace
