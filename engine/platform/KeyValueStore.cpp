/*
 * Keeps typed values under string keys in one SQLite table and gathers writes into a transaction
 * that normally stays open until a flush or close commits it. The gets, sets, open, close and
 * flush run inside guarded and take mutex_; helpers with Locked in their name expect that lock to
 * be held and must not take it again. A get lets lookupLocked fill a Stored and converts it to the
 * type asked for, while a set fills a Stored and passes it to storeLocked. Opening inspects a file
 * before writing to it, moves a damaged one aside, and falls back to a database in memory.
 */
#include "engine/platform/KeyValueStore.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

#include <sqlite3.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "KeyValueStore: ";
// Written into user_version only while that still reads 0. A file with another number is opened as
// it is.
constexpr int kSchemaVersion = 1;
// How long SQLite retries a lock held by another connection before it reports busy. The wait
// happens with mutex_ held, so other threads using the store wait as well.
constexpr int kBusyTimeoutMs = 2000;

// A BLOB column has no type affinity that converts values, so a value keeps the storage class it
// was bound with, and lookupLocked relies on that. The column names and key must stay in step with
// the expected list in inspectConnection, or existing stores would be judged damaged.
const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "value BLOB) WITHOUT ROWID";

// Extended result codes carry the primary code in their low byte: 779 is 11 + 3 * 256, and 779 &
// 0xff gives 11, SQLITE_CORRUPT. Masking makes the test work with extended codes on or off.
bool isDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Keys and SQLite's reports may hold newlines or control bytes; a log line stays one line.
std::string printable(const std::string& text, size_t limit = 200) {
    std::string result;
    for (unsigned char c : text) {
        // The limit is tested before a character is added, so the result can run slightly over: at
        // 199 characters a control byte adds four, and the next character then adds the dots, 206
        // in all.
        if (result.size() >= limit) {
            result += "...";
            break;
        }
        if (c == '\n') {
            result += "; ";
        } else if (c < 0x20 || c == 0x7f) {
            // The two hex digits come from the high and low half of the byte: 0x1b has the halves
            // 1 and 11 and becomes \x1b.
            static const char* kHex = "0123456789abcdef";
            result += "\\x";
            result += kHex[c >> 4];
            result += kHex[c & 15];
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

std::string quoted(const std::string& key) {
    return "\"" + printable(key) + "\"";
}

// Resets a cached statement however the scope is left, so the next use starts clean and
// no bound key outlives the call.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        // Resetting ends the read or write of the statement and makes its column pointers invalid,
        // so results must be copied before the scope ends. It keeps the bindings, which is why
        // they are cleared separately: they may point into the caller's strings.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

// Runs a statement that returns text rows (PRAGMAs); collects up to maxRows first columns.
int runPragma(sqlite3* db, const char* sql, std::vector<std::string>& rows, size_t maxRows = 16) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return rc;
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Rows over the limit are skipped but still stepped through, so the loop ends with
        // SQLITE_DONE or the real error.
        if (rows.size() >= maxRows) continue;
        const unsigned char* text = sqlite3_column_text(statement, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    // A finished statement reports SQLITE_DONE; turning it into SQLITE_OK lets callers make one
    // comparison for success.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Strips whitespace at both ends and then one plus sign, so " +12 " becomes "12". A lone "+" is
// kept and fails in the parser.
std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string result = text.substr(begin, end - begin);
    if (result.size() > 1 && result[0] == '+') result.erase(0, 1);  // from_chars takes no '+'
    return result;
}

// Locale-independent whole-string parses ("12abc" is not a number).
bool parseInteger(const std::string& text, int64_t& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    // A number too large for 64 bits gives an error code here and is refused. For "12.5" the parse
    // stops at the point, so the end test fails and getIntegerForKey goes on to parseDouble.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size();
}

// Also takes exponents and the words for infinity and NaN, so a caller that needs a finite number
// has to test for it, as doubleToInt does.
bool parseDouble(const std::string& text, double& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size();
#else
    // A standard library without floating-point from_chars (the browser
    // build's): strtod in the "C" locale, without the hex and leading
    // whitespace that from_chars would refuse.
    if (t.find_first_of("xX") != std::string::npos ||
        std::isspace(static_cast<unsigned char>(t[0])))
        return false;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise
    // make a good number fail.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The end is compared with the full string size, so text after an embedded zero byte, where
    // strtod stops, also makes the parse fail.
    if (end != t.c_str() + t.size() || errno == ERANGE) return false;
    out = v;
    return true;
#endif
}

// The limits lie one beyond the int range and are themselves excluded, because truncation brings
// the fractions between back inside: 2147483647.9 gives 2147483647, while 2147483648.0 is refused.
// The test must come before the cast, which is undefined for values that do not fit.
bool doubleToInt(double d, int& out) {
    if (!std::isfinite(d) || d <= static_cast<double>(INT_MIN) - 1.0 ||
        d >= static_cast<double>(INT_MAX) + 1.0)
        return false;
    out = static_cast<int>(d);  // truncates toward zero
    return true;
}

// Unknown means that the check could not be carried out, for example because the file was locked.
// Only Damaged lets openLocked move a file aside, so doubt must end as Unknown.
enum class Health { Healthy, Damaged, Unknown };

// Is the open database a sound store file? integrity_check finds garbage ("file is not a
// database"), broken pages and rows out of key order (quick_check passes those, and then a
// lookup misses a key that is there, so a set lands unseen beside it); a store holds a few
// hundred keys, so the full check costs next to nothing. A kv table of another shape is
// some other program's file.
Health inspectConnection(sqlite3* db, std::string& why) {
    std::vector<std::string> rows;
    int rc = runPragma(db, "PRAGMA integrity_check", rows);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        // A busy or I/O error says nothing about the contents, so only the damage codes condemn
        // the file.
        return isDamageCode(rc) ? Health::Damaged : Health::Unknown;
    }
    if (rows.empty() || rows[0] != "ok") {
        why = "integrity_check: " + (rows.empty() ? std::string("no answer") : printable(rows[0]));
        return Health::Damaged;
    }

    sqlite3_stmt* info = nullptr;
    // The pk column is the 1-based place of a column in the primary key, or 0 outside it, so key
    // gives 1 and the others 0. Sorting by cid gives the order of declaration, which the
    // comparison with expected depends on.
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid", -1,
                            &info, nullptr);
    std::vector<std::pair<std::string, int>> columns;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(info, 0);
            columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "",
                                 sqlite3_column_int(info, 1));
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(info);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return isDamageCode(rc) ? Health::Damaged : Health::Unknown;
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"key", 1}, {"type", 0}, {"value", 0}};
    // No columns at all means that there is no kv table yet, as in an empty database. That passes,
    // and openFileLocked creates the table.
    if (!columns.empty() && columns != expected) {
        why = "its kv table is not a store table";
        return Health::Damaged;
    }
    return Health::Healthy;
}

