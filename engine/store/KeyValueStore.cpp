#include "engine/store/KeyValueStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/UtcTime.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateKv =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK(type IN ('int','float','string')),"
    " value NOT NULL)";
// The tables format 2 adds beside kv; an upgrade from format 1 creates exactly these.
constexpr const char* kCreateFormat2[] = {
    "CREATE TABLE replay(level TEXT PRIMARY KEY NOT NULL, time REAL NOT NULL, frames BLOB NOT NULL,"
    " ghost BLOB NOT NULL, game_version TEXT NOT NULL, recorded_at TEXT NOT NULL)",
    "CREATE TABLE level_stats(level TEXT PRIMARY KEY NOT NULL, attempts INTEGER NOT NULL DEFAULT 0,"
    " deaths INTEGER NOT NULL DEFAULT 0, finishes INTEGER NOT NULL DEFAULT 0, seconds_ridden REAL NOT NULL DEFAULT 0)",
    "CREATE TABLE endless_stats(id INTEGER PRIMARY KEY CHECK(id = 1), runs INTEGER NOT NULL DEFAULT 0,"
    " total_distance REAL NOT NULL DEFAULT 0)",
};
// The tables of each format, by name order (as Inspect lists them).
const std::vector<std::string> kFormat1Tables = {"kv"};
const std::vector<std::string> kFormat2Tables = {"endless_stats", "kv", "level_stats", "replay"};

// What the file turned out to be before we touch it.
struct Verdict {
    enum Kind { Fresh, Current, Older, Broken } kind = Fresh;
    std::string reason;  // for Broken
    int version = 0;     // for Older
};

[[noreturn]] void Fail(const std::string& message) {
    Log::Error("{}", message);
    throw std::runtime_error(message);
}

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Corruption and "not a database" mean the file is not ours to read; anything else (no permission,
// I/O error, a directory in the way) is a problem with the place, and moving the file would not help.
bool IsUnreadableFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Resets and unbinds a cached statement on every way out of a call.
class InUse {
public:
    explicit InUse(sqlite3_stmt* s) : s_(s) {}
    ~InUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    sqlite3_stmt* s_;
};

// Binds without copying; the cached statement is unbound before the call returns. An empty view may
// have no data pointer, which SQLite would take as NULL rather than "".
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data() ? text.data() : "", int(text.size()), SQLITE_STATIC);
}

// Renames the file and its SQLite companions (a stale -wal next to a fresh store would be replayed into
// it) to "<path>.broken-<UTC time>", never over an earlier one. Returns the new path.
std::string MoveAside(const std::string& path) {
    const std::string base = path + ".broken-" + FormatUtc(std::chrono::system_clock::now(), "%Y%m%dT%H%M%SZ");
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), target.c_str()) != 0)
        Fail(fmt::format("save store {} is broken and could not be moved to {}: {}", path, target, std::strerror(errno)));
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        const std::string from = path + companion, to = target + companion;
        if (std::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT)
            Fail(fmt::format("save store {}: could not move {} to {}: {}", path, from, to, std::strerror(errno)));
    }
    return target;
}

}  // namespace

