/*
 * Loads a SQLite table into a hash map once, serves every get and set from that map, and writes
 * back just the keys that changed. Opening runs Connect, ReadAll, ReportDamage and PrepareWrites
 * in that order, and falls back to a fresh file or to ReadOnly when a stage fails. Setters and
 * deletes change values_ and mark the key in dirty_; Save then walks the marks inside one
 * transaction. A marked key with no entry in values_ means its row is to be deleted, which is also
 * how unusable rows found at load get removed.
 */
#include "engine/persist/PreferenceStore.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/persist/DateTime.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// How values are tagged in the table.
enum StoredType { kInt = 1, kFloat = 2, kString = 3 };

// Failures that say the file itself is not a store we can read. Anything else (locked, no
// permission, disk trouble) leaves the file alone.
bool IsUnreadableFile(int code) {
    // For example, the extended code 267 (SQLITE_CORRUPT_VTAB) masks to 11, which is
    // SQLITE_CORRUPT.
    code &= 0xff;  // extended codes carry the primary one in their low byte
    // SQLITE_MISMATCH is also the code ReadAll itself reports for a database with a foreign
    // layout, so such a file is moved aside too. A lock reports SQLITE_BUSY, which is not in this
    // list, so the file stays where it is.
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT || code == SQLITE_ERROR ||
           code == SQLITE_MISMATCH;
}

// Builds a free name next to the original: path, tag and UTC time to the second. Two calls in the
// same second would collide, so the loop appends "-1", "-2" and so on until no such file exists.
// If the existence test itself fails it yields false, which ends the loop with the name at hand.
std::string AsideName(const std::string& path, const char* tag) {
    DateTime now = DateTime::UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    std::string base = path + "." + tag + "-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 1; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves (or copies) the file and its WAL companions aside; false when the main file failed.
bool PutAside(const std::string& path, const std::string& aside, bool copy) {
    std::error_code ec;
    if (copy) fs::copy_file(path, aside, ec);
    else fs::rename(path, aside, ec);
    // The main file alone decides success; trouble with a companion below is ignored.
    if (ec) return false;
    // The WAL can hold committed pages that are not yet in the main file. SQLite finds it by name,
    // so the companion must keep its suffix after the new main name for the kept file to open with
    // all its data.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (!fs::exists(path + suffix, ignored)) continue;
        if (copy) fs::copy_file(path + suffix, aside + suffix, ignored);
        else fs::rename(path + suffix, aside + suffix, ignored);
    }
    return true;
}

// A "file:" URI for the path with the given query, every byte that could end or escape the
// path percent-encoded.
std::string FileUri(const std::string& path, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    // Bytes are taken as unsigned: isalnum is undefined for negative values, and the shift must
    // give an index from 0 to 15. A space (0x20) becomes "%20", and a '?' (0x3F) becomes "%3F"
    // instead of starting the query early.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') uri += static_cast<char>(c);
        else (uri += '%', uri += hex[c >> 4]) += hex[c & 15];
    }
    return uri + "?" + query;
}