// Checks an existing file through a read-only connection, which changes nothing in it.
Health inspectFile(const std::string& path, std::string& why) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return Health::Healthy;  // a new store
    // A folder, a device or a path whose status cannot be read is not called damaged, so it is
    // never renamed. The read-write open then gives the reason for the failure.
    if (status.type() != fs::file_type::regular) return Health::Unknown;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    Health health = Health::Unknown;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        health = inspectConnection(db, why);
    } else {
        // The handle is null when SQLite could not allocate it, and then only the result code can
        // supply a message.
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        if (isDamageCode(rc)) health = Health::Damaged;
    }
    // A failed open can still hand back a connection, so it is closed on both paths; closing null
    // does nothing.
    sqlite3_close_v2(db);
    return health;
}

// The files SQLite keeps beside a database: write-ahead log, its index, rollback journal.
const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

// One flag for each entry of kCompanions, at the same index.
struct Companions {
    bool existed[3] = {false, false, false};
};

Companions companionsOf(const std::string& path) {
    Companions result;
    for (int i = 0; i < 3; ++i) {
        std::error_code ec;
        // Links are not followed, so a dangling link counts as present. So does a file whose
        // status cannot be read, which keeps removeCreatedCompanions from deleting something it
        // did not see being created.
        result.existed[i] =
            fs::symlink_status(path + kCompanions[i], ec).type() != fs::file_type::not_found;
    }
    return result;
}

// Removes what our own look at a file left beside it. Only empty logs are removed, and the
// log index only once no log is left, so a live database of another process never loses
// a byte.
void removeCreatedCompanions(const std::string& path, const Companions& before) {
    std::error_code ec;
    // These are the places of -wal and -journal in kCompanions, so a change of order there has to
    // be made here too.
    for (int i : {0, 2}) {
        std::string file = path + kCompanions[i];
        if (!before.existed[i] && fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0)
            fs::remove(file, ec);
    }
    if (!before.existed[1] && !fs::exists(path + kCompanions[0], ec))
        fs::remove(path + kCompanions[1], ec);
}

