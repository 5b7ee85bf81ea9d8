#include "engine/data/DataPlace.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/data/DataError.h"

namespace engine {

void DataPlace::Fail(const std::string& what) const {
    throw DataError(at.empty() ? fmt::format("{}: {}", source, what) : fmt::format("{}: {}: {}", source, at, what));
}

void CheckKeys(const nlohmann::json& obj, std::initializer_list<const char*> allowed, const DataPlace& w) {
    if (!obj.is_object()) w.Fail(fmt::format("expected an object, got {}", obj.dump()));
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) {
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            w.Fail(fmt::format("unknown key \"{}\" (allowed: {})", it.key(), list));
        }
    }
}

}  // namespace engine
