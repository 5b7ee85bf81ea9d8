#pragma once
// The banner over a level while a replay plays: "REPLAY" at the top, under it what the player should
// know (a replay of another game version is labelled so; once its frames are played out without
// reaching the finish line, it says it no longer finishes) and how to leave. Made by the run tracker.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class ReplayBanner : public engine::Component {
public:
    static constexpr const char* kTitle = "REPLAY";
    static constexpr const char* kOtherVersion = "recorded by another version of the game: it may ride differently";
    static constexpr const char* kNoLongerFinishes = "this replay no longer reaches the finish";
    static constexpr const char* kHowToLeave = "tap or press Esc to leave";

    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> note;

    /// Builds the canvas and labels under this object.
    void Build(bool otherVersion);
    void LateUpdate() override;
    /// The note now shown.
    const std::string& noteText() const;

private:
    // Real frames since the recorded ones ran out, waiting for the finish line.
    int framesAfterEnd_ = 0;
    bool saidNoFinish_ = false;
};

}  // namespace game
