// The save layer against raw SQLite, paired: BaseProfile's store-and-resolve of an int and of a
// record of 20 fields on a store holding 500 other keys, beside raw SQLite running exactly the
// statements that store's Save runs, on a table of the same 500 keys with the same settings (WAL,
// synchronous=NORMAL). Both sides end with the same row count ("rows").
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

constexpr int kOtherKeys = 500;

std::string OtherKey(int i) { return "v1_3_Other" + std::to_string(i); }
std::string OtherText(int i) { return ZelvanSerializier::JSONSerialize(int32_t{i}); }

// The baseline: exactly the statements a one-key Save runs (BEGIN IMMEDIATE, one upsert of key,
// type, value and checksum, COMMIT), prepared once, on a table holding the same 500 other keys
// with the same settings. The checksums are worked out before timing: they are the store's work.
class RawSqlite {
public:
    RawSqlite() : path_(BenchFile("persist-bench-raw")) {
        sqlite3_open(path_.c_str(), &db_);
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, sum INTEGER) WITHOUT ROWID;",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs (key, type, value, sum) VALUES (?1, ?2, ?3, ?4) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value, sum = excluded.sum",
                           -1, &upsert_, nullptr);
        sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr);
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
        Run(begin_);
        for (int i = 0; i < kOtherKeys; ++i) Upsert(OtherKey(i), OtherText(i), i);
        Run(commit_);
    }
    ~RawSqlite() {
        for (sqlite3_stmt* st : {upsert_, begin_, commit_}) sqlite3_finalize(st);
        sqlite3_close(db_);
        RemoveFile(path_);
    }
    void Save(const std::string& key, const std::string& text, int64_t sum) {
        Run(begin_);
        Upsert(key, text, sum);
        Run(commit_);
    }
    int Rows() {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT count(*) FROM prefs", -1, &st, nullptr);
        sqlite3_step(st);
        int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }

private:
    static void Run(sqlite3_stmt* st) {
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    void Upsert(const std::string& key, const std::string& text, int64_t sum) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, 3);
        sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        sqlite3_bind_int64(upsert_, 4, sum);
        Run(upsert_);
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

// The game's side: BaseProfile on a file store holding the same 500 other keys.
class ProfileOnFile {
public:
    ProfileOnFile() : path_(BenchFile("persist-bench-profile")) {
        engine::PlayerPrefs::Use(engine::PreferenceStore::OpenFile(path_));
        for (int i = 0; i < kOtherKeys; ++i) engine::PlayerPrefs::SetString(OtherKey(i), OtherText(i));
        (void)engine::PlayerPrefs::Save();
    }
    ~ProfileOnFile() {
        engine::PlayerPrefs::Close();
        RemoveFile(path_);
    }
    static int Rows() { return static_cast<int>(engine::PlayerPrefs::Store().Keys().size()); }

private:
    std::string path_;
};

// Both sides write a changing value (SQLite skips rewriting a row whose bytes are unchanged).
template <class MakeText>
std::vector<std::string> Texts(MakeText make) {
    std::vector<std::string> texts;
    for (int i = 0; i < 1024; ++i) texts.push_back(make(i));
    return texts;
}

// A stand-in checksum of the same cost class: the raw side binds a precomputed number.
std::vector<int64_t> Sums(size_t n) {
    std::vector<int64_t> sums;
    for (size_t i = 0; i < n; ++i) sums.push_back(static_cast<int64_t>(i * 2654435761u));
    return sums;
}

void BM_Profile_Int(benchmark::State& state) {
    ProfileOnFile profile;
    int32_t i = 0;
    for (auto _ : state) {
        BaseProfile::StoreValue<int32_t>(++i, "Money");
        benchmark::DoNotOptimize(BaseProfile::ResolveValue<int32_t>("Money", 0));
    }
    state.counters["rows"] = ProfileOnFile::Rows();
}
BENCHMARK(BM_Profile_Int);

void BM_RawSqlite_Int(benchmark::State& state) {
    RawSqlite raw;
    const std::string key = "v1_3_Money";
    auto texts = Texts([](int i) { return ZelvanSerializier::JSONSerialize(int32_t{i}); });
    auto sums = Sums(texts.size());
    size_t i = 0;
    for (auto _ : state) {
        ++i;
        raw.Save(key, texts[i % texts.size()], sums[i % texts.size()]);
    }
    state.counters["rows"] = raw.Rows();
}
BENCHMARK(BM_RawSqlite_Int);

void BM_Profile_Record20(benchmark::State& state) {
    ProfileOnFile profile;
    Record20 record;
    for (auto _ : state) {
        ++record.a0;
        BaseProfile::StoreValue(record, "Record");
        benchmark::DoNotOptimize(BaseProfile::ResolveValue<Record20>("Record", {}));
    }
    state.counters["rows"] = ProfileOnFile::Rows();
}
BENCHMARK(BM_Profile_Record20);

void BM_RawSqlite_Record20(benchmark::State& state) {
    RawSqlite raw;
    const std::string key = "v1_3_Record";
    auto texts = Texts([](int i) {
        Record20 record;
        record.a0 = i;
        return ZelvanSerializier::JSONSerialize(record);
    });
    auto sums = Sums(texts.size());
    size_t i = 0;
    for (auto _ : state) {
        ++i;
        raw.Save(key, texts[i % texts.size()], sums[i % texts.size()]);
    }
    state.counters["rows"] = raw.Rows();
    state.counters["text_bytes"] = static_cast<double>(texts[0].size());
}
BENCHMARK(BM_RawSqlite_Record20);

// Where the record's extra time goes: the JSON text alone, written and read back.
void BM_Json_Record20(benchmark::State& state) {
    Record20 record;
    for (auto _ : state) {
        std::string text = ZelvanSerializier::JSONSerialize(record);
        benchmark::DoNotOptimize(ZelvanSerializier::JSONDeserialize<Record20>(text));
    }
}
BENCHMARK(BM_Json_Record20);

// A map of N keys read back, as a camera override file holds them: the cost per key must stay
// flat as N grows (the fitted complexity reads O(N)).
void BM_Json_MapKeys(benchmark::State& state) {
    std::string text = "{";
    for (int64_t i = 0; i < state.range(0); ++i)
        text += (i ? "," : "") + std::string("\"Key") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    for (auto _ : state) benchmark::DoNotOptimize(ZelvanSerializier::JSONDeserialize(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Json_MapKeys)->RangeMultiplier(8)->Range(1000, 64000)->Complexity()->Unit(benchmark::kMillisecond);

// Where the int save's extra time goes: the save layer's own work around the SQLite statements,
// the value written into the store in memory and read back, with no transaction.
void BM_ProfileWork_Int(benchmark::State& state) {
    ProfileOnFile profile;
    const std::string key = BaseProfile::Key("Money");
    int32_t i = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::SetString(key, ZelvanSerializier::JSONSerialize(++i));
        benchmark::DoNotOptimize(BaseProfile::ResolveValue<int32_t>("Money", 0));
    }
}
BENCHMARK(BM_ProfileWork_Int);

}  // namespace
