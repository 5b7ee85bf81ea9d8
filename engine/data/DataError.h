#pragma once
// Bad scene or template data: names the file, the object path, the component and field, and what was
// expected, e.g.  data/scenes/Level7.json: Spawner › PogoSpawner.pogoPrefabs[1]: no template named "pogo09"

#include <stdexcept>
#include <string>

namespace engine {

class DataError : public std::runtime_error {
public:
    /// `message` is the whole text: "place: what is wrong".
    explicit DataError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
