#pragma once
// A font asset: a TrueType file found by name ("DejaVuSans", "DejaVuSans-Bold"). Glyphs are rasterised
// on demand per pixel size by the render module's glyph cache.

#include <string>

namespace engine {

/// A TrueType file by name.
class Font {
public:
    /// A font called `name` read from `path`.
    Font(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}
    /// Asset name as written in data.
    const std::string& name() const { return name_; }
    /// Absolute path of the .ttf file.
    const std::string& path() const { return path_; }

private:
    std::string name_;
    std::string path_;
};

}  // namespace engine