// The type matters: the float 0.1f gives "0.1", while the same value widened to double would give
// "0.10000000149011612".
template <typename T>
std::string shortestText(T value) {
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
#else
    // Without floating-point to_chars: the fewest digits that read back the same.
    const int most = std::numeric_limits<T>::max_digits10;
    // For 0.1f the first round prints "0.1", which reads back as the same float and ends the loop.
    // NaN never equals itself, so it stops only at the last digit count.
    for (int digits = 1; digits <= most; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(std::strtod(buffer, nullptr)) == value || digits == most) break;
    }
    return buffer;
#endif
}

// Runs the body and turns an exception into one log line and the fallback, so callers of the store
// see a default instead of a throw. The result type is that of the fallback, which is why calls
// without a result pass and return 0. A lock taken in the body is released by the unwinding before
// the line is logged.
template <typename T, typename F>
T guarded(const char* what, T fallback, F&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        Log::error(std::string(kTag) + what + " failed: " + e.what());
    } catch (...) {
        Log::error(std::string(kTag) + what + " failed");
    }
    return fallback;
}

}  // namespace

// Carries one value between the table and the typed calls. Integer and Bool use integer, Float and
// Double use real, String and Data use bytes. Only lookupLocked fills in type; the setters leave
// it at its default and pass the type to storeLocked separately.
struct KeyValueStore::Stored {
    ValueType type = ValueType::Integer;
    int64_t integer = 0;
    double real = 0.0;
    std::string bytes;
};

// The prepared statements of one connection, owned through statements_. Finalizing null does
// nothing, so a set that prepareLocked filled only in part can be deleted as well.
struct KeyValueStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;

    ~Statements() {
        for (sqlite3_stmt* statement : {get, set, remove, begin, commit})
            sqlite3_finalize(statement);
    }
};

namespace {

using ValueType = KeyValueStore::ValueType;

// The article is part of the text because it goes straight into log lines such as: key "x" holds a
// string that is not a valid integer.
const char* typeName(ValueType type) {
    switch (type) {
        case ValueType::Integer:
            return "an integer";
        case ValueType::Bool:
            return "a bool";
        case ValueType::Float:
            return "a float";
        case ValueType::Double:
            return "a double";
        case ValueType::String:
            return "a string";
        case ValueType::Data:
            return "data";
    }
    return "a value";
}

}  // namespace

KeyValueStore& KeyValueStore::shared() {
    // A function-local object, so the exit of the process closes (and flushes) it.
    static KeyValueStore& store = []() -> KeyValueStore& {
        static KeyValueStore instance;
        instance.autoOpen_ = true;
        return instance;
    }();
    return store;
}

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    // An exception leaving a destructor would end the program, so it is caught here. Closing also
    // commits what is still pending.
    guarded("close", 0, [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        closeLocked();
        return 0;
    });
}

// False does not have to mean that the store is unusable: values may be kept in memory, and then
// isOpen is true and isPersistent false.
bool KeyValueStore::open(const StoreOptions& options) {
    return guarded("open", false, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        return openLocked(options);
    });
}

// Commits pending values first. A store with autoOpen_ set opens again, with default options, at
// the next get, set or delete.
void KeyValueStore::close() {
    guarded("close", 0, [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        closeLocked();
        return 0;
    });
}

bool KeyValueStore::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_ != nullptr;
}

bool KeyValueStore::isPersistent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_ != nullptr && persistent_;
}

// Returns a copy because the member may change as soon as the lock is released. The path is empty
// while the store is closed or kept in memory.
std::string KeyValueStore::path() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

