#pragma once
// The MY LEVELS screen: the player's own levels, each a row with its best time (and its problems when it
// was saved with some) and buttons to play or edit it, and a button for a new level.
//
// MyLevelsMenu data keys (defaults): rowPrefab (the row template, null), list (the object rows go
// under, null), rowSpacing (72, reference pixels). Operations: NewLevel, Back (to "MainMenu").
// MyLevelButton data keys: levelName (""), label (the row's text, null). Operations: Play, Edit.
// MyLevelsEntry (the main menu's button): operation Open.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class ComponentRegistry;
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class MyLevelsMenu : public engine::Component {
public:
    engine::TemplateRef rowPrefab;
    engine::Ref<engine::Object> list;
    float rowSpacing = 72;

    /// Opens the editor on a new level with the first free name "My level N".
    void NewLevel();
    /// Back to the main menu.
    void Back();
    /// Rows made at Start, in name order.
    int rowCount() const { return rows_; }

    void Start() override;
    static void Describe(engine::Schema<MyLevelsMenu>& s);

private:
    int rows_ = 0;
};

class MyLevelButton : public engine::Component {
public:
    std::string levelName;
    engine::Ref<engine::Text> label;

    /// Rides the level as the real game (Escape comes back to its editor).
    void Play();
    /// Opens the editor on the level.
    void Edit();

    static void Describe(engine::Schema<MyLevelButton>& s);
};

/// The main menu's way in: loads the MY LEVELS screen. Operation: Open.
class MyLevelsEntry : public engine::Component {
public:
    void Open();
    static void Describe(engine::Schema<MyLevelsEntry>& s);
};

/// Registers the editor's component types.
void RegisterEditorComponents(engine::ComponentRegistry& registry);

}  // namespace game
