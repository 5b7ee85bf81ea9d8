#pragma once
// The save file: a durable key-value store on SQLite. Every Set is committed when it returns, so a crash
// or power cut loses nothing that was written. Values are typed; reading a key as another type, or a key
// that is absent, reads as std::nullopt (or the caller's explicit fallback) and never writes anything.
//
// File layout (format 2, kept in PRAGMA user_version):
//   CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL,
//                   type TEXT NOT NULL CHECK(type IN ('int','float','string')),
//                   value NOT NULL)
//   CREATE TABLE replay(level TEXT PRIMARY KEY NOT NULL, time REAL NOT NULL, frames BLOB NOT NULL,
//                       ghost BLOB NOT NULL, game_version TEXT NOT NULL, recorded_at TEXT NOT NULL)
//   CREATE TABLE level_stats(level TEXT PRIMARY KEY NOT NULL, attempts INTEGER NOT NULL DEFAULT 0,
//                            deaths INTEGER NOT NULL DEFAULT 0, finishes INTEGER NOT NULL DEFAULT 0,
//                            seconds_ridden REAL NOT NULL DEFAULT 0)
//   CREATE TABLE endless_stats(id INTEGER PRIMARY KEY CHECK(id = 1), runs INTEGER NOT NULL DEFAULT 0,
//                              total_distance REAL NOT NULL DEFAULT 0)
// Ints are stored as INTEGER, floats as REAL (exact: every float is a double), strings as UTF-8 TEXT.
// Format 1 was the kv table alone; such a file is upgraded in place, in one transaction, on open.
// Not thread-safe: one store is used from the game's main loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {

class KeyValueStore {
public:
    /// Schema version written to PRAGMA user_version; files with a newer version are not opened.
    static constexpr int kSchemaVersion = 2;

    struct OpenOptions {
        /// Runs inside the upgrade of an older file, just before it commits; a throw from it fails the
        /// upgrade as a full disk would (tests use it to show the file is left as it was).
        std::function<void()> beforeUpgradeCommits;
    };

    /// Opens (creating folders and file as needed) the store at `path`. A format 1 file is upgraded in
    /// place in one transaction. A file that is not a readable store (or is of a newer format) is moved
    /// aside to "<path>.broken-<UTC time>" with a logged warning, and a fresh store starts. Throws
    /// std::runtime_error when no store can be opened at all, and when an upgrade fails (the file is then
    /// left byte for byte as it was); the message names the path and why.
    explicit KeyValueStore(const std::string& path) : KeyValueStore(path, OpenOptions{}) {}
    KeyValueStore(const std::string& path, const OpenOptions& options);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The default save path: $XDG_DATA_HOME/springline/save.db, else ~/.local/share/springline/save.db.
    static std::string DefaultPath();

