#pragma once
// One button of the level select. Its level number is its own label's text, so the label of every
// level button must hold just the number. Locked (not pressable, no time, no medal) while the level is
// more than one past the levels finished; open, it shows the stored best time and the medal, both
// tinted by the medal won (fully transparent when never finished), and loads its level when pressed.
// A level the build list does not have stays locked and says "soon", so a build with fewer levels than
// the select has buttons is honest.
//
// Open, it also shows the level's statistics ("7 attempts, 3 deaths") under it, and a WATCH button
// that plays the stored best run when there is one.
//
// Data keys (defaults): nrText, timeText, statsText (labels), medal (image), watchButton (none),
// menuActions (the menu's MenuActions), bronze, silver, gold (tints; medal colours), loadCustomLevel
// (false), customLevel (""). Needs a Button on its own object. Operations: LoadAssociatedLevel, WatchBest.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class MenuActions;

class LevelButton : public engine::Component {
public:
    /// The number label; its trimmed text is the level number.
    engine::Ref<engine::Text> nrText;
    /// Shows the best time.
    engine::Ref<engine::Text> timeText;
    /// The medal picture.
    engine::Ref<engine::Image> medal;
    /// Attempts and deaths, when the level was ever ridden.
    engine::Ref<engine::Text> statsText;
    /// WATCH, shown when the level has a stored best run.
    engine::Ref<engine::Button> watchButton;
    /// The menu state holder (levels finished).
    engine::Ref<MenuActions> menuActions;
    /// Tints of a bronze, silver and gold result.
    engine::Color bronze{0.80f, 0.50f, 0.20f, 1};
    engine::Color silver{0.78f, 0.80f, 0.84f, 1};
    engine::Color gold{1.00f, 0.82f, 0.10f, 1};
    /// Loads customLevel instead of "Level" + levelNr; lock and best result still follow levelNr.
    bool loadCustomLevel = false;
    std::string customLevel;
    /// The level number, read from nrText when created (0 when the label holds no number).
    int levelNr = 0;
    /// The button on this object, found when created.
    engine::Ref<engine::Button> button;

    static void Describe(engine::Schema<LevelButton>& s);
    void Awake() override;
    void Start() override;

    /// Loads customLevel, or "Level" + levelNr.
    void LoadAssociatedLevel();
    /// Plays the level's stored best run.
    void WatchBest();
    /// "7 attempts, 3 deaths"; empty for a level never ridden.
    static std::string StatsLine(int64_t attempts, int64_t deaths);
    /// The scene the button loads.
    std::string SceneName() const;
    /// True when the level is out of reach with `finishedLevels` finished.
    static bool IsLocked(int levelNr, int finishedLevels);
};

}  // namespace game
