#pragma once
// Where a value sits inside a data document, for DataError messages of the asset parsers
// ("data/assets/animations/Bounce.json: state "Bounce" › track 2: expected a number").

#include <initializer_list>
#include <string>

#include "engine/data/JsonReader.h"

namespace engine {

struct DataPlace {
    const std::string& source;  // the file (or other document) name
    std::string at;             // the place inside it; empty at the top

    /// Throws DataError naming the source and the place.
    [[noreturn]] void Fail(const std::string& what) const;
    /// A place one level further in ("envelope", "key 3").
    DataPlace In(const std::string& more) const { return DataPlace{source, at.empty() ? more : at + " › " + more}; }
};

/// Fails unless `obj` is an object whose keys are all among `allowed`; of several unknown keys it
/// names the first in key order.
void CheckKeys(const JsonValue& obj, std::initializer_list<const char*> allowed, const DataPlace& where);

}  // namespace engine
