#pragma once
// Helpers for the service tests: reading the events file (scratch folders and log capture are shared).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

namespace engine::testing {

/// Each line of the events file parsed as JSON; a line that is not JSON fails the test.
inline std::vector<nlohmann::json> ReadEvents(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        try {
            events.push_back(nlohmann::json::parse(line));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a JSON line in " << path << ": " << line << " (" << e.what() << ")";
        }
    }
    return events;
}

}  // namespace engine::testing