    /// True when the key holds a value of any type.
    bool HasKey(std::string_view key) const;
    /// The stored value, or nullopt when the key is absent or holds another type.
    /// Reads that fail at the SQLite level are logged and throw std::runtime_error.
    std::optional<int> GetInt(std::string_view key) const;
    std::optional<float> GetFloat(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    /// The stored value, or `fallback` when absent or of another type.
    int GetInt(std::string_view key, int fallback) const { return GetInt(key).value_or(fallback); }
    float GetFloat(std::string_view key, float fallback) const { return GetFloat(key).value_or(fallback); }
    std::string GetString(std::string_view key, std::string_view fallback) const;

    /// Stores the value under the key (replacing any value of any type), committed and synced to disk
    /// when it returns. Writing the value the key holds already (same type, same bytes) changes no page,
    /// so its commit costs no sync. A failed write is logged as an error and throws std::runtime_error.
    /// SetFloat refuses NaN (it has no stored form) the same way.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    /// Removes the key if present; durable like Set.
    void DeleteKey(std::string_view key);

    /// What a level's runs add up to (table level_stats).
    struct LevelStats {
        /// Level loads that started riding.
        int64_t attempts = 0;
        int64_t deaths = 0;
        int64_t finishes = 0;
        /// Seconds on the level clock, over every attempt.
        double secondsRidden = 0;
        friend bool operator==(const LevelStats&, const LevelStats&) = default;
    };
    /// Zeros for a level never ridden.
    LevelStats GetLevelStats(std::string_view level) const;
    /// Adds each field of `add` to the level's row (created as needed); durable like Set.
    void AddLevelStats(std::string_view level, const LevelStats& add);

    /// The endless mode's totals (table endless_stats, one row).
    struct EndlessStats {
        int64_t runs = 0;
        /// Metres, over every run.
        double totalDistance = 0;
        friend bool operator==(const EndlessStats&, const EndlessStats&) = default;
    };
    EndlessStats GetEndlessStats() const;
    /// Counts one more run of `distance` metres; durable like Set.
    void AddEndlessRun(double distance);

    /// A level's best run as it can be played again (table replay). The blobs are opaque here.
    struct Replay {
        /// The run's time on the level clock, seconds.
        double time = 0;
        /// What was pressed, frame by frame.
        std::string frames;
        /// Poses of the rider, for a ghost.
        std::string ghost;
        /// The game version that recorded it.
        std::string gameVersion;
        /// UTC, ISO 8601.
        std::string recordedAt;
        friend bool operator==(const Replay&, const Replay&) = default;
    };
    std::optional<Replay> GetReplay(std::string_view level) const;
    /// Replaces the level's replay; durable like Set.
    void SetReplay(std::string_view level, const Replay& replay);
    /// Bytes the level's stored replay takes in its two blobs (0 when none).
    size_t ReplayBytes(std::string_view level) const;

    /// Groups writes into one transaction: every write made while a batch is open commits once, when
    /// the outermost batch commits, and is acknowledged to the write observer only then. A batch left
    /// without Commit (an exception on the way) rolls all of its writes back. Batches nest.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        /// Ends this batch; the outermost one commits (synced to disk when it returns) and acknowledges.
        void Commit();

    private:
        KeyValueStore& store_;
        bool done_ = false;
    };

    /// Called after each Set has been committed, with the key, the stored type ("int", "float",
    /// "string") and the value as text (floats in their shortest exact form): an acknowledgement a
    /// test can trace from outside the process (springline --trace-saves).
    using WriteObserver = std::function<void(std::string_view key, std::string_view type, std::string_view value)>;
    /// Writes to the other tables are acknowledged the same way: a replay as (level, "replay", "<time>
    /// <bytes>"), level statistics as (level, "stats", "<attempts> <deaths> <finishes> <seconds>") and
    /// the endless totals as ("endless", "endless", "<runs> <distance>"), each with the stored totals.
    void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }
    /// Called once after each commit, after its writes' acknowledgements (a batch's writes together).
    void SetCommitObserver(std::function<void()> observer) { commitObserver_ = std::move(observer); }

    /// The file this store reads and writes.
    const std::string& path() const { return path_; }
    /// Where a broken file was moved at open, or empty.
    const std::string& movedAside() const { return movedAside_; }
    /// The format the file was upgraded from at open, or 0 when it needed none.
    int upgradedFrom() const { return upgradedFrom_; }

private:
    struct Db;
    void Acknowledge(std::string_view key, std::string_view type, std::string value);
    // Whether anyone hears acknowledgements: the text of one is then worth making (a death writes
    // statistics mid-ride).
    bool Acknowledging() const { return observer_ || commitObserver_; }
    std::unique_ptr<Db> db_;
    std::string path_;
    std::string movedAside_;
    int upgradedFrom_ = 0;
    WriteObserver observer_;
    std::function<void()> commitObserver_;
    int batchDepth_ = 0;
    bool batchAborted_ = false;
    std::vector<std::tuple<std::string, std::string, std::string>> pending_;
};

}  // namespace engine
