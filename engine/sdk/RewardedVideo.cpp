/*
 * Turns a ShowResult into text for log lines and events; a value outside the enum, such as 7,
 * gives "ShowResult(7)".
 */
#include "engine/sdk/RewardedVideo.h"

namespace engine {

std::string ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "ShowResult(" + std::to_string(int(result)) + ")";
}

}  // namespace engine
