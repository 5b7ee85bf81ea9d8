#pragma once
// Helpers for the store tests: raw access to a file (scratch folders and log capture are shared).

#include <gtest/gtest.h>
#include <sqlite3.h>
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

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

/// Runs SQL on a file with a plain connection (to build foreign files and inspect stored rows).
/// Returns the first column of every row, as text.
inline std::vector<std::string> RawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> out;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    auto collect = [](void* rows, int n, char** values, char**) {
        if (n > 0) static_cast<std::vector<std::string>*>(rows)->push_back(values[0] ? values[0] : "NULL");
        return 0;
    };
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), collect, &out, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + message);
    return out;
}

}  // namespace engine::testing