// FNV-1a over the row's key, type and value bytes: any changed byte of a row changes its sum.
class RowSum {
public:
    // Feeds bytes into the running hash, so calls chain and their order matters. The loop takes
    // four bytes per round and the tail loop the rest; the result equals hashing byte by byte. Ten
    // bytes take two rounds and then two single steps.
    RowSum& Add(const void* data, size_t size) {
        constexpr uint64_t prime = 1099511628211ull;
        auto* p = static_cast<const unsigned char*>(data);
        uint64_t hash = hash_;  // a local: the bytes may alias the member, which would be stored byte by byte
        size_t i = 0;
        for (; i + 4 <= size; i += 4) {
            hash = (hash ^ p[i]) * prime;
            hash = (hash ^ p[i + 1]) * prime;
            hash = (hash ^ p[i + 2]) * prime;
            hash = (hash ^ p[i + 3]) * prime;
        }
        for (; i < size; ++i) hash = (hash ^ p[i]) * prime;
        hash_ = hash;
        return *this;
    }
    // Hashes the number as eight bytes, lowest first, so the sum does not depend on the machine's
    // byte order. The value 1 gives 01 followed by seven zero bytes; -1 gives eight FF bytes.
    RowSum& Add(int64_t v) {
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(static_cast<uint64_t>(v) >> (8 * i));
        return Add(bytes, 8);
    }
    int64_t Value() const { return static_cast<int64_t>(hash_); }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

// Gives the bits of the float widened to double, the form in which SQLite stores it and hands it
// back. A NaN is saved as NULL and loses its payload, so all NaNs must share one pattern here or
// their rows would fail the checksum when read again.
int64_t FloatBits(float f) {
    if (std::isnan(f)) return 0x7ff8000000000000;  // one NaN, whatever its payload
    double d = f;
    int64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Computes the checksum that Save stores and ReadAll compares, so both sides depend on this exact
// sequence: key bytes, eight zero bytes as a separator, the type tag, then the value. Changing the
// order, the tags or the widths would make every row already on disk look damaged.
template <class V>
int64_t SumOf(std::string_view key, const V& value) {
    RowSum sum;
    sum.Add(key.data(), key.size()).Add(int64_t{0});
    if (const int* i = std::get_if<int>(&value)) return sum.Add(kInt).Add(*i).Value();
    if (const float* f = std::get_if<float>(&value)) return sum.Add(kFloat).Add(FloatBits(*f)).Value();
    const std::string& s = std::get<std::string>(value);
    return sum.Add(kString).Add(s.data(), s.size()).Value();
}

// Steps a one-shot statement text; its result rows go to `row`.
int Exec(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* st = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    // A failed prepare leaves the statement null, so there is nothing to finalize.
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(st)) == SQLITE_ROW)
        if (row) row(st);
    sqlite3_finalize(st);
    // The step loop ends with SQLITE_DONE on success; it is turned into SQLITE_OK so that callers
    // can treat any nonzero result as an error.
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// The text must be fetched before its size: sqlite3_column_text may convert the value, and
// sqlite3_column_bytes then counts the converted bytes. Passing the length keeps embedded zero
// bytes, and a NULL column becomes an empty string.
std::string ColumnText(sqlite3_stmt* st, int column) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, column)));
}

}  // namespace

// Returns a store whatever happens, never null: each failure ends in ReadOnly, which leaves a
// store that works in memory but refuses to save. Callers learn of it through Writable or the
// result of Save.
std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& path) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->path_ = path;
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec)
        Log::Warning("PreferenceStore: " + path + " is empty (zero bytes); the store starts empty");
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        store->ReadOnly("its folder cannot be created: " + ec.message(), false);
        return store;
    }
    Failure failure;
    if (!store->Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, failure) || !store->ReadAll(failure)) {
        // Moving aside needs both a code that blames the file's content and a file that is there.
        // Otherwise the failure comes from the surroundings, such as a lock, and the file is left
        // in place.
        if (!IsUnreadableFile(failure.code) || !fs::exists(path, ec)) {
            store->ReadOnly(failure.text, false);
            return store;
        }
        std::string aside = AsideName(path, "unreadable");
        // The connection has to be released before the rename, so that SQLite no longer holds the
        // file or its WAL. The name is computed first, but PutAside runs only after this.
        store->Close();
        if (!PutAside(path, aside, false)) {
            store->ReadOnly(failure.text + "; moving it aside failed too", false);
            return store;
        }
        Log::Error("PreferenceStore: " + path + " could not be read (" + failure.text + "); it was kept as " + aside +
                   " and an empty store was started");
        // The old file is out of the way, so this connect creates a new, empty database under the
        // same path.
        if (!store->Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, failure) || !store->ReadAll(failure)) {
            store->ReadOnly(failure.text, false);
            return store;
        }
    }
    // Must come before PrepareWrites, which may alter the table, and before any save, which
    // replaces the bad rows. The copy set aside then still holds the rows as they were found.
    store->ReportDamage();
    // The values are in memory by now: a file that takes no writes still gives them.
    if (sqlite3_db_readonly(store->db_, "main") == 1) {
        // SQLite opens a write-protected file read-only even when asked for read and write, so
        // Connect can succeed here. Passing true keeps the values already loaded.
        store->ReadOnly("the file is read-only", true);
    } else if (!store->PrepareWrites(failure)) {
        store->ReadOnly(failure.text, true);
    }
    return store;
}

