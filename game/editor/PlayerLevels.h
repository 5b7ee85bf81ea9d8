#pragma once
// The player's own levels: one file NAME.json each in a folder beside the save
// ($XDG_DATA_HOME/springline/levels/), and beside them the records of those levels (best time, and
// whether the level had problems when it was saved) in levels.records (JSON), apart from the save's keys of the
// game's own levels. Nothing is ever written outside the folder, and never over a file that could not
// be read as a level.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/editor/LevelDocument.h"

namespace game {

class PlayerLevels {
public:
    struct Record {
        float bestTime = 0;  // seconds; 0: never finished
        int problems = 0;    // level-check problems when last saved
    };

    /// The folder `levels` beside the save file at `savePath`.
    static std::filesystem::path FolderBeside(const std::string& savePath);
    /// Levels in `folder` (made when the first level is written).
    explicit PlayerLevels(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }
    /// Whether `name` may name a level: 1 to 40 letters, digits, spaces, '-' or '_', not starting with a space.
    static bool ValidName(const std::string& name);
    /// The level's name from a name or from a path to a .json file directly in the folder. Throws
    /// EditError for a bad name or a path anywhere else (outside the folder, or in a folder below it).
    std::string NameOf(const std::string& nameOrPath) const;
    std::filesystem::path PathOf(const std::string& name) const { return folder_ / (name + ".json"); }
    bool Exists(const std::string& name) const;
    /// Every level's name, sorted.
    std::vector<std::string> Names() const;

    /// Reads a level. Throws engine::DataError naming the file (unreadable, invalid JSON, wrong shape).
    LevelDocument Read(const std::string& name) const;
    /// Writes a level whole or not at all (a temporary file renamed over the old one) and records how
    /// many problems it had. Throws EditError naming the file when it cannot be written.
    void Write(const std::string& name, const LevelDocument& level, int problems);

    Record RecordOf(const std::string& name) const;
    /// Keeps `seconds` as the level's best time when it beats the one recorded.
    void RecordFinish(const std::string& name, float seconds);

private:
    std::map<std::string, Record> ReadRecords() const;
    void WriteRecords(const std::map<std::string, Record>& records);
    void WriteWhole(const std::filesystem::path& path, const std::string& text);

    std::filesystem::path folder_;
};

}  // namespace game