// Closes the present store, then tries the file, then a fresh file in place of a damaged one, and
// last a database in memory. True means that a file is in use, including a fresh one whose
// predecessor was moved aside.
bool KeyValueStore::openLocked(const StoreOptions& options) {
    closeLocked();

    std::string path = options.path;
    if (path.empty()) {
        std::string folder = Files::shared().writableFolder();
        if (folder.empty()) {
            Log::warning(std::string(kTag) +
                         "there is no data folder; keeping values in memory for this session");
            openMemoryLocked();
            return false;
        }
        path = folder + "store.sqlite";
    }
    // Always absolute: this SQLite takes names starting with "file:" as URIs.
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (!ec) path = absolute.lexically_normal().string();

    // Which companion files were there before we looked: opening a file, even read-only,
    // may create them, and those are ours to remove again if we give up on the file.
    Companions before = companionsOf(path);
    std::string failure;
    bool damaged = false;
    if (openFileLocked(path, failure, damaged)) return true;

    // The loop that later moves companions takes only those that were there before, so files left
    // by the inspection have to go now or they would lie beside the fresh store.
    removeCreatedCompanions(path, before);
    // A locked or write-protected file may be perfectly good, so it stays in place and a later
    // open can try it again.
    if (!damaged) {
        Log::warning(std::string(kTag) + "cannot open " + path + " (" + failure +
                     "); keeping values in memory for this session");
        openMemoryLocked();
        return false;
    }

    // Keep the damaged file for inspection and start a fresh one beside it.
    std::string aside =
        path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    // Looks for a free name, since a rename may replace an existing file and so lose an earlier
    // damaged store. A second one within the same second gets the ending -2, the next -3.
    for (int n = 2; fs::symlink_status(aside, ec).type() != fs::file_type::not_found; ++n)
        aside = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) +
                "-" + std::to_string(n);
    // The database moves before its companions. If this step fails nothing has moved, and the file
    // still has its logs beside it.
    fs::rename(path, aside, ec);
    if (ec) {
        Log::warning(std::string(kTag) + "store file " + path + " is damaged (" + failure +
                     ") and cannot be moved aside (" + ec.message() +
                     "); keeping values in memory for this session");
        openMemoryLocked();
        return false;
    }
    // A write-ahead log or journal belongs to the old file; left here it would be replayed
    // into the fresh one.
    for (int i = 0; i < 3; ++i) {
        std::error_code companion;
        if (before.existed[i]) fs::rename(path + kCompanions[i], aside + kCompanions[i], companion);
    }
    Log::warning(std::string(kTag) + "store file " + path + " is damaged (" + failure +
                 "); moved it to " + aside + " and started a fresh store");

    // Cleared so that a message about the second attempt does not repeat the damage found in the
    // first.
    failure.clear();
    if (openFileLocked(path, failure, damaged)) return true;
    Log::warning(std::string(kTag) + "cannot create a fresh store at " + path + " (" + failure +
                 "); keeping values in memory for this session");
    openMemoryLocked();
    return false;
}

// Expects db_ to be null, which closeLocked sees to. On failure db_ and statements_ are null
// again, failure holds the reason, and damaged tells openLocked whether to move the file aside.
bool KeyValueStore::openFileLocked(const std::string& path, std::string& failure, bool& damaged) {
    damaged = false;
    // Look before writing: a read-write connection would already change a damaged file
    // (switch its journal mode, delete its write-ahead log on close).
    Health health = inspectFile(path, failure);
    if (health == Health::Damaged) {
        damaged = true;
        return false;
    }

    // Undoes a partly finished open. The message arrives as a string of its own, so it outlives
    // the connection that owned the text. A verdict already in damaged is kept, which the call
    // with SQLITE_OK below depends on.
    auto fail = [&](int rc, const std::string& what) {
        failure = what;
        damaged = damaged || isDamageCode(rc);
        delete statements_;
        statements_ = nullptr;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    };

    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // SQLite quietly opens a write-protected file read-only; every set would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1)
        return fail(SQLITE_READONLY, "the file is read-only");
    if (health != Health::Healthy) {
        // The read-only look could not decide; ask this connection instead.
        health = inspectConnection(db_, failure);
        if (health != Health::Healthy) {
            damaged = health == Health::Damaged;
            return fail(SQLITE_OK, failure);
        }
    }

    std::vector<std::string> rows;
    // With write-ahead logging, other connections can go on reading while a transaction is open
    // here.
    rc = runPragma(db_, "PRAGMA journal_mode=WAL", rows);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    rows.clear();
    // Syncs the log at each commit, so a successful flush is meant to survive a power cut. The
    // setting belongs to the connection and not to the file, so it is made on every open.
    rc = runPragma(db_, "PRAGMA synchronous=FULL", rows);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));

    // Has to come before prepareLocked, because SQLite cannot compile statements on a table that
    // does not exist. On an existing store it changes nothing.
    rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));

    rows.clear();
    rc = runPragma(db_, "PRAGMA user_version", rows);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    if (!rows.empty() && rows[0] == "0") {
        std::string sql = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    }

    if (!prepareLocked(failure)) return fail(sqlite3_errcode(db_), failure);
    // Set after the last step that can call fail, so a failed attempt does not leave the path of a
    // file that is not in use.
    path_ = path;
    persistent_ = true;
    return true;
}

// Compiles the statements into a new object and hands it to statements_ only when all have
// succeeded. Code that finds db_ open can therefore use statements_ without testing it.
bool KeyValueStore::prepareLocked(std::string& failure) {
    auto statements = new Statements();
    // BEGIN IMMEDIATE asks for the write lock at once, so a conflict with another writer shows
    // before the first change. The set replaces the whole row, type included, so a key may change
    // its type from one set to the next.
    const std::pair<sqlite3_stmt**, const char*> sql[] = {
        {&statements->get, "SELECT type, value FROM kv WHERE key = ?1"},
        {&statements->set, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)"},
        {&statements->remove, "DELETE FROM kv WHERE key = ?1"},
        {&statements->begin, "BEGIN IMMEDIATE"},
        {&statements->commit, "COMMIT"},
    };
    for (const auto& [target, text] : sql) {
        // The flag tells SQLite that the statement will be kept and used many times.
        if (sqlite3_prepare_v3(db_, text, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr) !=
            SQLITE_OK) {
            failure = sqlite3_errmsg(db_);
            delete statements;
            return false;
        }
    }
    statements_ = statements;
    return true;
}

