#pragma once
// The medal badge of the in-level display: shows in colour and letter the best medal still in reach at
// the level clock's time (G while below goldTime, S while below silverTime, B after), plays its
// "MedalChange" animation once per change, and locks for the rest of the scene once it shows bronze.
//
// Data keys (defaults): goldColor, silverColor, bronzeColor (white), animator (none; its controller
// needs a "MedalChange" state). Needs an Image on its own object and a Text on it or below it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Image;
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class LevelManager;

class MedalStatus : public engine::Component {
public:
    /// The badge of the loaded level.
    static inline engine::Ref<MedalStatus> Instance;

    /// The level's manager, taken from LevelManager::Instance before the first frame.
    engine::Ref<LevelManager> levelManager;
    engine::Color goldColor = engine::Color::White();
    engine::Color silverColor = engine::Color::White();
    engine::Color bronzeColor = engine::Color::White();
    /// Plays "MedalChange" on each change of the badge.
    engine::Ref<engine::Animator> animator;
    /// The image on the badge's own object; its colour is the badge colour.
    engine::Ref<engine::Image> medal;
    /// The first label on the badge's object or below it; shows the letter.
    engine::Ref<engine::Text> text;
    /// Set once the badge shows bronze; it then no longer changes.
    bool locked = false;

    static void Describe(engine::Schema<MedalStatus>& s);

    /// Shows `newColor` and `letter`, playing "MedalChange", unless the image already has that colour.
    void ChangeColor(const engine::Color& newColor, const std::string& letter);

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace game
