#pragma once
// Timed touch states for headless runs, one change per line:
//
//     # comment (also after a line's fields); blank lines are ignored
//     <seconds> <state> [x,y [x,y]]
//
//   seconds  unscaled time from the start of the run; a line applies from the first frame whose clock
//            has reached it, until the next line. Lines must not go back in time.
//   state    "-" no touch, "L" one touch on the left half, "R" one on the right half, "LR" two touches
//            (the keyboard's stand-ins: Left/A, Right/D, Up/Space).
//   x,y      optional pixel positions (origin top-left), one per touch in the order the letters name
//            them; without them a touch sits at the middle height of its screen quarter (x = w/4 or 3w/4).
//
//     0.0 -
//     1.5 R
//     3.0 LR
//     3.4 L 200,500
//     4.0 -
//
// Window mode writes the same format when recording (--record), so any run can be replayed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/TouchTracker.h"

namespace engine {

class InputScript {
public:
    /// One line of a script.
    struct Entry {
        /// Unscaled seconds from which the line applies.
        float time = 0;
        /// Which touches are down ("L", "R", both for "LR").
        bool left = false, right = false;
        /// Explicit positions, per touch in letter order (count 0..2).
        int positions = 0;
        /// Pixel positions of the first `positions` touches.
        Vec2 position[2] = {Vec2(0, 0), Vec2(0, 0)};
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    /// Parses script text; `source` names it in messages. Throws DataError with the line number. A
    /// leading UTF-8 byte order mark is skipped.
    static InputScript Parse(std::string_view text, const std::string& source);
    /// The largest script Load reads: 32 MiB, a day of changes every frame at 60 fps.
    static constexpr uintmax_t kMaxFileBytes = 32u << 20;

    /// Reads and parses a regular file of at most kMaxFileBytes. Throws DataError when it is not a
    /// regular file, is larger, cannot be read or is malformed.
    static InputScript Load(const std::string& path);

    /// Contacts held at unscaled time `t` on a screen of the given size (ids 1 for L, 2 for R).
    void ContactsAt(float t, int screenWidth, int screenHeight, std::vector<Contact>& out) const;
    /// The contacts one line holds, as above.
    static void ContactsOf(const Entry& entry, int screenWidth, int screenHeight, std::vector<Contact>& out);
    const std::vector<Entry>& entries() const { return entries_; }
    /// A copy with every line `seconds` later: a run recorded from its scene's start, replayed from a
    /// scene opened later in the run.
    InputScript Shifted(float seconds) const;
    /// Time of the last line (0 for an empty script).
    float duration() const { return entries_.empty() ? 0.0f : entries_.back().time; }

    /// The state letters of touches on a screen `screenWidth` wide: "-", "L", "R" or "LR" (first two).
    static std::string StateOf(std::span<const Touch> touches, int screenWidth);
    /// One script line for these touches at time `t`, positions included ("1.250 LR 300,360 900,360").
    static std::string FormatLine(float t, std::span<const Touch> touches, int screenWidth);
    /// One script line for a parsed entry at time `t` (its positions only when it has them).
    static std::string FormatLine(float t, const Entry& entry);

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