// Offers the same table and statements as a file, so gets and sets need no special case, but the
// values vanish with the connection. If even this fails db_ stays null: gets give their defaults
// and sets are dropped.
void KeyValueStore::openMemoryLocked() {
    path_.clear();
    persistent_ = false;
    std::string failure;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK &&
        prepareLocked(failure))
        return;
    Log::error(std::string(kTag) + "cannot even keep values in memory (" +
               (db_ ? sqlite3_errmsg(db_) : "out of memory") + "); every get returns its default");
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void KeyValueStore::closeLocked() {
    if (!db_) return;
    // After a failed commit the transaction is either gone, which flushLocked has already reported
    // as a loss, or still open. Only the open one needs this line, because closing the connection
    // rolls it back.
    if (!flushLocked() && !sqlite3_get_autocommit(db_))
        Log::error(std::string(kTag) + "closing " + path_ +
                   " discards the values set since the last flush");
    delete statements_;
    statements_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    persistent_ = false;
}

bool KeyValueStore::ensureOpenLocked() {
    if (db_) return true;
    if (autoOpen_) {
        // The result is not used, since it is false for a store in memory too; db_ shows whether
        // there is anything to work with.
        openLocked({});
        return db_ != nullptr;
    }
    return false;
}

// The action completes the log line, as in "refused to set an empty key". It is tested before the
// store is opened, so an empty key does not cause an automatic open.
bool KeyValueStore::validKey(const std::string& key, const char* action) const {
    if (!key.empty()) return true;
    Log::warning(std::string(kTag) + "refused to " + action + " an empty key");
    return false;
}

bool KeyValueStore::beginLocked() {
    // With autocommit off a transaction is already open and the write joins it. Three sets
    // followed by a flush thus make one BEGIN and one COMMIT.
    if (!sqlite3_get_autocommit(db_)) return true;
    StatementUse use(statements_->begin);
    int rc = sqlite3_step(statements_->begin);
    return rc == SQLITE_DONE;
}

// Returns false for a missing key, a failed read and an unreadable value alike, and the callers
// then use their default. It reads through the connection that writes, so a value just set is
// found before it is flushed.
bool KeyValueStore::lookupLocked(const std::string& key, Stored& out) {
    if (!ensureOpenLocked()) return false;
    sqlite3_stmt* get = statements_->get;
    StatementUse use(get);
    // SQLITE_STATIC makes SQLite use the key's memory without copying it. The key outlives the
    // StatementUse above, which drops the binding.
    sqlite3_bind_text64(get, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(get);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        Log::warning(std::string(kTag) + "cannot read key " + quoted(key) + ": " +
                     sqlite3_errmsg(db_));
        return false;
    }

    int code = sqlite3_column_int(get, 0);
    int storage = sqlite3_column_type(get, 1);
    // The pointer is fetched before the size, so that the size fits the form asked for. The bytes
    // are copied because the pointer ends with the reset, and copying by size keeps embedded zero
    // bytes.
    auto bytesOf = [&] {
        const void* data = storage == SQLITE_TEXT
                               ? static_cast<const void*>(sqlite3_column_text(get, 1))
                               : sqlite3_column_blob(get, 1);
        int size = sqlite3_column_bytes(get, 1);
        return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                    : std::string();
    };

    // The type code says what was set; the storage class says what is really there. They
    // only disagree if something else wrote the file, and then the storage class wins.
    bool codeNumeric = code == int(ValueType::Integer) || code == int(ValueType::Bool);
    bool codeReal = code == int(ValueType::Float) || code == int(ValueType::Double);
    if (codeNumeric && storage == SQLITE_INTEGER) {
        out.type = ValueType(code);
        out.integer = sqlite3_column_int64(get, 1);
    } else if (codeReal && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
        out.type = ValueType(code);
        out.real = sqlite3_column_double(get, 1);
    } else if (codeReal && storage == SQLITE_NULL) {
        out.type = ValueType(code);  // SQLite keeps NaN as NULL
        out.real = std::numeric_limits<double>::quiet_NaN();
    } else if (code == int(ValueType::String) && storage == SQLITE_TEXT) {
        out.type = ValueType::String;
        out.bytes = bytesOf();
    } else if (code == int(ValueType::Data) && (storage == SQLITE_BLOB || storage == SQLITE_NULL)) {
        out.type = ValueType::Data;
        out.bytes = bytesOf();
    } else if (storage == SQLITE_INTEGER) {
        // From here on the code does not fit the content: a row marked as a string that holds the
        // integer 5 is read as the integer 5.
        out.type = ValueType::Integer;
        out.integer = sqlite3_column_int64(get, 1);
    } else if (storage == SQLITE_FLOAT) {
        out.type = ValueType::Double;
        out.real = sqlite3_column_double(get, 1);
    } else if (storage == SQLITE_TEXT) {
        out.type = ValueType::String;
        out.bytes = bytesOf();
    } else if (storage == SQLITE_BLOB) {
        out.type = ValueType::Data;
        out.bytes = bytesOf();
    } else {
        // What is left is NULL under a code that is neither real nor data.
        Log::warning(std::string(kTag) + "key " + quoted(key) +
                     " holds no readable value; returning the default");
        return false;
    }
    return true;
}

