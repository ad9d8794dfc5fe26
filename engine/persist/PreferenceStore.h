#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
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
// parameters. Every row carries a checksum of its key, type and value.
//
// Opening never loses saved data in silence:
// - a missing file starts empty; a zero-byte file starts empty with a warning;
// - a file that is not a readable store (not SQLite, failing the quick check, another layout) is
//   moved aside under a dated name (logged as an error) and a fresh store starts in its place;
// - a row that is damaged (checksum), of an unknown or mismatched type, or keyed by a non-text
//   key is logged by key, reads as missing and is replaced by the next save; a copy of a file
//   with damaged rows is kept aside once;
// - a file that can be read but not written (read-only folder, locked, full disk) gives its
//   values, the log says once that changes will not persist, and Save reports failure.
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
    // The text under the key without a copy; null when absent or of another type. It stays valid
    // until the store is next changed.
    const std::string* FindString(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    ValueType TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changes in one transaction. False (and logged) when the database refused them;
    // they stay pending and the next save tries again. Always false for a store that cannot be
    // written (said once in the log when it was opened).
    [[nodiscard]] bool Save();
    // False when nothing can reach the disk in this run.
    bool Writable() const { return writable_; }

    // Transactions committed so far (a save with nothing to write commits none).
    int SaveCount() const { return saveCount_; }
    bool HasUnsavedChanges() const { return clearAll_ || purgeForeignKeys_ || !dirty_.empty(); }
    // In key order.
    std::vector<std::string> Keys() const;
    // The database file; empty for an in-memory store.
    const std::string& Path() const { return path_; }

private:
    using Value = std::variant<int, float, std::string>;
    // Looks a text key up by any string-like key without building a std::string for it.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    struct Failure {
        int code = 0;  // SQLite result code
        std::string text;
    };

    PreferenceStore() = default;
    // Opens a connection (a file name or a "file:" URI).
    bool Connect(const std::string& target, int flags, Failure& failure);
    // Checks the file and reads every row into memory; writes nothing.
    bool ReadAll(Failure& failure);
    // Creates the table when missing and prepares the statements Save runs.
    bool PrepareWrites(Failure& failure);
    // Makes the store unwritable for this run, reading the file first unless that is done.
    void ReadOnly(const std::string& reason, bool valuesRead);
    void ReportDamage();
    void Close();
    void Set(std::string_view key, Value value);
    // Marks a key set or deleted; reuses the nodes of keys saved before, so marking the same few
    // keys save after save allocates nothing.
    void MarkDirty(std::string_view key);
    // Forgets the marks, keeping their nodes for the next ones.
    void ClearDirty();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::string path_;
    // Hashed: every set, get and save looks keys up, and the game's keys share long prefixes.
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
    std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last save
    bool clearAll_ = false;
    bool purgeForeignKeys_ = false;  // rows keyed by something other than text go at the next save
    bool writable_ = true;
    bool legacyRows_ = false;        // rows of the layout without checksums
    std::vector<std::string> damaged_;  // keys whose checksum failed at open
    int saveCount_ = 0;
    std::vector<std::set<std::string, std::less<>>::node_type> spareDirty_;  // MarkDirty's nodes to reuse
};

}  // namespace engine