struct KeyValueStore::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* getStats = nullptr;
    sqlite3_stmt* addStats = nullptr;
    sqlite3_stmt* getEndless = nullptr;
    sqlite3_stmt* addEndless = nullptr;
    sqlite3_stmt* getReplay = nullptr;
    sqlite3_stmt* setReplay = nullptr;
    sqlite3_stmt* replayBytes = nullptr;
    std::string path;

    ~Db() {
        for (sqlite3_stmt* s : {get, has, set, del, getStats, addStats, getEndless, addEndless, getReplay, setReplay, replayBytes})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    [[noreturn]] void Throw(std::string_view what) const {
        Fail(fmt::format("save store {}: {}: {}", path, what, ErrorText(db)));
    }

    // Runs a statement without results (or ignores them).
    void Exec(const char* sql) const {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Throw(sql);
    }

    sqlite3_stmt* Prepare(const char* sql, unsigned flags = SQLITE_PREPARE_PERSISTENT) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, flags, &s, nullptr) != SQLITE_OK) Throw(sql);
        return s;
    }

    // Reads the file without changing a byte of it, so a broken file moves aside exactly as it was.
    Verdict Inspect() const {
        std::string failure;
        int failedCode = SQLITE_OK;
        // Collects the rows of a query; false (with failedCode/failure set) on an error.
        auto query = [&](const char* sql, std::vector<std::vector<std::string>>& rows) {
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
            while (rc == SQLITE_OK || rc == SQLITE_ROW) {
                rc = sqlite3_step(s);
                if (rc != SQLITE_ROW) break;
                auto& row = rows.emplace_back();
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                    row.emplace_back(text ? text : "");
                }
            }
            sqlite3_finalize(s);
            if (rc == SQLITE_DONE) return true;
            failedCode = rc;
            failure = ErrorText(db);
            return false;
        };
        auto broken = [](std::string reason) { return Verdict{Verdict::Broken, std::move(reason)}; };
        auto unreadable = [&]() -> Verdict {
            if (IsUnreadableFile(failedCode)) return broken(failure);
            Throw("cannot read the file");
        };

        std::vector<std::vector<std::string>> pageSize, check, version, objects, columns;
        // SQLite reads a last page cut short as if zero-filled, and a file shorter than its header as
        // empty; neither is a store we wrote, which always ends on a whole page.
        std::error_code ec;
        const uintmax_t bytes = fs::file_size(path, ec);
        if (!query("PRAGMA page_size", pageSize)) return unreadable();
        const uintmax_t page = pageSize.empty() || pageSize[0].empty() ? 0 : std::strtoull(pageSize[0][0].c_str(), nullptr, 10);
        if (!ec && page > 0 && bytes % page != 0)
            return broken(fmt::format("the file is {} bytes, not a whole number of {}-byte pages (cut short?)", bytes, page));
        // The full check, not quick_check: it also compares every index with its table, and a damaged
        // index entry would make a stored key read as absent.
        if (!query("PRAGMA integrity_check(1)", check)) return unreadable();
        if (check.size() != 1 || check[0].empty() || check[0][0] != "ok")
            return broken("integrity check failed: " + (check.empty() || check[0].empty() ? std::string("no answer") : check[0][0]));
        if (!query("PRAGMA user_version", version)) return unreadable();
        if (!query("SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name", objects))
            return unreadable();
        const int v = version.empty() || version[0].empty() ? 0 : std::atoi(version[0][0].c_str());
        if (v == 0 && objects.empty()) return {Verdict::Fresh, {}};
        if (v > kSchemaVersion)
            return broken(fmt::format("schema version {} is newer than this game's version {}", v, kSchemaVersion));
        std::string found;
        std::vector<std::string> tables;
        for (auto& o : objects) {
            found += (found.empty() ? "" : ", ") + o[0] + " " + o[1];
            tables.push_back(o[0] == "table" ? o[1] : o[0] + " " + o[1]);
        }
        if (v < 1) return broken(fmt::format("no schema version, holds foreign objects: {}", found));
        const std::vector<std::string>& expectedTables = v == 1 ? kFormat1Tables : kFormat2Tables;
        if (tables != expectedTables) {
            std::string names;
            for (const auto& t : expectedTables) names += (names.empty() ? "" : ", ") + t;
            return broken(fmt::format("format {} holds the tables {}, found: {}", v, names, found));
        }
        if (!query("PRAGMA table_info(kv)", columns)) return unreadable();
        // cid, name, type, notnull, dflt_value, pk
        const std::vector<std::vector<std::string>> expected = {{"key", "TEXT", "1"}, {"type", "TEXT", "0"}, {"value", "", "0"}};
        bool same = columns.size() == expected.size();
        for (size_t i = 0; same && i < columns.size(); ++i)
            same = columns[i].size() == 6 && columns[i][1] == expected[i][0] && columns[i][2] == expected[i][1] &&
                   columns[i][5] == expected[i][2];
        if (!same) return broken("table kv does not have the columns key (primary key), type, value");
        if (v < kSchemaVersion) return {Verdict::Older, {}, v};
        return {Verdict::Current, {}};
    }

    // Format 1 to the current one, in one transaction: either the file is wholly upgraded, or (on any
    // failure) rolled back untouched, its WAL left as it was too, and the failure thrown.
    void Upgrade(int from, const OpenOptions& options) {
        try {
            Exec("BEGIN IMMEDIATE");
            for (const char* sql : kCreateFormat2) Exec(sql);
            Exec(fmt::format("PRAGMA user_version={}", KeyValueStore::kSchemaVersion).c_str());
            if (options.beforeUpgradeCommits) options.beforeUpgradeCommits();
            Exec("COMMIT");
        } catch (const std::exception& e) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            Fail(fmt::format("save store {} could not be upgraded from format {} to {} ({}); the file is left as it was",
                             path, from, KeyValueStore::kSchemaVersion, e.what()));
        }
        Log::Info("save store {}: upgraded from format {} to {}", path, from, KeyValueStore::kSchemaVersion);
    }

    static std::unique_ptr<Db> Open(const std::string& path, const OpenOptions& options, Verdict& verdict);

    // Steps a statement that returns no rows.
    void Run(sqlite3_stmt* s, std::string_view what) {
        if (sqlite3_step(s) != SQLITE_DONE) Throw(what);
    }

    // The value of the key's row when it is stored as `type` with SQLite storage class `storage`.
    // Anything else reads as absent.
    template <class T, class Extract>
    std::optional<T> Read(std::string_view key, std::string_view type, int storage, Extract extract) {
        InUse use(get);
        BindText(get, 1, key);
        const int rc = sqlite3_step(get);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) Throw(fmt::format("could not read '{}'", key));
        const auto* storedType = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
        if (!storedType || type != storedType || sqlite3_column_type(get, 1) != storage) return std::nullopt;
        return extract(get);
    }

    template <class Bind>
    void Write(std::string_view key, const char* type, Bind bindValue) {
        InUse use(set);
        BindText(set, 1, key);
        sqlite3_bind_text(set, 2, type, -1, SQLITE_STATIC);
        bindValue(set);
        if (sqlite3_step(set) != SQLITE_DONE) Throw(fmt::format("could not write '{}'", key));
    }
};