// Runs the same stages as OpenFile on a private ":memory:" database, so Save follows the same
// path. If SQLite cannot start, the store still holds values in memory, but Save returns false.
std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    Failure failure;
    if (!store->Connect(":memory:", SQLITE_OPEN_READWRITE, failure) || !store->ReadAll(failure) ||
        !store->PrepareWrites(failure)) {
        Log::Error("PreferenceStore: cannot start an in-memory store (" + failure.text + ")");
        store->Close();
        store->writable_ = false;
    }
    return store;
}

// Saving needs the open connection and the prepared statements, so it comes before Close. An
// unwritable store skips it, since its Save could only fail.
PreferenceStore::~PreferenceStore() {
    if (writable_ && HasUnsavedChanges()) (void)Save();  // logged when it fails; closing anyway
    Close();
}

// Drops any earlier connection first, so one store never holds two. On failure the reason is left
// in `failure` and db_ is null again.
bool PreferenceStore::Connect(const std::string& target, int flags, Failure& failure) {
    Close();
    failure.code = sqlite3_open_v2(target.c_str(), &db_, flags, nullptr);
    if (failure.code != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails. The message is read from it
        // before Close releases it; without a handle the generic text for the code is used.
        failure.text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(failure.code);
        Close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 2000 ms for another connection's lock before an operation gives up as busy.
    sqlite3_busy_timeout(db_, 2000);
    return true;
}

bool PreferenceStore::ReadAll(Failure& failure) {
    // Ends a failed read with no half-loaded state: values, marks and damage found so far are
    // dropped. Without an explicit text the message comes from the connection, so this must run
    // before Close.
    auto fail = [&](int code, std::string text = {}) {
        failure.code = code;
        failure.text = text.empty() ? sqlite3_errmsg(db_) : text;
        values_.clear();
        dirty_.clear();
        damaged_.clear();
        return false;
    };
    values_.clear();
    // A damaged page or index fails here, before any value is taken from the file. Only the main
    // database: checking them all opens the temporary one, and every later transaction would
    // then begin and commit it too.
    std::string check;
    if (int code = Exec(db_, "PRAGMA main.quick_check", [&](sqlite3_stmt* st) { if (check.empty()) check = ColumnText(st, 0); }))
        return fail(code);
    // A sound database answers with the single row "ok"; otherwise the first reported problem was
    // kept and goes into the message.
    if (check != "ok") return fail(SQLITE_CORRUPT, "the quick check found: " + check);

    // The table as SQLite resolves its name (case-insensitively), with the columns checked.
    std::vector<std::string> columns;
    int code = Exec(db_, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* st) { columns.push_back(ColumnText(st, 1)); });
    if (code != SQLITE_OK) return fail(code);
    const std::vector<std::string> current = {"key", "type", "value", "sum"};
    const std::vector<std::string> legacy = {"key", "type", "value"};
    // table_info gives no rows for a table that does not exist. With no other objects either, the
    // database is new and counts as read; PrepareWrites creates the table later.
    if (columns.empty()) {
        int objects = 0;
        if ((code = Exec(db_, "SELECT count(*) FROM sqlite_master", [&](sqlite3_stmt* st) { objects = sqlite3_column_int(st, 0); })))
            return fail(code);
        // Someone else's database, or ours with its table's name damaged: either way not ours to add to.
        if (objects > 0) return fail(SQLITE_MISMATCH, "it holds no preference table but other tables");
        return true;
    }
    legacyRows_ = columns == legacy;
    if (!legacyRows_ && columns != current) return fail(SQLITE_MISMATCH, "its preference table has other columns");

    sqlite3_stmt* select = nullptr;
    // The older layout selects NULL in place of the sum, so column 3 exists in both queries and
    // the loop below can serve either.
    const char* sql = legacyRows_ ? "SELECT key, type, value, NULL FROM prefs" : "SELECT key, type, value, sum FROM prefs";
    if ((code = sqlite3_prepare_v2(db_, sql, -1, &select, nullptr)) != SQLITE_OK) return fail(code);
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
            Log::Error("PreferenceStore: a row of " + (path_.empty() ? std::string("the store") : path_) +
                       " has a key that is not text (\"" + ColumnText(select, 0) + "\"); it is dropped at the next save");
            purgeForeignKeys_ = true;
            continue;
        }
        std::string key = ColumnText(select, 0);
        // Taken before the value is read, because SQLite leaves the column type undefined once a
        // read has converted the value.
        int valueType = sqlite3_column_type(select, 2);
        std::optional<Value> value;
        std::string problem;
        switch (sqlite3_column_int(select, 1)) {
            case kInt: {
                // Read as 64 bits so that an oversized number is noticed instead of truncated:
                // 2147483648 is one above the int maximum and is reported as a problem.
                sqlite3_int64 v = sqlite3_column_int64(select, 2);
                if (valueType == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    value = static_cast<int>(v);
                else problem = "is marked int but does not hold a 32-bit integer";
                break;
            }
            case kFloat: {
                // Converting a double beyond the float range would be undefined, so the magnitude
                // is checked first. Infinities are let through, as they convert exactly.
                double d = sqlite3_column_double(select, 2);
                if (valueType == SQLITE_NULL) value = std::numeric_limits<float>::quiet_NaN();  // how a NaN is kept
                else if ((valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER) &&
                         (std::isinf(d) || std::fabs(d) <= std::numeric_limits<float>::max()))
                    value = static_cast<float>(d);
                else problem = "is marked float but does not hold a float";
                break;
            }
            case kString:
                if (valueType == SQLITE_TEXT) value = ColumnText(select, 2);
                else problem = "is marked text but does not hold text";
                break;
            default: problem = "has an unknown type";
        }
        // The sum is taken over the decoded value, just as Save computed it from memory. A missing
        // or non-integer sum counts as damage too.
        if (value && !legacyRows_ &&
            (sqlite3_column_type(select, 3) != SQLITE_INTEGER || sqlite3_column_int64(select, 3) != SumOf(key, *value))) {
            damaged_.push_back(key);
            // The key is marked but gets no entry in values_, so the next save deletes the row, or
            // overwrites it if the key has been set by then.
            dirty_.insert(key);
            continue;
        }
        if (!value) {
            Log::Error("PreferenceStore: the entry \"" + key + "\" " + problem + "; it reads as missing and is replaced at the next save");
            dirty_.insert(key);
            continue;
        }
        values_[key] = std::move(*value);
        if (legacyRows_) dirty_.insert(key);  // rewritten with its checksum at the next save
    }
    sqlite3_finalize(select);
    if (code != SQLITE_DONE) return fail(code);
    return true;
}