// Writes one value as the type given in the argument, ignoring value.type. The setters return
// nothing, so a failure shows only in the log.
void KeyValueStore::storeLocked(const std::string& key, ValueType type, const Stored& value) {
    if (!ensureOpenLocked()) {
        Log::warning(std::string(kTag) + "not open; dropped the value of " + quoted(key));
        return;
    }
    beginLocked();  // on failure the write below runs (and commits) on its own
    sqlite3_stmt* set = statements_->set;
    StatementUse use(set);
    sqlite3_bind_text64(set, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    // The enum's number goes into the file, so renumbering ValueType would change the meaning of
    // rows already stored.
    sqlite3_bind_int(set, 2, static_cast<int>(type));
    switch (type) {
        case ValueType::Integer:
        case ValueType::Bool:
            sqlite3_bind_int64(set, 3, value.integer);
            break;
        case ValueType::Float:
        case ValueType::Double:
            sqlite3_bind_double(set, 3, value.real);
            break;
        case ValueType::String:
            sqlite3_bind_text64(set, 3, value.bytes.data(), value.bytes.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
            break;
        case ValueType::Data:
            // A zero-length bind with a null pointer would store NULL.
            if (value.bytes.empty())
                sqlite3_bind_zeroblob(set, 3, 0);
            else
                sqlite3_bind_blob64(set, 3, value.bytes.data(), value.bytes.size(), SQLITE_STATIC);
            break;
    }
    if (sqlite3_step(set) != SQLITE_DONE)
        Log::warning(std::string(kTag) + "cannot store key " + quoted(key) + ": " +
                     sqlite3_errmsg(db_));
}

// Converts where the value fits: a stored 2.9 gives 2, and true gives 1. A missing key returns the
// default without a log line, while a value that cannot be converted logs one.
int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    return guarded("get", defaultValue, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        Stored s;
        if (!validKey(key, "read") || !lookupLocked(key, s)) return defaultValue;
        int result = 0;
        double real = 0;
        switch (s.type) {
            case ValueType::Integer:
            case ValueType::Bool:
                // The table holds 64-bit integers, so a row written elsewhere may not fit an int.
                if (s.integer >= INT_MIN && s.integer <= INT_MAX)
                    return static_cast<int>(s.integer);
                break;
            case ValueType::Float:
            case ValueType::Double:
                if (doubleToInt(s.real, result)) return result;
                break;
            case ValueType::String: {
                int64_t integer = 0;
                // Whole numbers are tried first, then real ones: "42" gives 42, while "12.5" and
                // "1e3" fail here and give 12 and 1000 below. "3000000000" parses both ways but
                // fits neither time, so the default is returned.
                if (parseInteger(s.bytes, integer) && integer >= INT_MIN && integer <= INT_MAX)
                    return static_cast<int>(integer);
                if (parseDouble(s.bytes, real) && doubleToInt(real, result)) return result;
                break;
            }
            case ValueType::Data:
                break;
        }
        Log::warning(std::string(kTag) + "key " + quoted(key) + " holds " + typeName(s.type) +
                     " that is not a valid integer; returning the default");
        return defaultValue;
    });
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    return guarded("get", defaultValue, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        Stored s;
        if (!validKey(key, "read") || !lookupLocked(key, s)) return defaultValue;
        switch (s.type) {
            case ValueType::Integer:
            case ValueType::Bool:
                return s.integer != 0;
            case ValueType::Float:
            case ValueType::Double:
                // NaN is neither zero nor a meaningful true, so it ends at the default.
                if (!std::isnan(s.real)) return s.real != 0.0;
                break;
            case ValueType::String: {
                // Case and outer whitespace do not count, so " Yes " is true. Text that is none of
                // the four words is read as a number: "0.0" is false and "2" is true.
                std::string word = trimmed(s.bytes);
                std::transform(word.begin(), word.end(), word.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                if (word == "true" || word == "yes") return true;
                if (word == "false" || word == "no") return false;
                double real = 0;
                if (parseDouble(s.bytes, real) && !std::isnan(real)) return real != 0.0;
                break;
            }
            case ValueType::Data:
                break;
        }
        Log::warning(std::string(kTag) + "key " + quoted(key) + " holds " + typeName(s.type) +
                     " that is not a valid bool; returning the default");
        return defaultValue;
    });
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) {
    return guarded("get", defaultValue, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        Stored s;
        if (!validKey(key, "read") || !lookupLocked(key, s)) return defaultValue;
        double real = 0;
        switch (s.type) {
            case ValueType::Integer:
            case ValueType::Bool:
                // Integers beyond 2^53 may be rounded, as a double cannot hold them all.
                return static_cast<double>(s.integer);
            case ValueType::Float:
            case ValueType::Double:
                return s.real;
            case ValueType::String:
                if (parseDouble(s.bytes, real)) return real;
                break;
            case ValueType::Data:
                break;
        }
        Log::warning(std::string(kTag) + "key " + quoted(key) + " holds " + typeName(s.type) +
                     " that is not a valid number; returning the default");
        return defaultValue;
    });
}

