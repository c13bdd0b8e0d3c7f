#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct StoreOptions {
    // The store file. Empty: Files::shared().writableFolder() + "store.sqlite".
    std::string path;
};

// The game's persistent typed key-value store (settings, progress), one SQLite file.
//
// File layout: one table
//     kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value BLOB) WITHOUT ROWID
// where `type` is the ValueType the value was set with and `value` holds it in SQLite's
// own storage class: INTEGER for Integer and Bool (0/1), REAL for Float and Double (NaN is
// stored as NULL, which SQLite does with NaN anyway), TEXT for String, BLOB for Data. The
// column is declared BLOB so SQLite never converts what we bind. PRAGMA user_version is 1.
//
// Durability: every set goes at once into an open write transaction, so gets see it
// immediately; flush() commits that transaction. The database runs with journal_mode=WAL
// and synchronous=FULL: a commit is one append plus fsync of the write-ahead log, so a
// flushed value survives a crash or power loss, and a crash at any moment leaves the file
// consistent (at worst the unflushed transaction is gone). WAL was chosen over a rollback
// journal because each commit costs one fsync instead of several.
//
// Bad files: a file that is not a database, fails PRAGMA integrity_check, or has a different
// kv table is renamed to <path>.corrupt-<unix time> (never deleted; its -wal/-shm files go
// with it) with one log line, and a fresh store starts. A file that cannot be opened at all
// is left alone; the store then runs in memory for the session (sets are kept until the
// process ends, nothing is written), after one log line.
//
// Reading a key with another type than it was set with converts: numbers and bools into
// each other, strings parsed as numbers or bools ("true"/"false"/"yes"/"no"), numbers
// printed as strings, strings and data into each other byte for byte. A conversion that
// cannot work (unparseable text, out of range, data as a number) returns the default after
// one log line naming the key. Missing keys return the default silently. Keys are bound
// as parameters everywhere; an empty key is refused with a log line.
//
// All calls are thread-safe; no exception leaves this class.
class KeyValueStore {
public:
    enum class ValueType { Integer = 1, Bool = 2, Float = 3, Double = 4, String = 5, Data = 6 };

    // The process's store. It opens at the default path on its first get or set (and again
    // after close()), so set Files' writable folder before touching it.
    static KeyValueStore& shared();

    KeyValueStore();
    ~KeyValueStore();  // closes, which flushes
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (closing any open store first). Returns true when the file store is open,
    // false when it fell back to memory; the store is usable either way.
    bool open(const StoreOptions& options = {});
    void close();
    // True while gets and sets are served, from the file or from memory.
    bool isOpen() const;
    // True while the values are backed by a file.
    bool isPersistent() const;
    // The file in use ("" when closed or in memory).
    std::string path() const;

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    void setFloatForKey(const std::string& key, float value);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    void setDoubleForKey(const std::string& key, double value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setStringForKey(const std::string& key, const std::string& value);
    std::vector<uint8_t> getDataForKey(const std::string& key,
                                       const std::vector<uint8_t>& defaultValue = {});
    void setDataForKey(const std::string& key, const std::vector<uint8_t>& value);

    void deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key);

    // Commits everything set since the last flush in one transaction. Returns false (after
    // a log line) when the commit failed; the changes then stay pending for the next try
    // when SQLite kept the transaction, and are gone when it rolled it back (also logged).
    bool flush();
    // Called after each flush that committed something, outside the store's lock (the
    // browser copies the file to lasting storage then). Set it before play starts.
    void setFlushListener(std::function<void()> listener);

    // Runs PRAGMA integrity_check on the open store; true when it answers "ok".
    bool checkIntegrity();

private:
    struct Stored;
    struct Statements;

    bool openLocked(const StoreOptions& options);
    void closeLocked();
    bool flushLocked();
    bool ensureOpenLocked();
    bool openFileLocked(const std::string& path, std::string& failure, bool& damaged);
    bool prepareLocked(std::string& failure);
    void openMemoryLocked();
    bool beginLocked();
    bool lookupLocked(const std::string& key, Stored& out);
    void storeLocked(const std::string& key, ValueType type, const Stored& value);
    bool validKey(const std::string& key, const char* action) const;

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    Statements* statements_ = nullptr;
    std::string path_;
    bool persistent_ = false;
    bool autoOpen_ = false;
    std::function<void()> flushListener_;
};

}  // namespace engine
