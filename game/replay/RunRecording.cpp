/*
 * Converts recorded runs between memory, compact byte strings and input script text. TouchesOf
 * reduces a frame's touches to one small value and ContactsOf turns such a value back into
 * contacts. The encoders write a format byte followed by the data; the decoders read the same
 * layout front to back and give nullopt when a check fails. PoseAt blends between stored poses for
 * a given clock.
 */
#include "game/replay/RunRecording.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

namespace game {
namespace {

// The bits of one value as another of the same size (std::bit_cast, which the browser's library lacks).
template <class To, class From> To BitsAs(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr uint8_t kFramesFormat = 1;
constexpr uint8_t kPosesFormat = 1;
// These two flags share a byte with the touches value, which therefore has to fit in the low six
// bits.
constexpr uint8_t kNewTime = 0x80;
constexpr uint8_t kFrozen = 0x40;

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02.
void PutVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(char(uint8_t(v) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

// Shifting the bits out lowest byte first gives the same bytes whatever the machine's byte order.
void PutFloat(std::string& out, float f) {
    const uint32_t bits = BitsAs<uint32_t>(f);
    for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(bits >> (8 * i))));
}

// Reads from the front of `in`; false when it ends too early or a count is absurd.
bool GetVarint(std::string_view& in, uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (in.empty()) return false;
        const uint8_t b = uint8_t(in.front());
        in.remove_prefix(1);
        v |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    // Ten bytes that all announce another one are more than a 64-bit value can need.
    return false;
}

bool GetFloat(std::string_view& in, float& f) {
    if (in.size() < 4) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t(uint8_t(in[size_t(i)])) << (8 * i);
    in.remove_prefix(4);
    f = BitsAs<float>(bits);
    return true;
}

// A day of frames at 240 a second: more is not a run of this game.
constexpr uint64_t kMaxFrames = 240ull * 86400;

}  // namespace

// Two or more touches count as Both wherever they are; a single one is compared with the
// whole-number half of the width, so at 1280 only x = 640 gives Middle.
uint8_t RunRecording::TouchesOf(std::span<const engine::Touch> touches, int screenWidth) {
    if (touches.size() >= 2) return Both;
    if (touches.empty()) return None;
    const float half = static_cast<float>(screenWidth / 2);
    const float x = touches[0].position.x;
    return x < half ? Left : x > half ? Right : Middle;
}

// Places contacts a quarter of the width in from either edge, 320 and 960 at 1280. Each side has
// its own id, so a left contact stays 1 when the right one joins. Middle uses the same
// whole-number half as TouchesOf.
void RunRecording::ContactsOf(uint8_t touches, int screenWidth, int screenHeight, std::vector<engine::Contact>& out) {
    out.clear();
    const float y = static_cast<float>(screenHeight) / 2;
    const float left = static_cast<float>(screenWidth) / 4, right = static_cast<float>(screenWidth) * 3 / 4;
    switch (touches) {
        case Left: out.push_back({1, {left, y}, false}); break;
        case Right: out.push_back({2, {right, y}, false}); break;
        case Both:
            out.push_back({1, {left, y}, false});
            out.push_back({2, {right, y}, false});
            break;
        case Middle: out.push_back({1, {static_cast<float>(screenWidth / 2), y}, false}); break;
        default: break;
    }
}

std::string RunRecording::EncodeFrames() const {
    std::string out;
    EncodeFrames(out);
    return out;
}

// Replaces what out held. Equal consecutive frames become one group: a head byte, a count, and the
// frame time only if it differs from the previous group's. Sixty equal frames at the start take
// six bytes after the id.
void RunRecording::EncodeFrames(std::string& out) const {
    out.assign(1, char(kFramesFormat));
    PutVarint(out, pogoId.size());
    out += pogoId;
    // NaN differs from any real frame time, so the first group carries its time, which
    // DecodeFrames insists on.
    float lastDt = std::nanf("");
    for (size_t i = 0; i < frames.size();) {
        size_t j = i + 1;
        while (j < frames.size() && frames[j] == frames[i]) ++j;
        // Bitwise: -0 and NaN never come from a frame, but a new time must be written whenever the bits differ.
        const bool newTime = BitsAs<uint32_t>(frames[i].dt) != BitsAs<uint32_t>(lastDt);
        out.push_back(char(frames[i].touches | (frames[i].frozen ? kFrozen : 0) | (newTime ? kNewTime : 0)));
        PutVarint(out, j - i);
        if (newTime) PutFloat(out, frames[i].dt);
        lastDt = frames[i].dt;
        i = j;
    }
}

// The id is handed out before the frames are checked, so pogoId may be filled even when the result
// is nullopt; a null pogoId skips it.
std::optional<std::vector<RunRecording::Frame>> RunRecording::DecodeFrames(std::string_view in, std::string* pogoId) {
    if (in.empty() || uint8_t(in.front()) != kFramesFormat) return std::nullopt;
    in.remove_prefix(1);
    uint64_t idLength = 0;
    if (!GetVarint(in, idLength) || idLength > in.size()) return std::nullopt;
    if (pogoId) pogoId->assign(in.substr(0, size_t(idLength)));
    in.remove_prefix(size_t(idLength));
    std::vector<Frame> frames;
    float dt = 0;
    bool haveTime = false;
    while (!in.empty()) {
        const uint8_t head = uint8_t(in.front());
        in.remove_prefix(1);
        const uint8_t touches = head & ~(kNewTime | kFrozen);
        const bool frozen = (head & kFrozen) != 0;
        uint64_t count = 0;
        // Checked before the insert, so a damaged count cannot ask for more than kMaxFrames in
        // total. The subtraction cannot wrap, because earlier groups passed the same test.
        if (touches > Middle || !GetVarint(in, count) || count == 0 || count > kMaxFrames - frames.size()) return std::nullopt;
        if (head & kNewTime) {
            if (!GetFloat(in, dt) || !std::isfinite(dt) || dt < 0) return std::nullopt;
            haveTime = true;
        }
        if (!haveTime) return std::nullopt;
        if (frozen && dt != 0) return std::nullopt;
        frames.insert(frames.end(), size_t(count), Frame{dt, touches, frozen});
    }
    return frames;
}

std::string RunRecording::EncodePoses() const {
    std::string out;
    EncodePoses(out);
    return out;
}

void RunRecording::EncodePoses(std::string& out) const {
    out.assign(1, char(kPosesFormat));
    PutVarint(out, poses.size());
    for (const Pose& p : poses) {
        PutFloat(out, p.clock);
        PutFloat(out, p.x);
        PutFloat(out, p.y);
        PutFloat(out, p.angle);
    }
}

std::optional<std::vector<RunRecording::Pose>> RunRecording::DecodePoses(std::string_view in) {
    if (in.empty() || uint8_t(in.front()) != kPosesFormat) return std::nullopt;
    in.remove_prefix(1);
    uint64_t count = 0;
    // A pose is four floats of 4 bytes, so the count must match the remaining bytes exactly; the
    // allocation below is thus bounded by the input's size.
    if (!GetVarint(in, count) || count != in.size() / 16 || in.size() % 16 != 0) return std::nullopt;
    std::vector<Pose> poses(static_cast<size_t>(count));
    for (Pose& p : poses)
        if (!GetFloat(in, p.clock) || !GetFloat(in, p.x) || !GetFloat(in, p.y) || !GetFloat(in, p.angle)) return std::nullopt;
    return poses;
}

// Needs poses in ascending clock order for its binary search. Clocks outside the recorded span get
// the first or last pose unchanged.
std::optional<RunRecording::Pose> RunRecording::PoseAt(float clock) const {
    if (poses.empty()) return std::nullopt;
    if (clock <= poses.front().clock) return poses.front();
    if (clock >= poses.back().clock) return poses.back();
    size_t lo = 0, hi = poses.size() - 1;  // poses[lo].clock < clock < poses[hi].clock
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        (poses[mid].clock <= clock ? lo : hi) = mid;
    }
    const Pose& a = poses[lo];
    const Pose& b = poses[hi];
    if (a.clock == clock) return a;
    const float t = (clock - a.clock) / (b.clock - a.clock);
    // The shorter way round, so a flip past 180 degrees does not spin the ghost backwards.
    float turn = std::fmod(b.angle - a.angle, 360.0f);
    // From 350 to 10 degrees the difference of -340 becomes +20, so halfway gives 360, not 180.
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    return Pose{clock, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.angle + turn * t};
}

std::string RunRecording::ToInputScript(std::string_view header) const {
    std::string out;
    for (size_t start = 0; start < header.size();) {
        // The last line has no newline after it; min turns find's npos into the header's end.
        const size_t end = std::min(header.find('\n', start), header.size());
        out += "# " + std::string(header.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    // Indexed by the touches value. Middle is written as a left touch, with an explicit position
    // added below.
    static constexpr const char* kStates[] = {"-", "L", "R", "LR", "L"};
    double clock = 0;  // the input clock at the end of the frame, as the engine sums it
    // No touches value equals -1, so the first frame always gets a line.
    int last = -1;
    for (const Frame& f : frames) {
        // Lines are stamped with the middle of their frame: one from 1.00 to 1.02 gets 1.0100,
        // which leaves room for rounding on both sides.
        const double begin = clock;
        clock += double(f.dt);
        if (f.touches == last) continue;
        last = f.touches;
        // The script's line applies from the first frame whose clock has reached it.
        std::string line = fmt::format("{:.4f} {}", (begin + clock) / 2, kStates[f.touches]);
        if (f.touches == Middle) line += " 640,360";
        out += line + "\n";
    }
    return out;
}

}  // namespace game