void PreferenceStore::ReportDamage() {
    if (damaged_.empty()) return;
    for (const std::string& key : damaged_)
        Log::Error("PreferenceStore: the entry \"" + key + "\" of " + path_ +
                   " is damaged (its checksum does not match); it reads as missing and is replaced at the next save");
    std::string aside = AsideName(path_, "damaged");
    if (PutAside(path_, aside, true)) Log::Error("PreferenceStore: a copy of the damaged file was kept as " + aside);
    else Log::Error("PreferenceStore: no copy of the damaged file could be kept");
    // Emptied so that a later call, for instance from ReadOnly, neither logs the same keys again
    // nor makes a second copy.
    damaged_.clear();
}

// With valuesRead true the map is kept as it is. Otherwise the file is opened again without write
// access to fetch the values, and the connection is closed afterwards either way. Getters and
// setters go on working on the map.
void PreferenceStore::ReadOnly(const std::string& reason, bool valuesRead) {
    Close();
    writable_ = false;
    bool read = valuesRead;
    std::error_code ec;
    if (!read && !path_.empty() && fs::exists(path_, ec)) {
        // Read-only first (sees the WAL), then immutable for a folder where no -shm can be made.
        Failure failure;
        for (const char* query : {"mode=ro", "immutable=1"}) {
            if (!Connect(FileUri(path_, query), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, failure)) continue;
            // Replaces the wait set by Connect, so a file that is still locked fails at once.
            sqlite3_busy_timeout(db_, 0);
            if ((read = ReadAll(failure))) break;
        }
        ReportDamage();
        if (!read) Log::Error("PreferenceStore: " + path_ + " cannot be read either (" + failure.text + ")");
        Close();
    }
    // Reading may have marked rows for rewriting. They can never be saved in this run, so the
    // marks are dropped.
    dirty_.clear();
    purgeForeignKeys_ = false;
    Log::Error("PreferenceStore: " + path_ + " cannot be written (" + reason + "); " +
               (read ? "its values were read, but " : "") + "changes will not persist in this run");
}