// Opens the file and settles what it is. Returns the connection when it is (or can become) a store,
// nullptr with the verdict's reason when it is a broken file; throws when the place cannot hold a store.
std::unique_ptr<KeyValueStore::Db> KeyValueStore::Db::Open(const std::string& path, const OpenOptions& options, Verdict& verdict) {
    auto d = std::make_unique<Db>();
    d->path = path;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &d->db, flags, nullptr) != SQLITE_OK) d->Throw("cannot open");
    sqlite3_extended_result_codes(d->db, 1);
    sqlite3_busy_timeout(d->db, 5000);
    // While inspecting, closing must not fold a WAL into the main file: a broken file is kept verbatim.
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    verdict = d->Inspect();
    if (verdict.kind == Verdict::Broken) return nullptr;
    d->Exec("PRAGMA synchronous=FULL");
    // Before the switch to WAL: a file still in another journal mode must come out of a failed upgrade
    // with its header unchanged too.
    if (verdict.kind == Verdict::Older) d->Upgrade(verdict.version, options);
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // A file with nothing in it has nothing a rollback journal could protect: its switch to WAL is then
    // one synced write of the header (not a journal, its folder, the journal again and the file), and a
    // crash during it leaves an empty store again. The tables follow as the WAL's first commit.
    if (verdict.kind == Verdict::Fresh) d->Exec("PRAGMA journal_mode=MEMORY");

    auto journalMode = [&](const char* sql) {
        sqlite3_stmt* mode = d->Prepare(sql, 0);
        const int rc = sqlite3_step(mode);
        const auto* modeText = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : nullptr;
        const std::string journal = modeText ? modeText : "";
        sqlite3_finalize(mode);
        if (rc != SQLITE_ROW) d->Throw(sql);
        return journal;
    };
    std::string journal = journalMode("PRAGMA journal_mode=WAL");
    if (journal != "wal") {
        // Still durable with synchronous=FULL and a rollback journal, only slower; never the memory
        // journal a fresh file was given above.
        if (journal == "memory") journal = journalMode("PRAGMA journal_mode=DELETE");
        Log::Warning("save store {}: the file system does not allow WAL mode; using journal mode {}", path, journal);
    }

    if (verdict.kind == Verdict::Fresh) {
        d->Exec("BEGIN IMMEDIATE");
        d->Exec(kCreateKv);
        for (const char* sql : kCreateFormat2) d->Exec(sql);
        d->Exec(fmt::format("PRAGMA user_version={}", KeyValueStore::kSchemaVersion).c_str());
        d->Exec("COMMIT");
    }
    d->get = d->Prepare("SELECT type, value FROM kv WHERE key = ?1");
    d->has = d->Prepare("SELECT 1 FROM kv WHERE key = ?1");
    d->set = d->Prepare(
        "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3)"
        " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    d->del = d->Prepare("DELETE FROM kv WHERE key = ?1");
    d->getStats = d->Prepare("SELECT attempts, deaths, finishes, seconds_ridden FROM level_stats WHERE level = ?1");
    d->addStats = d->Prepare(
        "INSERT INTO level_stats(level, attempts, deaths, finishes, seconds_ridden) VALUES(?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT(level) DO UPDATE SET attempts = attempts + excluded.attempts, deaths = deaths + excluded.deaths,"
        " finishes = finishes + excluded.finishes, seconds_ridden = seconds_ridden + excluded.seconds_ridden");
    d->getEndless = d->Prepare("SELECT runs, total_distance FROM endless_stats WHERE id = 1");
    d->addEndless = d->Prepare(
        "INSERT INTO endless_stats(id, runs, total_distance) VALUES(1, 1, ?1)"
        " ON CONFLICT(id) DO UPDATE SET runs = runs + 1, total_distance = total_distance + excluded.total_distance");
    d->getReplay = d->Prepare("SELECT time, frames, ghost, game_version, recorded_at FROM replay WHERE level = ?1");
    d->setReplay = d->Prepare(
        "INSERT INTO replay(level, time, frames, ghost, game_version, recorded_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
        " ON CONFLICT(level) DO UPDATE SET time = excluded.time, frames = excluded.frames, ghost = excluded.ghost,"
        " game_version = excluded.game_version, recorded_at = excluded.recorded_at");
    d->replayBytes = d->Prepare("SELECT length(frames) + length(ghost) FROM replay WHERE level = ?1");
    return d;
}

