/*
 * Handles the main menu's actions: endless mode, settings, and the overlay with its add-coins and
 * gamble panels. Awake caches the progress and the overlay's panel holder, which the later methods
 * rely on. GambleForPogo lets TryGamble make the trade and turns the outcome into text with
 * GambleMessage. Coins and owned models are kept in GameDataTarvo, so the coin displays have to be
 * refreshed after a change.
 */
#include "game/menus/MenuActions.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/CoinsDisplayer.h"
#include "game/menus/MainMenuOverlayPanel.h"
#include "game/menus/MenuPogoCycler.h"
#include "game/player/Pogo.h"
#include "game/player/PogoSpawner.h"

namespace game {

void MenuActions::Describe(engine::Schema<MenuActions>& s) {
    s.Field("settingsPanel", &MenuActions::settingsPanel);
    s.Field("businessOverlayPanel", &MenuActions::businessOverlayPanel);
    s.Field("endlessLockIcon", &MenuActions::endlessLockIcon);
    s.Field("pogoCycler", &MenuActions::pogoCycler);
    s.Field("gambleResultText", &MenuActions::gambleResultText);
    s.Field("coinsDisplayers", &MenuActions::coinsDisplayers);
    s.Field("finishedLevelsAmount", &MenuActions::finishedLevelsAmount);
    s.Field("endlessUnlocked", &MenuActions::endlessUnlocked);
    s.Field("business", &MenuActions::business);
    s.Operation("LoadEndlessModeScene", &MenuActions::LoadEndlessModeScene);
    s.Operation("SwitchSettingsPanel", &MenuActions::SwitchSettingsPanel);
    s.Operation("Gamble", &MenuActions::Gamble);
    s.Operation("AddCoins", &MenuActions::AddCoins);
    s.Operation("CloseBusinessPanel", &MenuActions::CloseBusinessPanel);
    s.Operation("GambleForPogo", &MenuActions::GambleForPogo);
}

void MenuActions::Awake() {
    finishedLevelsAmount = GameDataTarvo::LevelsFinished();
    // Only ever sets the flag to true, so one that is already set stays set however few levels are
    // finished.
    if (finishedLevelsAmount >= GameDataTarvo::RequiredLevelsFinishedForEndless) endlessUnlocked = true;
    if (engine::Object* overlay = businessOverlayPanel.Get()) business = overlay->Get<MainMenuOverlayPanel>();
    SetActive(endlessLockIcon, !endlessUnlocked);
}

void MenuActions::SetActive(engine::Ref<engine::Object>& o, bool active) {
    if (engine::Object* obj = o.Get()) obj->SetActive(active);
}

void MenuActions::LoadEndlessModeScene() {
    // The lock icon is only a picture; this test is what keeps the mode shut.
    if (endlessUnlocked) engine().LoadScene("EndlessMode");
}

void MenuActions::SwitchSettingsPanel() {
    if (engine::Object* panel = settingsPanel.Get()) panel->SetActive(!panel->activeSelf());
}

void MenuActions::Gamble() {
    if (MainMenuOverlayPanel* b = business.Get()) {
        SetActive(b->GamblePanel, true);
        SetActive(b->AddCoinsPanel, false);
    }
    // Removes the message of an earlier gamble, which would otherwise still stand when the panel
    // is reopened.
    if (gambleResultText) gambleResultText->text = "";
    SetActive(businessOverlayPanel, true);
}

void MenuActions::AddCoins() {
    if (MainMenuOverlayPanel* b = business.Get()) {
        SetActive(b->AddCoinsPanel, true);
        SetActive(b->GamblePanel, false);
    }
    SetActive(businessOverlayPanel, true);
}

void MenuActions::CloseBusinessPanel() {
    // Both panels are switched off, so it does not matter which one was open.
    if (MainMenuOverlayPanel* b = business.Get()) {
        SetActive(b->AddCoinsPanel, false);
        SetActive(b->GamblePanel, false);
    }
    SetActive(businessOverlayPanel, false);
    // An advert watched from the add-coins panel has changed the total behind the overlay.
    for (auto& d : coinsDisplayers)
        if (d) d->Refresh();
}

// All checks come before any change, so a refusal leaves won empty and takes no coins. The coins
// are checked first: a player who owns every model but is short of coins gets NotEnoughCoins.
MenuActions::GambleOutcome MenuActions::TryGamble(engine::TemplateRef& won) {
    won = {};
    PogoSpawner* spawner = PogoSpawner::Instance.Get();
    if (GameDataTarvo::PlayerCoins() < gamblePrice) return GambleOutcome::NotEnoughCoins;
    std::vector<engine::TemplateRef> notOwned;
    if (spawner) notOwned = spawner->GetPogoList(false);
    // Without a spawner the list stays empty and the method ends here, which is why the spawner
    // needs no null check below.
    if (notOwned.empty()) return GambleOutcome::AllOwned;

    // The size is passed as the upper bound, so this relies on Range leaving that bound out: with
    // 3 models the index must be 0, 1 or 2.
    won = notOwned[static_cast<size_t>(engine().random.Range(0, static_cast<int>(notOwned.size())))];
    // The check above keeps the total from falling below zero. The payment and the ownership mark
    // both come before the cycler's Start, which would otherwise rebuild its list without the
    // prize.
    GameDataTarvo::AddPlayerCoins(-gamblePrice);
    GameDataTarvo::MarkPogoBought(spawner->PogoIdOf(*won));
    // Ride the prize at once; the selector's owned list is rebuilt so it offers the new model.
    spawner->ChangeSelectedPogo(won);
    if (MenuPogoCycler* cycler = pogoCycler.Get()) cycler->Start();
    // Has to follow the payment, or the displays would show the old total.
    for (auto& d : coinsDisplayers)
        if (d) d->Refresh();
    return GambleOutcome::Won;
}

std::string MenuActions::GambleMessage(GambleOutcome outcome, const std::string& wonName) {
    switch (outcome) {
        case GambleOutcome::Won: return "YOU WON " + wonName + "!";
        case GambleOutcome::NotEnoughCoins: return "YOU NEED " + std::to_string(gamblePrice) + " COINS";
        case GambleOutcome::AllOwned: return "YOU OWN EVERY POGO";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "";
}

void MenuActions::GambleForPogo() {
    engine::TemplateRef won;
    const GambleOutcome outcome = TryGamble(won);
    std::string name;
    if (outcome == GambleOutcome::Won) {
        const PogoSpawner* spawner = PogoSpawner::Instance.Get();
        // The name comes from the spawner's selected model and not from won, so it depends on
        // TryGamble having just selected the prize.
        if (spawner && spawner->SelectedPogoData) name = spawner->SelectedPogoData->DisplayName;
        // The cast to unsigned char is needed because std::toupper has undefined behaviour for
        // negative values other than EOF, and a plain char may be negative.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // won is set only on a win, so it may be dereferenced only inside this branch.
        engine::Log::Info("gamble: {} coins for \"{}\"", gamblePrice, won->name());
    }
    if (gambleResultText) gambleResultText->text = GambleMessage(outcome, name);
}

}  // namespace game
