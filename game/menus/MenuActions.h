#pragma once
// The main menu's state for one visit (finished levels, whether endless mode is open), read from the
// store when the menu is created, and the handlers of its buttons: the endless entry, the settings
// panel, the overlay with its gamble and add-coins panels, and the gamble itself.
//
// The gamble: for gamblePrice coins the player gets a random model of the scene's PogoSpawner list not
// yet owned; it is marked bought, ridden at once and offered by the model selector from then on. It is
// refused (nothing spent) below gamblePrice coins or when every model is owned.
//
// Data keys (defaults): settingsPanel, businessOverlayPanel (carries a MainMenuOverlayPanel),
// endlessLockIcon (all none), pogoCycler (the scene's MenuPogoCycler; none), gambleResultText (label
// of the gamble panel; none), coinsDisplayers (coin labels refreshed after a gamble; none).
// Operations: LoadEndlessModeScene, SwitchSettingsPanel, Gamble, AddCoins, CloseBusinessPanel,
// GambleForPogo.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class Object;
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class CoinsDisplayer;
class MainMenuOverlayPanel;
class MenuPogoCycler;

class MenuActions : public engine::Component {
public:
    /// Coins one gamble costs; also the total at which the gamble entry shows its badge.
    static constexpr int gamblePrice = 200;

    /// What a gamble did.
    enum class GambleOutcome { Won, NotEnoughCoins, AllOwned };

    engine::Ref<engine::Object> settingsPanel;
    /// The overlay holding the gamble and add-coins panels.
    engine::Ref<engine::Object> businessOverlayPanel;
    /// Shown exactly while endless mode is locked.
    engine::Ref<engine::Object> endlessLockIcon;
    /// The model selector told about a model won in the gamble (optional).
    engine::Ref<MenuPogoCycler> pogoCycler;
    /// Says what the last gamble did (optional).
    engine::Ref<engine::Text> gambleResultText;
    /// Coin labels refreshed after coins were spent (optional).
    std::vector<engine::Ref<CoinsDisplayer>> coinsDisplayers;

    /// Levels finished, read when created; every LevelButton reads it.
    int finishedLevelsAmount = 0;
    /// Endless mode is open (25 or more levels finished).
    bool endlessUnlocked = false;
    /// The overlay's panel holder, found when created.
    engine::Ref<MainMenuOverlayPanel> business;

    static void Describe(engine::Schema<MenuActions>& s);
    void Awake() override;

    /// Loads "EndlessMode" when it is open; otherwise nothing (the lock icon says why).
    void LoadEndlessModeScene();
    /// Shows the settings panel when hidden, hides it when shown.
    void SwitchSettingsPanel();
    /// Opens the overlay on the gamble panel.
    void Gamble();
    /// Opens the overlay on the add-coins panel.
    void AddCoins();
    /// Hides both panels and the overlay.
    void CloseBusinessPanel();

    /// The gamble button: spends gamblePrice coins for a random model not yet owned (see the top).
    void GambleForPogo();
    /// The gamble with its outcome; `won` receives the template won (empty otherwise).
    GambleOutcome TryGamble(engine::TemplateRef& won);
    /// The line the gamble panel shows for an outcome ("" + display name for a win).
    static std::string GambleMessage(GambleOutcome outcome, const std::string& wonName);

private:
    void SetActive(engine::Ref<engine::Object>& o, bool active);
};

}  // namespace game