KeyValueStore::KeyValueStore(const std::string& path, const OpenOptions& options) : path_(path) {
    if (path_.empty()) Fail("save store: the path is empty");
    const fs::path parent = fs::path(path_).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::create_directories(parent, ec) && ec)
        Fail(fmt::format("save store {}: cannot create folder {}: {}", path_, parent.string(), ec.message()));

    Verdict verdict;
    db_ = Db::Open(path_, options, verdict);
    if (db_ && verdict.kind == Verdict::Older) upgradedFrom_ = verdict.version;
    if (!db_) {
        movedAside_ = MoveAside(path_);
        Log::Warning("save store {} is not a readable store ({}); moved it to {} and started a fresh store", path_,
                     verdict.reason, movedAside_);
        db_ = Db::Open(path_, options, verdict);
        if (!db_) Fail(fmt::format("save store {}: a fresh store could not be started: {}", path_, verdict.reason));
    }
}

KeyValueStore::~KeyValueStore() = default;

std::string KeyValueStore::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && xdg[0] == '/') {  // relative values are invalid by the XDG rules and ignored
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !home[0]) throw std::runtime_error("no home folder to keep the save file in; pass --save PATH");
        base = fs::path(home) / ".local" / "share";
    }
    return (base / "springline" / "save.db").string();
}

bool KeyValueStore::HasKey(std::string_view key) const {
    InUse use(db_->has);
    BindText(db_->has, 1, key);
    const int rc = sqlite3_step(db_->has);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_->Throw(fmt::format("could not read '{}'", key));
}