// The table and its sum column must exist before the statements are prepared, because SQLite
// resolves the names at that point. On failure some statements may already be prepared; the next
// Close finalizes them.
bool PreferenceStore::PrepareWrites(Failure& failure) {
    auto fail = [&]() {
        failure.code = sqlite3_errcode(db_);
        failure.text = sqlite3_errmsg(db_);
        return false;
    };
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, sum INTEGER) WITHOUT ROWID;";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    if (legacyRows_ && sqlite3_exec(db_, "ALTER TABLE prefs ADD COLUMN sum INTEGER", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    legacyRows_ = false;
    // journal_mode reports failure by returning the old mode, so it is checked apart.
    std::string mode;
    Exec(db_, "PRAGMA journal_mode", [&](sqlite3_stmt* st) { mode = ColumnText(st, 0); });
    // An in-memory database cannot use a WAL and reports "memory", which is accepted. If the query
    // fails, the mode stays empty and is refused.
    if (mode != "wal" && mode != "memory") {
        failure = {SQLITE_CANTOPEN, "the write-ahead log cannot be used (journal mode " + mode + ")"};
        return false;
    }
    // The numbers ?1 to ?4 are the bind positions Save uses. One statement serves new and existing
    // keys alike.
    const char* upsert =
        "INSERT INTO prefs (key, type, value, sum) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value, sum = excluded.sum";
    if (sqlite3_prepare_v2(db_, upsert, -1, &upsert_, nullptr) != SQLITE_OK) return fail();
    if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) return fail();
    // Taking the write lock up front: the whole save commits, or none of it does.
    if (sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr) != SQLITE_OK) return fail();
    if (sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr) != SQLITE_OK) return fail();
    return true;
}

// Statements are finalized first, since sqlite3_close refuses a connection that still has some.
// Finalizing null does nothing and every pointer is reset, so repeated calls are fine. The values
// in memory are not touched.
void PreferenceStore::Close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    upsert_ = erase_ = begin_ = commit_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Types are not converted: after SetFloat stores 3.0 under a key, GetInt on that key gives the
    // default, not 3.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

const std::string* PreferenceStore::FindString(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
}

// Builds a std::string for the key only when it is new. The key is marked even if the value is
// unchanged, so it is written again at the next save.
void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second = std::move(value);
    MarkDirty(key);
}

void PreferenceStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) != dirty_.end()) return;
    if (spareDirty_.empty()) {
        dirty_.emplace(key);
        return;
    }
    // A node taken out of a set allows its key to be changed, which it does not while inside.
    // Assigning reuses the string's buffer, and inserting the node allocates no new one.
    auto node = std::move(spareDirty_.back());
    spareDirty_.pop_back();
    node.value().assign(key);
    dirty_.insert(std::move(node));
}

