/*
 * Turns a level's stored best run into input script text: the save's replay is decoded into
 * frames, which RunRecording::ToInputScript writes out under a header built here.
 */
#include "game/replay/ReplayExport.h"

#include <fmt/format.h>

#include "game/core/GameDataTarvo.h"
#include "game/replay/RunRecording.h"
#include "game/replay/RunTracker.h"

namespace game {

std::optional<std::string> ExportReplay(const std::string& level) {
    const auto stored = GameDataTarvo::BestReplay(level);
    if (!stored) return std::nullopt;
    auto frames = RunRecording::DecodeFrames(stored->frames);
    if (!frames) return std::nullopt;
    // Frames are enough here, as ToInputScript reads no other field of the recording.
    RunRecording run;
    run.frames = std::move(*frames);
    bool steady = true;
    // With no frames the loop body never runs, so front() is not called on an empty vector.
    for (const auto& f : run.frames) steady = steady && f.dt == run.frames.front().dt;
    std::string header = fmt::format(
        "{}: the best run, {:.3f} s, recorded {} by game version {}\n"
        "play it: springline --headless --scene {} --input FILE --seconds {:.0f}",
        level, stored->time, stored->recordedAt, stored->gameVersion, level, stored->time + 5);
    if (!steady)
        header += "\nrecorded at a varying frame rate: played at a fixed one it presses the same at the same times, "
                  "and may end a little differently";
    return run.ToInputScript(header);
}

}  // namespace game