std::optional<int> KeyValueStore::GetInt(std::string_view key) const {
    return db_->Read<int>(key, "int", SQLITE_INTEGER, [&](sqlite3_stmt* s) -> std::optional<int> {
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            Log::Warning("save store {}: '{}' holds {}, which does not fit an int; read as absent", path_, key, v);
            return std::nullopt;
        }
        return int(v);
    });
}

std::optional<float> KeyValueStore::GetFloat(std::string_view key) const {
    return db_->Read<float>(key, "float", SQLITE_FLOAT, [&](sqlite3_stmt* s) -> std::optional<float> {
        const double v = sqlite3_column_double(s, 1);
        if (std::isfinite(v) && std::abs(v) > double(std::numeric_limits<float>::max())) {
            Log::Warning("save store {}: '{}' holds {}, which does not fit a float; read as absent", path_, key, v);
            return std::nullopt;
        }
        return float(v);
    });
}

std::optional<std::string> KeyValueStore::GetString(std::string_view key) const {
    return db_->Read<std::string>(key, "string", SQLITE_TEXT, [](sqlite3_stmt* s) -> std::optional<std::string> {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        return std::string(text ? text : "", size_t(sqlite3_column_bytes(s, 1)));
    });
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    if (auto v = GetString(key)) return std::move(*v);
    return std::string(fallback);
}


void KeyValueStore::SetInt(std::string_view key, int value) {
    db_->Write(key, "int", [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
    Acknowledge(key, "int", fmt::format("{}", value));
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) Fail(fmt::format("save store {}: could not write '{}': NaN is not a storable float", path_, key));
    db_->Write(key, "float", [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, double(value)); });
    Acknowledge(key, "float", fmt::format("{}", value));
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    db_->Write(key, "string",
               [&](sqlite3_stmt* s) { BindText(s, 3, value); });
    Acknowledge(key, "string", std::string(value));
}

void KeyValueStore::DeleteKey(std::string_view key) {
    InUse use(db_->del);
    BindText(db_->del, 1, key);
    if (sqlite3_step(db_->del) != SQLITE_DONE) db_->Throw(fmt::format("could not delete '{}'", key));
}

void KeyValueStore::Acknowledge(std::string_view key, std::string_view type, std::string value) {
    if (batchDepth_ > 0) {
        pending_.emplace_back(std::string(key), std::string(type), std::move(value));
        return;
    }
    if (observer_) observer_(key, type, value);
    if (commitObserver_) commitObserver_();
}

KeyValueStore::LevelStats KeyValueStore::GetLevelStats(std::string_view level) const {
    sqlite3_stmt* s = db_->getStats;
    InUse use(s);
    BindText(s, 1, level);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) db_->Throw(fmt::format("could not read the statistics of '{}'", level));
    return {sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2), sqlite3_column_double(s, 3)};
}

void KeyValueStore::AddLevelStats(std::string_view level, const LevelStats& add) {
    if (!std::isfinite(add.secondsRidden))
        Fail(fmt::format("save store {}: could not add to the statistics of '{}': {} seconds", path_, level, add.secondsRidden));
    {
        sqlite3_stmt* s = db_->addStats;
        InUse use(s);
        BindText(s, 1, level);
        sqlite3_bind_int64(s, 2, add.attempts);
        sqlite3_bind_int64(s, 3, add.deaths);
        sqlite3_bind_int64(s, 4, add.finishes);
        sqlite3_bind_double(s, 5, add.secondsRidden);
        if (sqlite3_step(s) != SQLITE_DONE) db_->Throw(fmt::format("could not write the statistics of '{}'", level));
    }
    if (!Acknowledging()) return;
    const LevelStats now = GetLevelStats(level);
    Acknowledge(level, "stats", fmt::format("{} {} {} {}", now.attempts, now.deaths, now.finishes, now.secondsRidden));
}

KeyValueStore::EndlessStats KeyValueStore::GetEndlessStats() const {
    sqlite3_stmt* s = db_->getEndless;
    InUse use(s);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) db_->Throw("could not read the endless statistics");
    return {sqlite3_column_int64(s, 0), sqlite3_column_double(s, 1)};
}