// Moves nodes out until 64 are spare and frees the rest. With 100 marks and no spares, 64 are kept
// and 36 are released.
void PreferenceStore::ClearDirty() {
    // A few are kept: a clear after a save of thousands of keys should give their memory back.
    constexpr size_t kKept = 64;
    while (!dirty_.empty() && spareDirty_.size() < kKept) spareDirty_.push_back(dirty_.extract(dirty_.begin()));
    dirty_.clear();
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    // A text replacing a text reuses its buffer: saving the same key over and over allocates nothing.
    auto it = values_.find(key);
    if (it != values_.end())
        if (std::string* text = std::get_if<std::string>(&it->second)) {
            text->assign(value);
            MarkDirty(key);
            return;
        }
    Set(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

PreferenceStore::ValueType PreferenceStore::TypeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return ValueType::None;
    // The index follows the order of the types in Value: int, float, std::string. Reordering that
    // variant means changing these cases too.
    switch (it->second.index()) {
        case 0: return ValueType::Int;
        case 1: return ValueType::Float;
        default: return ValueType::String;
    }
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // An absent key marks nothing, so deleting it causes no write.
    if (it == values_.end()) return;
    values_.erase(it);
    MarkDirty(key);
}

// Earlier marks are dropped because the next save empties the whole table first. Keys set after
// this call are marked anew and written after that wipe, so they survive it.
void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (auto& [key, value] : values_) keys.push_back(key);
    // The map has no order of its own, so the keys are sorted by bytes here.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Begins, wipes if asked, drops rows with non-text keys, writes each marked key and commits. The
// flags and marks are cleared only after the commit, so a failure at any step leaves all of them
// for the next attempt.
bool PreferenceStore::Save() {
    if (!writable_ || !db_) return false;
    if (!HasUnsavedChanges()) return true;
    auto failed = [this](const char* step) {
        // Copied before the rollback, which would replace the connection's message with its own.
        std::string message = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Error(std::string("PreferenceStore: saving failed at ") + step + " (" + message + "); the changes stay pending");
        return false;
    };
    auto run = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        // A reset makes the statement ready for the next save and ends its hold on the database.
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    if (!run(begin_)) return failed("begin");
    if (clearAll_ && sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("delete all");
    if (purgeForeignKeys_ &&
        sqlite3_exec(db_, "DELETE FROM prefs WHERE typeof(key) <> 'text'", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("dropping rows without a text key");
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        // A marked key without a value was deleted or unusable at load, so its row is erased; that
        // statement takes the key alone.
        sqlite3_stmt* stmt = it == values_.end() ? erase_ : upsert_;
        // SQLITE_STATIC makes SQLite use these bytes without copying them. They belong to dirty_
        // and values_, which do not change during the loop, and each pass binds anew before
        // stepping.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            const Value& value = it->second;
            if (const int* i = std::get_if<int>(&value)) {
                sqlite3_bind_int(stmt, 2, kInt);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                sqlite3_bind_int(stmt, 2, kFloat);
                // SQLite keeps no NaN: it is stored as NULL, which reads back as NaN.
                if (std::isnan(*f)) sqlite3_bind_null(stmt, 3);
                else sqlite3_bind_double(stmt, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_int(stmt, 2, kString);
                sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
            // Must stay in step with the value bound above, because ReadAll recomputes it from
            // what the row gives back.
            sqlite3_bind_int64(stmt, 4, SumOf(key, value));
        }
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) return failed("write");
    }
    if (!run(commit_)) return failed("commit");
    clearAll_ = false;
    purgeForeignKeys_ = false;
    ClearDirty();
    // Reached after a successful commit alone, so saves that fail or have nothing to write are not
    // counted.
    ++saveCount_;
    return true;
}

}  // namespace engine