// A stored double is rounded to the nearest float. One too large, such as 1e300, is logged and
// gives the default.
float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) {
    return guarded("get", defaultValue, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        Stored s;
        if (!validKey(key, "read") || !lookupLocked(key, s)) return defaultValue;
        double real = 0;
        bool ok = false;
        switch (s.type) {
            case ValueType::Integer:
            case ValueType::Bool:
                real = static_cast<double>(s.integer);
                ok = true;
                break;
            case ValueType::Float:
            case ValueType::Double:
                real = s.real;
                ok = true;
                break;
            case ValueType::String:
                ok = parseDouble(s.bytes, real);
                break;
            case ValueType::Data:
                break;
        }
        // Outside the float range the conversion is undefined; infinities and NaN carry over.
        if (ok && (!std::isfinite(real) || std::fabs(real) <= FLT_MAX))
            return static_cast<float>(real);
        Log::warning(std::string(kTag) + "key " + quoted(key) + " holds " + typeName(s.type) +
                     " that is not a valid float; returning the default");
        return defaultValue;
    });
}

// Each stored type has a text form, so unlike the numeric gets this one logs no type mismatch: the
// integer 42 gives "42" and a bool gives "true" or "false".
std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) {
    return guarded("get", defaultValue, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        Stored s;
        if (!validKey(key, "read") || !lookupLocked(key, s)) return defaultValue;
        switch (s.type) {
            case ValueType::Integer:
                return std::to_string(s.integer);
            case ValueType::Bool:
                return std::string(s.integer != 0 ? "true" : "false");
            case ValueType::Float:
                // SQLite holds the value as a double, so it is narrowed again first; otherwise
                // 0.1f would come back with the digits of its widened form.
                return shortestText(static_cast<float>(s.real));
            case ValueType::Double:
                return shortestText(s.real);
            case ValueType::String:
            case ValueType::Data:
                return s.bytes;
        }
        return defaultValue;
    });
}

std::vector<uint8_t> KeyValueStore::getDataForKey(const std::string& key,
                                                  const std::vector<uint8_t>& defaultValue) {
    return guarded("get", defaultValue, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        Stored s;
        if (!validKey(key, "read") || !lookupLocked(key, s)) return defaultValue;
        // A string gives its bytes without a terminating zero. Numbers are refused because they
        // have no agreed byte form here.
        if (s.type == ValueType::String || s.type == ValueType::Data)
            return std::vector<uint8_t>(s.bytes.begin(), s.bytes.end());
        Log::warning(std::string(kTag) + "key " + quoted(key) + " holds " + typeName(s.type) +
                     ", not data; returning the default");
        return defaultValue;
    });
}

// As with the other sets, gets see the new value at once, but it normally reaches the file only
// with the next flush or close.
void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    guarded("set", 0, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!validKey(key, "set")) return 0;
        Stored s;
        s.integer = value;
        storeLocked(key, ValueType::Integer, s);
        return 0;
    });
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    guarded("set", 0, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!validKey(key, "set")) return 0;
        Stored s;
        s.integer = value ? 1 : 0;
        storeLocked(key, ValueType::Bool, s);
        return 0;
    });
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    guarded("set", 0, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!validKey(key, "set")) return 0;
        Stored s;
        // Widening a float to a double is exact, so getFloatForKey returns the very same finite
        // value.
        s.real = value;
        storeLocked(key, ValueType::Float, s);
        return 0;
    });
}

