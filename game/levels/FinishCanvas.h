#pragma once
// The finish screen's component, on the root of the finish screen template. It holds the screen's
// labels and medal pictures, which whoever opens the screen fills, and forwards its three buttons to
// the scene's UiActions (the object tagged "UiActions", found before the first frame).
//
// Data keys: bronzeMedal, silverMedal, goldMedal (objects carrying an Image, inactive in the template),
// complimentTxt, currentTimeTxt, levelTxt, bestTimeTxt, topMedalTxt, flipsDoneTxt, coinsGainedTxt,
// coinsTotalTxt, statsTxt (Text labels), watchButton (shown when the level has a stored best run),
// uiActions (found when empty). Operations: LoadNextLevel, RestartLevel, ExitLevel, WatchBest.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class UiActions;

class FinishCanvas : public engine::Component {
public:
    engine::Ref<engine::Object> bronzeMedal;
    engine::Ref<engine::Object> silverMedal;
    engine::Ref<engine::Object> goldMedal;
    engine::Ref<engine::Text> complimentTxt;
    engine::Ref<engine::Text> currentTimeTxt;
    engine::Ref<engine::Text> levelTxt;
    engine::Ref<engine::Text> bestTimeTxt;
    engine::Ref<engine::Text> topMedalTxt;
    /// Left as the template has it.
    engine::Ref<engine::Text> flipsDoneTxt;
    engine::Ref<engine::Text> coinsGainedTxt;
    engine::Ref<engine::Text> coinsTotalTxt;
    /// "attempt 7, 3 deaths".
    engine::Ref<engine::Text> statsTxt;
    /// WATCH: plays the level's stored best run.
    engine::Ref<engine::Object> watchButton;
    /// The scene's screen switcher.
    engine::Ref<UiActions> uiActions;

    static void Describe(engine::Schema<FinishCanvas>& s);

    void LoadNextLevel();
    void RestartLevel();
    void ExitLevel();
    /// Plays the loaded level's stored best run.
    void WatchBest();

    void Start() override;

private:
    UiActions* Actions(const char* operation);
};

}  // namespace game
