#pragma once
// Helpers shared by tests: a scratch folder per test, log capture, whole-file reads.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine::testing {

/// A fresh folder under the test temp dir, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = ::testing::TempDir() + "springline-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        root_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

/// Every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        id_ = Log::AddSink([this](Log::Level level, std::string_view message) {
            std::lock_guard lock(mutex_);
            lines_.push_back({level, std::string(message)});
        });
    }
    ~LogCapture() { Log::RemoveSink(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        Log::Level level;
        std::string text;
    };
    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    /// Lines of `level` that contain every one of `parts`.
    int Count(Log::Level level, std::initializer_list<std::string_view> parts) const {
        int n = 0;
        for (const Line& l : Lines()) {
            bool all = l.level == level;
            for (auto p : parts) all = all && l.text.find(p) != std::string::npos;
            n += all;
        }
        return n;
    }

    /// Every line's text, one per line.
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

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace engine::testing
