#include "engine/persist/PreferenceStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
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
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT || code == SQLITE_ERROR ||
           code == SQLITE_MISMATCH;
}

std::string AsideName(const std::string& path) {
    DateTime now = DateTime::UtcNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    std::string base = path + ".unreadable-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 1; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves the file and its WAL companions aside; false when the main file could not be moved.
bool MoveAside(const std::string& path, const std::string& aside) {
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
    }
    return true;
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& path) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    std::string error;
    int code = SQLITE_OK;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        error = ec.message();
    } else if (store->Open(path, error, code)) {
        store->path_ = path;
        return store;
    } else if (IsUnreadableFile(code) && fs::exists(path, ec)) {
        std::string aside = AsideName(path);
        if (MoveAside(path, aside)) {
            Log::Error("PreferenceStore: " + path + " could not be read (" + error + "); it was kept as " + aside +
                       " and an empty store was started");
            if (store->Open(path, error, code)) {
                store->path_ = path;
                return store;
            }
        } else {
            error += "; moving it aside failed too";
        }
    }
    Log::Error("PreferenceStore: cannot open " + path + " (" + error + "); preferences are kept in memory for this run");
    store->Open(":memory:", error, code);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    std::string error;
    int code;
    if (!store->Open(":memory:", error, code)) Log::Error("PreferenceStore: cannot start an in-memory store (" + error + ")");
    return store;
}

PreferenceStore::~PreferenceStore() {
    if (HasUnsavedChanges()) Save();
    Close();
}

bool PreferenceStore::Open(const std::string& target, std::string& error, int& code) {
    Close();
    code = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&]() {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        Close();
        return false;
    };
    if (code != SQLITE_OK) return fail();
    sqlite3_busy_timeout(db_, 2000);
    // Everything is read before anything is written, so a file that turns out not to be our
    // store is moved aside exactly as it was found.
    sqlite3_stmt* select = nullptr;
    const char* probe = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'";
    if ((code = sqlite3_prepare_v2(db_, probe, -1, &select, nullptr)) != SQLITE_OK) return fail();
    code = sqlite3_step(select);
    bool hasTable = code == SQLITE_ROW && sqlite3_column_int(select, 0) > 0;
    sqlite3_finalize(select);
    if (code != SQLITE_ROW) return fail();
    values_.clear();
    if (hasTable) {
        if ((code = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr)) != SQLITE_OK)
            return fail();
        while ((code = sqlite3_step(select)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            std::string name(key ? key : "", sqlite3_column_bytes(select, 0));
            switch (sqlite3_column_int(select, 1)) {
                case kInt: values_[name] = static_cast<int>(sqlite3_column_int64(select, 2)); break;
                case kFloat: values_[name] = static_cast<float>(sqlite3_column_double(select, 2)); break;
                case kString: {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
                    values_[name] = std::string(text ? text : "", sqlite3_column_bytes(select, 2));
                    break;
                }
                default: Log::Warning("PreferenceStore: the entry \"" + name + "\" has an unknown type and is ignored");
            }
        }
        sqlite3_finalize(select);
        if (code != SQLITE_DONE) {
            values_.clear();
            return fail();
        }
    }
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";
    if ((code = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        values_.clear();
        return fail();
    }
    const char* upsert =
        "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    if ((code = sqlite3_prepare_v2(db_, upsert, -1, &upsert_, nullptr)) != SQLITE_OK) return fail();
    if ((code = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &erase_, nullptr)) != SQLITE_OK) return fail();
    // Taking the write lock up front: the whole save commits, or none of it does.
    if ((code = sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr)) != SQLITE_OK) return fail();
    if ((code = sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr)) != SQLITE_OK) return fail();
    code = SQLITE_OK;
    return true;
}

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

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second = std::move(value);
    dirty_.emplace(key);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

PreferenceStore::ValueType PreferenceStore::TypeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return ValueType::None;
    switch (it->second.index()) {
        case 0: return ValueType::Int;
        case 1: return ValueType::Float;
        default: return ValueType::String;
    }
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_.emplace(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    for (auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

bool PreferenceStore::Save() {
    if (!HasUnsavedChanges()) return true;
    if (!db_) return false;
    auto failed = [this](const char* step) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Error(std::string("PreferenceStore: saving failed at ") + step + " (" + message + "); the changes stay pending");
        return false;
    };
    auto run = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    if (!run(begin_)) return failed("begin");
    if (clearAll_ && sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("delete all");
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        sqlite3_stmt* stmt = it == values_.end() ? erase_ : upsert_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            const Value& value = it->second;
            if (const int* i = std::get_if<int>(&value)) {
                sqlite3_bind_int(stmt, 2, kInt);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                sqlite3_bind_int(stmt, 2, kFloat);
                sqlite3_bind_double(stmt, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_int(stmt, 2, kString);
                sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) return failed("write");
    }
    if (!run(commit_)) return failed("commit");
    clearAll_ = false;
    dirty_.clear();
    ++saveCount_;
    return true;
}

}  // namespace engine
