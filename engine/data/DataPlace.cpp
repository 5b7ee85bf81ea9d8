/*
 * Raises DataErrors that carry the place of a bad value and checks that an object holds only known
 * keys.
 */
#include "engine/data/DataPlace.h"

#include <fmt/format.h>

#include "engine/data/DataError.h"
#include "engine/data/JsonReader.h"

namespace engine {

void DataPlace::Fail(const std::string& what) const {
    // At the top of a document `at` is empty and its part is left out, which avoids a doubled
    // colon.
    throw DataError(at.empty() ? fmt::format("{}: {}", source, what) : fmt::format("{}: {}: {}", source, at, what));
}

namespace {

bool Allowed(std::string_view key, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed)
        if (key == a) return true;
    return false;
}

[[noreturn]] void FailUnknown(std::string_view key, std::initializer_list<const char*> allowed, const DataPlace& w) {
    std::string list;
    for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    w.Fail(fmt::format("unknown key \"{}\" (allowed: {})", key, list));
}

}  // namespace

void CheckKeys(const JsonValue& obj, std::initializer_list<const char*> allowed, const DataPlace& w) {
    if (!obj.IsObject()) w.Fail(fmt::format("expected an object, got {}", obj.Dump(true)));
    const JsonValue* first = nullptr;  // the unknown key first in key order
    // Members lie flat as key, value, key, value, so a step of 2 goes from key to key. All are
    // scanned to find the smallest unknown one: with "zeta" before "alpha" the message names
    // "alpha", whatever the order in the file.
    for (const JsonValue* k = obj.members().first; k != obj.members().last; k += 2)
        if (!Allowed(k->String(), allowed) && (!first || k->String() < first->String())) first = k;
    if (first) FailUnknown(first->String(), allowed, w);
}

}  // namespace engine
