/*
 * Fills one row of the endless top three, choosing the record and its rank prefix by medal type.
 * It runs once in Start and reads the manager's copies of the records, not the store.
 */
#include "game/endless/EndlessHighscoreDisplayer.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"
#include "game/endless/EndlessModeManager.h"

namespace game {

void EndlessHighscoreDisplayer::Describe(engine::Schema<EndlessHighscoreDisplayer>& s) {
    s.Field("highscoreType", &EndlessHighscoreDisplayer::highscoreType);
    s.Field("textMesh", &EndlessHighscoreDisplayer::textMesh);
}

void EndlessHighscoreDisplayer::Start() {
    textMesh = Get<engine::Text>();
    if (!textMesh) return;
    const EndlessModeManager* m = EndlessModeManager::Instance.Get();
    // A record of 0 means none is stored. A missing manager also passes 0, so the silver row then
    // reads "2. ---".
    auto row = [](const char* prefix, int record) {
        return std::string(prefix) + (record > 0 ? std::to_string(record) : std::string("---"));
    };
    switch (highscoreType) {
        case Medal::Gold: textMesh->text = row("1. ", m ? m->GoldRecord : 0); break;
        case Medal::Silver: textMesh->text = row("2. ", m ? m->SilverRecord : 0); break;
        case Medal::Bronze: textMesh->text = row("3. ", m ? m->BronzeRecord : 0); break;
        default: textMesh->text = "---"; break;
    }
}

}  // namespace game
