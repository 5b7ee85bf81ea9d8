#pragma once
// Helpers for the service tests: a scratch folder, log capture and reading the events file.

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

namespace engine::testing {

/// A fresh folder under the test temp dir, removed at the end of the test.
class SdkScratch {
public:
    SdkScratch() {
        std::string pattern = ::testing::TempDir() + "springline-sdk-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        root_ = pattern;
    }
    ~SdkScratch() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    SdkScratch(const SdkScratch&) = delete;
    SdkScratch& operator=(const SdkScratch&) = delete;
    std::string Path(const std::string& name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
};

/// Every log line, of every level, written while it lives.
class SdkLogCapture {
public:
    struct Line {
        Log::Level level;
        std::string text;
    };
    SdkLogCapture() {
        id_ = Log::AddSink([this](Log::Level level, std::string_view message) {
            std::lock_guard lock(mutex_);
            lines_.push_back({level, std::string(message)});
        });
    }
    ~SdkLogCapture() { Log::RemoveSink(id_); }
    SdkLogCapture(const SdkLogCapture&) = delete;
    SdkLogCapture& operator=(const SdkLogCapture&) = delete;

    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    /// Lines of `level` containing every one of `parts`.
    int Count(Log::Level level, std::initializer_list<std::string_view> parts) const {
        int n = 0;
        for (const Line& l : Lines()) {
            bool all = l.level == level;
            for (auto p : parts) all = all && l.text.find(p) != std::string::npos;
            n += all;
        }
        return n;
    }
    std::string All() const {
        std::string out;
        for (const Line& l : Lines()) out += l.text + "\n";
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int id_ = 0;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
