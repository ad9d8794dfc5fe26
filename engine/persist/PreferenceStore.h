#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The key-value preference store: int, float and text values under text keys.
//
// Values live in memory; Save writes what changed since the last save in one SQLite
// transaction, so a process killed while saving leaves the previous save intact. The database
// runs in WAL mode with synchronous=NORMAL, and keys and values are always bound as statement
// parameters. A missing file starts empty; a file that is not a readable store is moved aside
// under a dated name (logged as an error) and a fresh store starts in its place.
class PreferenceStore {
public:
    enum class ValueType { None, Int, Float, String };

    // Opens or creates the store file (and its folder).
    static std::unique_ptr<PreferenceStore> OpenFile(const std::string& path);
    // A store that keeps nothing beyond the process; saves still run through SQLite.
    static std::unique_ptr<PreferenceStore> InMemory();

    // Saves what is still unsaved, as the platform does when the application quits.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key that is absent or holds another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    ValueType TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changes in one transaction. False (and logged) when the database refused them;
    // they stay pending and the next save tries again.
    bool Save();

    // Transactions committed so far (a save with nothing to write commits none).
    int SaveCount() const { return saveCount_; }
    bool HasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }
    std::vector<std::string> Keys() const;
    // The database file; empty for an in-memory store.
    const std::string& Path() const { return path_; }

private:
    using Value = std::variant<int, float, std::string>;

    PreferenceStore() = default;
    bool Open(const std::string& target, std::string& error, int& code);
    void Close();
    void Set(std::string_view key, Value value);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last save
    bool clearAll_ = false;
    int saveCount_ = 0;
};

}  // namespace engine
