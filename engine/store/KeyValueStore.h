#pragma once
// The save file: a durable key-value store on SQLite. Every Set is committed when it returns, so a crash
// or power cut loses nothing that was written. Values are typed; reading a key as another type, or a key
// that is absent, reads as std::nullopt (or the caller's explicit fallback) and never writes anything.
//
// File layout (schema version 1, kept in PRAGMA user_version):
//   CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL,
//                   type TEXT NOT NULL CHECK(type IN ('int','float','string')),
//                   value NOT NULL)
// Ints are stored as INTEGER, floats as REAL (exact: every float is a double), strings as UTF-8 TEXT.
// Not thread-safe: one store is used from the game's main loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    /// Schema version written to PRAGMA user_version; files with a newer version are not opened.
    static constexpr int kSchemaVersion = 1;

    /// Opens (creating folders and file as needed) the store at `path`. A file that is not a readable
    /// store is moved aside to "<path>.broken-<UTC time>" with a logged warning, and a fresh store
    /// starts. Throws std::runtime_error when no store can be opened at all (names the path and why).
    explicit KeyValueStore(const std::string& path);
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
    /// when it returns. A failed write is logged as an error and throws std::runtime_error.
    /// SetFloat refuses NaN (it has no stored form) the same way.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    /// Removes the key if present; durable like Set.
    void DeleteKey(std::string_view key);

    /// Called after each Set has been committed, with the key, the stored type ("int", "float",
    /// "string") and the value as text (floats in their shortest exact form): an acknowledgement a
    /// test can trace from outside the process (springline --trace-saves).
    using WriteObserver = std::function<void(std::string_view key, std::string_view type, std::string_view value)>;
    void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

    /// The file this store reads and writes.
    const std::string& path() const { return path_; }
    /// Where a broken file was moved at open, or empty.
    const std::string& movedAside() const { return movedAside_; }

private:
    struct Db;
    std::unique_ptr<Db> db_;
    std::string path_;
    std::string movedAside_;
    WriteObserver observer_;
};

}  // namespace engine
