/*
 * Matches each frame's contacts by id against the touches held in the frame before and gives each
 * touch its phase. Update builds the new held list in next_, swaps it into down_, and leaves all_
 * with the held touches first and the ended ones behind them. The spans from down() and all() look
 * into these vectors, so they must be fetched again after an Update or CancelAll.
 */
#include "engine/input/TouchTracker.h"

#include <algorithm>

namespace engine {

TouchTracker::TouchTracker() {
    constexpr size_t kFingers = 12;
    down_.reserve(kFingers), all_.reserve(2 * kFingers), next_.reserve(kFingers);
}

void TouchTracker::Update(std::span<const Contact> contacts) {
    next_.clear();
    all_.clear();
    // Known touches keep their place in the order.
    for (const Touch& t : down_) {
        auto it = std::find_if(contacts.begin(), contacts.end(), [&](const Contact& c) { return c.id == t.fingerId; });
        if (it == contacts.end()) {
            Touch ended = t;
            ended.phase = TouchPhase::Ended;
            ended.deltaPosition = Vec2(0);
            all_.push_back(ended);
            continue;
        }
        Touch moved = t;
        moved.deltaPosition = it->position - t.position;
        moved.position = it->position;
        moved.pointer = it->pointer;
        moved.phase = moved.deltaPosition == Vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
        next_.push_back(moved);
    }
    for (const Contact& c : contacts) {
        bool known = std::any_of(down_.begin(), down_.end(), [&](const Touch& t) { return t.fingerId == c.id; });
        // Catches an id that comes twice in contacts: the first one is already in next_, so the
        // second adds nothing.
        bool dup = std::any_of(next_.begin(), next_.end(), [&](const Touch& t) { return t.fingerId == c.id; });
        if (!known && !dup) next_.push_back({c.id, c.position, Vec2(0), TouchPhase::Began, c.pointer});
    }
    down_.swap(next_);
    all_.insert(all_.begin(), down_.begin(), down_.end());
}

void TouchTracker::CancelAll() {
    all_.clear();
    for (Touch t : down_) {
        t.phase = TouchPhase::Canceled;
        all_.push_back(t);
    }
    down_.clear();
}

}  // namespace engine
