/*
 * Adds up the stored best times in Awake, from Level1 up to and including level TotalLevelCount,
 * and writes the sum to the label in the same time format the finish screen's class provides.
 */
#include "game/levels/TotalTime.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/LevelFinish.h"

namespace game {

void TotalTime::Describe(engine::Schema<TotalTime>& s) {
    s.Field("text", &TotalTime::text);
    s.Field("totalTime", &TotalTime::totalTime);
}

void TotalTime::Awake() {
    text = Get<engine::Text>();
    for (int n = 1; n <= GameDataTarvo::TotalLevelCount; ++n)
        totalTime += GameDataTarvo::GetLevelBestResult("Level" + std::to_string(n)).Time;
    if (text) text->text = LevelFinish::FormatTime(totalTime);
}

}  // namespace game
