#pragma once
// One run of a level as it can be played again: what was pressed in each frame and how long the frame
// was (enough to replay it exactly: the game is deterministic frame by frame), and poses of the rider
// sampled on the level clock (for a ghost, which never simulates anything).
//
// Stored form (little-endian): frames are the id of the pogo model ridden (a LEB128 length and its
// bytes: models differ in how they ride, so a replay rides the run's own), then runs of equal frames,
// each a byte (touch state, 0x80 when a new frame time follows), a LEB128 count and, when flagged, the
// frame time as a 32-bit float. Poses are a LEB128 count and, per pose, clock, x, y and angle as 32-bit
// floats. Both start with a format byte.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/TouchTracker.h"

namespace game {

struct RunRecording {
    /// What the touches of a frame did for the rider.
    enum Touches : uint8_t { None = 0, Left = 1, Right = 2, Both = 3, Middle = 4 };

    struct Frame {
        /// Seconds the frame simulated (scaled).
        float dt = 0;
        uint8_t touches = None;
        /// The game was frozen (time scale 0: a tutorial or menu over the level) while the frame ran.
        bool frozen = false;
        friend bool operator==(const Frame&, const Frame&) = default;
    };
    struct Pose {
        /// The level clock, seconds.
        float clock = 0;
        float x = 0, y = 0;
        /// Degrees about the view axis.
        float angle = 0;
        friend bool operator==(const Pose&, const Pose&) = default;
    };

    /// Level-clock seconds between poses.
    static constexpr float kPoseInterval = 0.1f;

    /// The pogo model the run was ridden on.
    std::string pogoId;
    std::vector<Frame> frames;
    std::vector<Pose> poses;

    /// The state of touches as the rider reads them: the count, and for one touch its side of a screen
    /// `screenWidth` wide (the middle column tilts neither way).
    static uint8_t TouchesOf(std::span<const engine::Touch> touches, int screenWidth);
    /// Contacts that make the rider read `touches` on a screen of this size (not pointers).
    static void ContactsOf(uint8_t touches, int screenWidth, int screenHeight, std::vector<engine::Contact>& out);

    std::string EncodeFrames() const;
    std::string EncodePoses() const;
    /// The same into `out`, replacing what it held and keeping its room (no heap at a finish).
    void EncodeFrames(std::string& out) const;
    void EncodePoses(std::string& out) const;
    /// Nullopt when the bytes are not a stored form this game reads; `pogoId` receives the model's id.
    static std::optional<std::vector<Frame>> DecodeFrames(std::string_view bytes, std::string* pogoId = nullptr);
    static std::optional<std::vector<Pose>> DecodePoses(std::string_view bytes);

    /// The rider's pose at level clock `clock`: between samples linearly, clamped to the first and last;
    /// nullopt without poses.
    std::optional<Pose> PoseAt(float clock) const;

    /// The frames as an input script (see engine/input/InputScript.h): each change of touches at the
    /// time the frame that first had it began, halfway into its frame, so a run played at the same frame
    /// times presses exactly what this one did. `header` goes first as comment lines.
    std::string ToInputScript(std::string_view header) const;
};

}  // namespace game