void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    guarded("set", 0, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!validKey(key, "set")) return 0;
        Stored s;
        s.real = value;
        storeLocked(key, ValueType::Double, s);
        return 0;
    });
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    guarded("set", 0, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!validKey(key, "set")) return 0;
        Stored s;
        s.bytes = value;
        storeLocked(key, ValueType::String, s);
        return 0;
    });
}

void KeyValueStore::setDataForKey(const std::string& key, const std::vector<uint8_t>& value) {
    guarded("set", 0, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!validKey(key, "set")) return 0;
        Stored s;
        // An empty vector is stored as a blob of no bytes, so the key exists afterwards and hasKey
        // finds it.
        s.bytes.assign(value.begin(), value.end());
        storeLocked(key, ValueType::Data, s);
        return 0;
    });
}

// Joins the pending transaction like a set, so the removal too waits for a flush. Deleting a key
// that is not there counts as success and logs nothing.
void KeyValueStore::deleteValueForKey(const std::string& key) {
    guarded("delete", 0, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!validKey(key, "delete") || !ensureOpenLocked()) return 0;
        beginLocked();
        sqlite3_stmt* remove = statements_->remove;
        StatementUse use(remove);
        sqlite3_bind_text64(remove, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (sqlite3_step(remove) != SQLITE_DONE)
            Log::warning(std::string(kTag) + "cannot delete key " + quoted(key) + ": " +
                         sqlite3_errmsg(db_));
        return 0;
    });
}

// May open the store, as a get does. It is also false for a key whose row cannot be read.
bool KeyValueStore::hasKey(const std::string& key) {
    return guarded("lookup", false, [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        Stored s;
        return validKey(key, "look up") && lookupLocked(key, s);
    });
}

// True also when there was nothing to commit, even on a closed store. The listener runs only after
// a real commit.
bool KeyValueStore::flush() {
    bool committed = false;
    const bool ok = guarded("flush", false, [this, &committed] {
        std::lock_guard<std::mutex> lock(mutex_);
        // Has to be read before flushLocked, because after the commit autocommit is on again and
        // nothing shows that there was a transaction.
        const bool pending = db_ && !sqlite3_get_autocommit(db_);
        const bool done = flushLocked();
        committed = pending && done;
        return done;
    });
    // Called after the lock is released, since mutex_ cannot be taken twice by one thread and a
    // listener using the store would hang. It is outside guarded, so what it throws reaches the
    // caller of flush.
    if (committed && flushListener_) flushListener_();
    return ok;
}

// Replaces the previous listener; an empty function turns the notice off.
void KeyValueStore::setFlushListener(std::function<void()> listener) {
    flushListener_ = std::move(listener);
}

bool KeyValueStore::flushLocked() {
    if (!db_ || sqlite3_get_autocommit(db_)) return true;  // nothing pending
    StatementUse use(statements_->commit);
    if (sqlite3_step(statements_->commit) == SQLITE_DONE) return true;
    // Copied at once, because SQLite may reuse the buffer for a later message.
    std::string message = sqlite3_errmsg(db_);
    // Autocommit tells the two failures apart. If it is on, SQLite has rolled the transaction
    // back; if it is off, as after a busy commit, the transaction is still open and the next flush
    // can try again.
    if (sqlite3_get_autocommit(db_))
        Log::error(std::string(kTag) + "flush of " + path_ + " failed and was rolled back (" +
                   message + "); the values set since the last flush are lost");
    else
        Log::warning(std::string(kTag) + "flush of " + path_ + " failed (" + message +
                     "); the values stay pending for the next flush");
    return false;
}

// Checks the store that is open now and does not open a closed one, for which it returns false
// without a log line.
bool KeyValueStore::checkIntegrity() {
    return guarded("integrity check", false, [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!db_) return false;
        std::vector<std::string> rows;
        int rc = runPragma(db_, "PRAGMA integrity_check", rows);
        // A sound database answers with the single row "ok". Otherwise the rows describe problems,
        // and only the first goes into the log.
        if (rc == SQLITE_OK && rows.size() == 1 && rows[0] == "ok") return true;
        Log::warning(std::string(kTag) + "integrity check of " + path_ + " failed: " +
                     (rc != SQLITE_OK ? std::string(sqlite3_errmsg(db_))
                      : rows.empty()  ? std::string("no answer")
                                      : printable(rows[0])));
        return false;
    });
}

}  // namespace engine
