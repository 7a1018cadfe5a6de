// Cost of the saved store against bare SQLite on the same disk, and of synchronous=FULL against
// NORMAL. Files go to $KESTRALA_BENCH_DIR (default: the system temp folder); point it at the disk
// the game's data folder lives on.
//
// Figures to compare:
//   StoreSetInt            vs BareWrite/sync:1      the store's overhead over its own statement
//   BareWrite/sync:2       vs BareWrite/sync:1      what FULL costs a write over NORMAL
//   *Tail*                 p50/p99/max of single writes spaced like frames (1 ms apart): the
//                          frame thread cares about the worst write, checkpoints included.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

class BenchDir {
public:
    BenchDir() {
        static int counter = 0;
        const char* base = std::getenv("KESTRALA_BENCH_DIR");
        path_ = (base && *base ? fs::path(base) : fs::temp_directory_path()) /
                ("kestrala-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

enum Sync : int64_t { kNormal = 1, kFull = 2 };

/// A bare SQLite file set up as the store sets up its own: WAL, the same checkpoint interval,
/// the same table and one prepared INSERT OR REPLACE in autocommit.
class BareDb {
public:
    BareDb(const fs::path& file, int64_t sync) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_,
                     sync == kFull ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL",
                     nullptr, nullptr, nullptr);
        const std::string ckpt =
            "PRAGMA wal_autocheckpoint = " + std::to_string(kd::kSaveWalCheckpointPages);
        sqlite3_exec(db_, ckpt.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db_,
                     "CREATE TABLE saved (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                     "value NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db_,
                           "INSERT OR REPLACE INTO saved (key, kind, value) VALUES (?1, ?2, ?3)",
                           -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
    }
    ~BareDb() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    bool write(int32_t value) {
        sqlite3_bind_text(insert_, 1, "money", 5, SQLITE_STATIC);
        sqlite3_bind_int(insert_, 2, 1);
        sqlite3_bind_int(insert_, 3, value);
        const bool ok = sqlite3_step(insert_) == SQLITE_DONE;
        sqlite3_reset(insert_);
        return ok;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

kd::StoreOpenResult openStore(benchmark::State& state, const fs::path& dir) {
    kd::StoreOpenResult r = kd::openSqliteStore(dir);
    if (!r) state.SkipWithError(r.error.c_str());
    return r;
}

void BM_BareWrite(benchmark::State& state) {
    BenchDir dir;
    BareDb db(dir.path() / "bare.db", state.range(0));
    int32_t i = 0;
    for (auto _ : state) {
        if (!db.write(++i)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BareWrite)->ArgName("sync")->Arg(kNormal)->Arg(kFull)->UseRealTime();

void BM_StoreSetInt(benchmark::State& state) {
    BenchDir dir;
    kd::StoreOpenResult r = openStore(state, dir.path());
    if (!r) return;
    int32_t i = 0;
    for (auto _ : state) r.store->setInt("money", ++i);
}
BENCHMARK(BM_StoreSetInt)->UseRealTime();

/// A purchase: money and the item in one transaction.
void BM_StorePurchaseBatch(benchmark::State& state) {
    BenchDir dir;
    kd::StoreOpenResult r = openStore(state, dir.path());
    if (!r) return;
    kd::SavedStore& s = *r.store;
    int32_t i = 0;
    for (auto _ : state) {
        s.batch([&] {
            s.setInt("money", s.getInt("money", 17500) - 1);
            s.setInt("j_" + std::to_string(++i % 40), 1);
        });
    }
}
BENCHMARK(BM_StorePurchaseBatch)->UseRealTime();

/// A read from a store holding about as many keys as a long-played save.
void BM_StoreGetInt(benchmark::State& state) {
    BenchDir dir;
    kd::StoreOpenResult r = openStore(state, dir.path());
    if (!r) return;
    r.store->batch([&] {
        for (int k = 0; k < 1000; ++k) r.store->setInt("p_" + std::to_string(k), k % 4);
        r.store->setInt("money", 12345);
    });
    for (auto _ : state) benchmark::DoNotOptimize(r.store->getInt("money", 17500));
}
BENCHMARK(BM_StoreGetInt);

/// Times single writes 1 ms apart and reports their p50, p99 and max in microseconds.
void measureTail(benchmark::State& state, const std::function<void(int32_t)>& write) {
    std::vector<double> us;
    int32_t i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        write(++i);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(took.count());
        us.push_back(took.count() * 1e6);
        ::usleep(1000);
    }
    std::sort(us.begin(), us.end());
    if (us.empty()) return;
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
}

void BM_BareWriteTail(benchmark::State& state) {
    BenchDir dir;
    BareDb db(dir.path() / "bare.db", state.range(0));
    measureTail(state, [&](int32_t v) { db.write(v); });
}
BENCHMARK(BM_BareWriteTail)
    ->ArgName("sync")
    ->Arg(kNormal)
    ->Arg(kFull)
    ->Iterations(3000)
    ->UseManualTime();

void BM_StoreSetIntTail(benchmark::State& state) {
    BenchDir dir;
    kd::StoreOpenResult r = openStore(state, dir.path());
    if (!r) return;
    measureTail(state, [&](int32_t v) { r.store->setFloat("sound", static_cast<float>(v)); });
}
BENCHMARK(BM_StoreSetIntTail)->Iterations(3000)->UseManualTime();

}  // namespace
