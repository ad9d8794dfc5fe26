// The save layer against raw SQLite: BaseProfile's store-and-resolve of an int and of a record of
// 20 fields, beside an upsert and a point read of the same text on a database with the same
// settings (WAL, synchronous=NORMAL), in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/persist/PlayerPrefs.h"
#include "framework/BaseProfile.h"
#include "framework/ZelvanSerializier.h"

namespace {

struct Record20 {
    int32_t a0 = 1, a1 = 2, a2 = 3, a3 = 4, a4 = 5, a5 = 6;
    float f0 = 0.5f, f1 = 1.25f, f2 = 2.75f, f3 = 100.0f, f4 = 0.1f;
    bool b0 = true, b1 = false, b2 = true;
    std::string s0 = "WeaponSlot0", s1 = "Glock", s2 = "Health", s3 = "QwestStatus";
    int64_t l0 = 5000000000LL;
    double d0 = 3.141592653589793;

    static void Describe(engine::RecordBuilder<Record20>& r) {
        r.Name("Bench.Record20")
            .Field("a0", &Record20::a0).Field("a1", &Record20::a1).Field("a2", &Record20::a2)
            .Field("a3", &Record20::a3).Field("a4", &Record20::a4).Field("a5", &Record20::a5)
            .Field("f0", &Record20::f0).Field("f1", &Record20::f1).Field("f2", &Record20::f2)
            .Field("f3", &Record20::f3).Field("f4", &Record20::f4)
            .Field("b0", &Record20::b0).Field("b1", &Record20::b1).Field("b2", &Record20::b2)
            .Field("s0", &Record20::s0).Field("s1", &Record20::s1).Field("s2", &Record20::s2).Field("s3", &Record20::s3)
            .Field("l0", &Record20::l0).Field("d0", &Record20::d0);
    }
};

std::string BenchFile(const char* name) {
    auto path = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()) + ".sqlite");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    return path.string();
}

void RemoveFile(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// The baseline: one upsert and one point read per iteration, statements prepared once.
class RawSqlite {
public:
    RawSqlite() : path_(BenchFile("persist-bench-raw")) {
        sqlite3_open(path_.c_str(), &db_);
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs (key, type, value) VALUES (?1, 3, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &upsert_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &select_, nullptr);
    }
    ~RawSqlite() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(select_);
        sqlite3_close(db_);
        RemoveFile(path_);
    }
    void Upsert(const std::string& key, const std::string& text) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
    }
    std::string Read(const std::string& key) {
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::string out;
        if (sqlite3_step(select_) == SQLITE_ROW)
            out.assign(reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)), sqlite3_column_bytes(select_, 0));
        sqlite3_reset(select_);
        return out;
    }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

class ProfileOnFile {
public:
    ProfileOnFile() : path_(BenchFile("persist-bench-profile")) { engine::PlayerPrefs::Use(engine::PreferenceStore::OpenFile(path_)); }
    ~ProfileOnFile() {
        engine::PlayerPrefs::Close();
        RemoveFile(path_);
    }

private:
    std::string path_;
};

void BM_Profile_Int(benchmark::State& state) {
    ProfileOnFile profile;
    int32_t i = 0;
    for (auto _ : state) {
        BaseProfile::StoreValue<int32_t>(++i, "Money");
        benchmark::DoNotOptimize(BaseProfile::ResolveValue<int32_t>("Money", 0));
    }
}
BENCHMARK(BM_Profile_Int);

// The baseline writes ready texts, the same ones the profile stores (a changing value: SQLite
// skips rewriting a row whose bytes are unchanged), so its cost is SQLite alone.
template <class MakeText>
std::vector<std::string> Texts(MakeText make) {
    std::vector<std::string> texts;
    for (int i = 0; i < 1024; ++i) texts.push_back(make(i));
    return texts;
}

void BM_RawSqlite_IntText(benchmark::State& state) {
    RawSqlite raw;
    const std::string key = "v1_3_Money";
    auto texts = Texts([](int i) { return ZelvanSerializier::JSONSerialize(int32_t{i}); });
    size_t i = 0;
    for (auto _ : state) {
        raw.Upsert(key, texts[++i % texts.size()]);
        benchmark::DoNotOptimize(raw.Read(key));
    }
}
BENCHMARK(BM_RawSqlite_IntText);

void BM_Profile_Record20(benchmark::State& state) {
    ProfileOnFile profile;
    Record20 record;
    for (auto _ : state) {
        ++record.a0;
        BaseProfile::StoreValue(record, "Record");
        benchmark::DoNotOptimize(BaseProfile::ResolveValue<Record20>("Record", {}));
    }
}
BENCHMARK(BM_Profile_Record20);

void BM_RawSqlite_Record20Text(benchmark::State& state) {
    RawSqlite raw;
    const std::string key = "v1_3_Record";
    auto texts = Texts([](int i) {
        Record20 record;
        record.a0 = i;
        return ZelvanSerializier::JSONSerialize(record);
    });
    size_t i = 0;
    for (auto _ : state) {
        raw.Upsert(key, texts[++i % texts.size()]);
        benchmark::DoNotOptimize(raw.Read(key));
    }
    state.counters["text_bytes"] = static_cast<double>(texts[0].size());
}
BENCHMARK(BM_RawSqlite_Record20Text);

// Where the record's extra time goes: the JSON text alone, written and read back.
void BM_Json_Record20(benchmark::State& state) {
    Record20 record;
    for (auto _ : state) {
        std::string text = ZelvanSerializier::JSONSerialize(record);
        benchmark::DoNotOptimize(ZelvanSerializier::JSONDeserialize<Record20>(text));
    }
}
BENCHMARK(BM_Json_Record20);

}  // namespace
