/*
 * Stores the player's levels as files in one folder, with a shared records file for best times and
 * problem counts. Names and paths from outside go through NameOf or ValidName, and both level and
 * record files are written by WriteWhole. The records are not cached: each change reads the whole
 * file, alters one entry and writes everything back, so two changes must not overlap.
 */
#include "game/editor/PlayerLevels.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/data/DataError.h"
#include "engine/data/DocumentWriter.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecords = "levels.records";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::DataError(path.string() + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

fs::path PlayerLevels::FolderBeside(const std::string& savePath) { return fs::path(savePath).parent_path() / "levels"; }

PlayerLevels::PlayerLevels(fs::path folder) : folder_(std::move(folder)) {}

bool PlayerLevels::ValidName(const std::string& name) {
    if (name.empty() || name.size() > 40 || name.front() == ' ') return false;
    // The unsigned type matters: std::isalnum has undefined behaviour for negative char values,
    // which bytes above 127 can be.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != ' ' && c != '-' && c != '_') return false;
    return true;
}

std::string PlayerLevels::NameOf(const std::string& nameOrPath) const {
    // "Hill" is a name, but "Hill.json" counts as a path and is resolved against the current
    // directory, so it passes only when that directory is the levels folder.
    const bool isPath = nameOrPath.find('/') != std::string::npos || nameOrPath.ends_with(".json");
    if (!isPath) {
        if (!ValidName(nameOrPath))
            throw EditError("\"" + nameOrPath + "\" is not a level name (1 to 40 letters, digits, spaces, '-' or '_')");
        return nameOrPath;
    }
    // Compared after resolving "..", links and the current folder, so no spelling of a path gets out.
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist yet, so a level that has not been
    // saved can be named too.
    const fs::path file = fs::weakly_canonical(fs::absolute(nameOrPath, ec), ec);
    const fs::path home = fs::weakly_canonical(fs::absolute(folder_, ec), ec);
    const std::string stem = file.stem().string();
    if (ec || file.parent_path() != home || file.extension() != ".json" || !ValidName(stem))
        throw EditError(nameOrPath + ": refused: a player level is a NAME.json directly in " + folder_.string());
    return stem;
}

bool PlayerLevels::Exists(const std::string& name) const {
    std::error_code ec;
    return fs::is_regular_file(PathOf(name), ec);
}

std::vector<std::string> PlayerLevels::Names() const {
    std::vector<std::string> out;
    std::error_code ec;
    // With an error code a missing folder yields an empty range instead of throwing, so a player
    // without levels gets an empty list. The extension test also passes over the records file and
    // leftover temporary files.
    for (const auto& e : fs::directory_iterator(folder_, ec))
        if (e.is_regular_file() && e.path().extension() == ".json" && ValidName(e.path().stem().string()))
            out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

LevelDocument PlayerLevels::Read(const std::string& name) const {
    const fs::path path = PathOf(name);
    return LevelDocument::Parse(ReadAll(path), path.string());
}

void PlayerLevels::WriteWhole(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The temporary file sits in the same folder, so the rename stays within one file system.
    // "Hill.json.tmp" has the extension ".tmp", which Names does not list.
    const fs::path temp = path.string() + ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) throw EditError(path.string() + ": cannot be written");
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw EditError(path.string() + ": cannot be written");
    }
}

void PlayerLevels::Write(const std::string& name, const LevelDocument& level, int problems) {
    if (!ValidName(name)) throw EditError("\"" + name + "\" is not a level name");
    WriteWhole(PathOf(name), level.Text());
    auto records = ReadRecords();
    // Only the problem count changes, so saving a level again keeps its best time. A new level
    // gets an entry with time 0.
    records[name].problems = problems;
    WriteRecords(records);
}

std::map<std::string, PlayerLevels::Record> PlayerLevels::ReadRecords() const {
    std::map<std::string, Record> out;
    std::error_code ec;
    if (!fs::exists(folder_ / kRecords, ec)) return out;
    // A damaged records file loses the records, never the levels: they are read afresh.
    try {
        const nlohmann::json doc = nlohmann::json::parse(ReadAll(folder_ / kRecords));
        // Missing fields fall back to 0. The map is filled as the loop goes, so entries read
        // before one that throws are kept.
        for (const auto& [name, r] : doc.at("levels").items())
            out[name] = Record{r.value("bestTime", 0.0f), r.value("problems", 0)};
    } catch (const std::exception&) {
    }
    return out;
}

void PlayerLevels::WriteRecords(const std::map<std::string, Record>& records) {
    nlohmann::json levels = nlohmann::json::object();
    for (const auto& [name, r] : records) levels[name] = {{"bestTime", r.bestTime}, {"problems", r.problems}};
    WriteWhole(folder_ / kRecords, engine::WriteDocument({{"levels", levels}}));
}

PlayerLevels::Record PlayerLevels::RecordOf(const std::string& name) const {
    const auto records = ReadRecords();
    const auto it = records.find(name);
    return it == records.end() ? Record{} : it->second;
}

void PlayerLevels::RecordFinish(const std::string& name, float seconds) {
    auto records = ReadRecords();
    Record& r = records[name];
    // Time 0 stands for no finish yet, so a first finish is stored whatever its length. With 61.5
    // recorded, another 61.5 writes nothing and 60.9 replaces it.
    if (r.bestTime > 0 && r.bestTime <= seconds) return;
    r.bestTime = seconds;
    WriteRecords(records);
}

}  // namespace game
