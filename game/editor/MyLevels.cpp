/*
 * Drives the screen that lists the player's own levels and the buttons that lead to the editor.
 * MyLevelsMenu::Start reads the level folder once and spawns a row per level, writing the level's
 * name into the row's MyLevelButton, which later passes it to OpenEditorLater. The menu and its
 * entry button otherwise only switch scenes.
 */
#include "game/editor/MyLevels.h"

#include <fmt/format.h>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Schema.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/editor/EditorHost.h"
#include "game/levels/LevelFinish.h"

namespace game {

void MyLevelsMenu::Describe(engine::Schema<MyLevelsMenu>& s) {
    s.Field("rowPrefab", &MyLevelsMenu::rowPrefab);
    s.Field("list", &MyLevelsMenu::list);
    s.Field("rowSpacing", &MyLevelsMenu::rowSpacing);
    s.Operation("NewLevel", &MyLevelsMenu::NewLevel);
    s.Operation("Back", &MyLevelsMenu::Back);
}

void MyLevelsMenu::Start() {
    if (!rowPrefab || !list) return;
    const PlayerLevels levels = PlayerLevelsOfSave();
    for (const std::string& name : levels.Names()) {
        engine::Object* row = engine().Spawn(*rowPrefab, list.Get());
        // A row that fails to spawn leaves no gap, because rows_ grows only at the end of the
        // body.
        if (!row) continue;
        // Rows stack downwards: with a spacing of 72 the first three sit at y 0, -72 and -144.
        if (auto* rect = row->Get<engine::RectTransform>()) rect->anchoredPosition.y = -rowSpacing * static_cast<float>(rows_);
        if (auto* button = row->Get<MyLevelButton>()) {
            button->levelName = name;
            const PlayerLevels::Record r = levels.RecordOf(name);
            std::string text = name + "   " + (r.bestTime > 0 ? LevelFinish::FormatTime(r.bestTime) : "--:--:---");
            if (r.problems > 0) text += fmt::format("   ({} problem{})", r.problems, r.problems == 1 ? "" : "s");
            if (button->label) button->label->text = text;
        }
        ++rows_;
    }
}

void MyLevelsMenu::NewLevel() {
    const PlayerLevels levels = PlayerLevelsOfSave();
    // Takes the lowest free number, so gaps are reused: with levels 1 and 3 present, n stops at 2.
    int n = 1;
    while (levels.Exists("My level " + std::to_string(n))) ++n;
    OpenEditorLater(engine(), "My level " + std::to_string(n), false);
}

void MyLevelsMenu::Back() { engine().LoadScene("MainMenu"); }

void MyLevelButton::Describe(engine::Schema<MyLevelButton>& s) {
    s.Field("levelName", &MyLevelButton::levelName);
    s.Field("label", &MyLevelButton::label);
    s.Operation("Play", &MyLevelButton::Play);
    s.Operation("Edit", &MyLevelButton::Edit);
}

void MyLevelButton::Play() {
    // Play and Edit differ only in the last argument. A button that was never given a level name
    // does nothing.
    if (!levelName.empty()) OpenEditorLater(engine(), levelName, true);
}

void MyLevelButton::Edit() {
    if (!levelName.empty()) OpenEditorLater(engine(), levelName, false);
}

void MyLevelsEntry::Describe(engine::Schema<MyLevelsEntry>& s) { s.Operation("Open", &MyLevelsEntry::Open); }

void MyLevelsEntry::Open() { engine().LoadScene("editor/MyLevels"); }

void RegisterEditorComponents(engine::ComponentRegistry& r) {
    r.Register<MyLevelsEntry>("MyLevelsEntry");
    r.Register<MyLevelsMenu>("MyLevelsMenu");
    r.Register<MyLevelButton>("MyLevelButton");
}

}  // namespace game