void KeyValueStore::AddEndlessRun(double distance) {
    if (!std::isfinite(distance)) Fail(fmt::format("save store {}: could not count an endless run of {} m", path_, distance));
    {
        sqlite3_stmt* s = db_->addEndless;
        InUse use(s);
        sqlite3_bind_double(s, 1, distance);
        db_->Run(s, "could not write the endless statistics");
    }
    if (!Acknowledging()) return;
    const EndlessStats now = GetEndlessStats();
    Acknowledge("endless", "endless", fmt::format("{} {}", now.runs, now.totalDistance));
}

std::optional<KeyValueStore::Replay> KeyValueStore::GetReplay(std::string_view level) const {
    sqlite3_stmt* s = db_->getReplay;
    InUse use(s);
    BindText(s, 1, level);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) db_->Throw(fmt::format("could not read the replay of '{}'", level));
    auto blob = [&](int column) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
        return std::string(bytes ? bytes : "", size_t(sqlite3_column_bytes(s, column)));
    };
    auto text = [&](int column) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return std::string(t ? t : "", size_t(sqlite3_column_bytes(s, column)));
    };
    return Replay{sqlite3_column_double(s, 0), blob(1), blob(2), text(3), text(4)};
}

void KeyValueStore::SetReplay(std::string_view level, const Replay& replay) {
    if (!std::isfinite(replay.time)) Fail(fmt::format("save store {}: could not write the replay of '{}': time {}", path_, level, replay.time));
    {
        sqlite3_stmt* s = db_->setReplay;
        InUse use(s);
        BindText(s, 1, level);
        sqlite3_bind_double(s, 2, replay.time);
        // zeroblob-safe: an empty blob must still be a blob, not NULL.
        sqlite3_bind_blob(s, 3, replay.frames.empty() ? "" : replay.frames.data(), int(replay.frames.size()), SQLITE_STATIC);
        sqlite3_bind_blob(s, 4, replay.ghost.empty() ? "" : replay.ghost.data(), int(replay.ghost.size()), SQLITE_STATIC);
        BindText(s, 5, replay.gameVersion);
        BindText(s, 6, replay.recordedAt);
        db_->Run(s, fmt::format("could not write the replay of '{}'", level));
    }
    Acknowledge(level, "replay", fmt::format("{} {}", replay.time, replay.frames.size() + replay.ghost.size()));
}

size_t KeyValueStore::ReplayBytes(std::string_view level) const {
    sqlite3_stmt* s = db_->replayBytes;
    InUse use(s);
    BindText(s, 1, level);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) db_->Throw(fmt::format("could not read the replay of '{}'", level));
    return size_t(sqlite3_column_int64(s, 0));
}

// --- Batches ---------------------------------------------------------------------------------------

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) {
    if (store_.batchDepth_ == 0) {
        store_.db_->Exec("BEGIN IMMEDIATE");
        store_.batchAborted_ = false;
        store_.pending_.clear();
    }
    ++store_.batchDepth_;
}

void KeyValueStore::Batch::Commit() {
    if (done_) return;
    done_ = true;
    if (--store_.batchDepth_ > 0) return;
    if (store_.batchAborted_) {
        sqlite3_exec(store_.db_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        store_.pending_.clear();
        Fail(fmt::format("save store {}: an inner batch failed; nothing of the batch was written", store_.path_));
    }
    if (sqlite3_exec(store_.db_->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = ErrorText(store_.db_->db);
        sqlite3_exec(store_.db_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        store_.pending_.clear();
        Fail(fmt::format("save store {}: could not commit a batch of writes: {}", store_.path_, why));
    }
    auto acknowledged = std::move(store_.pending_);
    store_.pending_.clear();
    if (store_.observer_)
        for (const auto& [key, type, value] : acknowledged) store_.observer_(key, type, value);
    if (store_.commitObserver_ && !acknowledged.empty()) store_.commitObserver_();
}

KeyValueStore::Batch::~Batch() {
    if (done_) return;
    // Left by an exception: nothing of the batch is kept or acknowledged.
    store_.batchAborted_ = true;
    if (--store_.batchDepth_ > 0) return;
    sqlite3_exec(store_.db_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    store_.pending_.clear();
}

}  // namespace engine
