#pragma once
// The shipped numbered levels and a scene-wide component lookup, for tests that check every level.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"
#include "tests/support/GameWorld.h"

namespace test {

/// "Level" + a number, for each such scene in data/build.json, in build order.
inline std::vector<std::string> ShippedLevels() {
    GameWorld w;
    std::vector<std::string> out;
    for (const std::string& name : w.runtime().loader().BuildList())
        if (name.size() > 5 && name.rfind("Level", 0) == 0 &&
            std::all_of(name.begin() + 5, name.end(), [](unsigned char c) { return std::isdigit(c); }))
            out.push_back(name);
    return out;
}

/// Every T in the scene, inactive objects included.
template <class T> std::vector<T*> AllInScene(engine::Engine& e) {
    std::vector<T*> out;
    for (engine::Object* root : e.roots()) root->GetAllInChildren(out, true);
    return out;
}

}  // namespace test
