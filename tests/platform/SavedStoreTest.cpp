// The saved store's semantics, run against both the in-memory and the SQLite store. For the SQLite
// store every check runs twice: on the open store and again after closing and reopening it.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/store/MemoryStore.h"
#include "platform/store/SavedStore.h"
#include "platform/store/SqliteStore.h"
#include "tests/platform/TempDir.h"

namespace kd {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// Runs one set of checks on a key-value store against two backends, one in memory and one on disk
// in a temporary directory. A typed fixture opens the backend's store; a test writes to it and
// hands its expectations to a helper, which runs them at once and, for the persistent backend,
// again on a freshly opened store. Reopening replaces the store object, so the checks fetch it
// anew through the fixture instead of holding an earlier reference. A last test, outside the
// fixture, swaps the process-wide store and puts the earlier one back.
struct MemoryBackend {
    static constexpr bool persistent = false;
    std::unique_ptr<SavedStore> open() { return makeMemoryStore(); }
};

// Each open() uses the same directory, so a second call must find what the first store left there.
// This is what makes the reopen checks meaningful.
struct SqliteBackend {
    static constexpr bool persistent = true;
    TempDir dir;
    std::unique_ptr<SavedStore> open() {
        StoreOpenResult r = openSqliteStore(dir.path());
        EXPECT_TRUE(r) << r.error;
        // A notice counts as a failure here, on a reopen too. The streamed front() is evaluated
        // only when the expectation fails, so it is not called on an empty list.
        EXPECT_TRUE(r.notices.empty()) << r.notices.front();
        // The store is a member of a local, which a plain return would try to copy; a unique_ptr
        // needs the explicit move.
        return std::move(r.store);
    }
};

template <class Backend>
class SavedStoreTest : public ::testing::Test {
protected:
    // The reference dies with the next reopen() of a persistent store, so fetch it again after
    // checkLiveAndReopened().
    SavedStore& store() { return *store_; }
    /// Closes and reopens a persistent store; the in-memory store is left as it is.
    void reopen() {
        if constexpr (Backend::persistent) {
            // The old store must be gone before the directory is opened again. Assigning directly
            // would open the second store while the first still held its files.
            store_.reset();
            store_ = backend_.open();
            ASSERT_NE(store_, nullptr);
        }
    }
    /// Runs `checks` on the live store and, for a persistent one, again after a reopen.
    template <class F>
    void checkLiveAndReopened(F checks) {
        {
            SCOPED_TRACE("live store");
            checks();
        }
        // For the in-memory backend this branch is not compiled in, so its checks run once.
        if constexpr (Backend::persistent) {
            reopen();
            SCOPED_TRACE("after reopen");
            checks();
        }
    }

private:
    // Must stay declared before store_: its open() runs in that member's initialiser, and in
    // reverse order of destruction the store closes before the directory object goes.
    Backend backend_;
    std::unique_ptr<SavedStore> store_ = backend_.open();
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
class BackendNames {
public:
    // gtest passes the type's index, which is not needed; the result replaces it in the suite
    // name, as in SavedStoreTest/Sqlite.
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
    }
};
TYPED_TEST_SUITE(SavedStoreTest, Backends, BackendNames);

uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}
float fromBits(uint32_t b) {
    return std::bit_cast<float>(b);
}

using Value = std::variant<int32_t, float, std::string>;

// One row of a value table; `why` is printed as a trace when the row fails, so it may be empty but
// not null.
struct Entry {
    std::string key;
    Value value;
    const char* why;
};

// A variant holds one alternative at a time, so just one of the three get_if calls gives a pointer
// and one setter runs.
void write(SavedStore& s, const std::string& key, const Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) s.setInt(key, *i);
    if (auto* f = std::get_if<float>(&v)) s.setFloat(key, *f);
    if (auto* t = std::get_if<std::string>(&v)) s.setText(key, *t);
}

/// Checks that `key` holds exactly `v` and reads as the default for the other two kinds.
void expectHolds(const SavedStore& s, const std::string& key, const Value& v) {
    SCOPED_TRACE("key \"" + key + "\"");
    // A missing key ends the helper here, which keeps the kind and value checks from adding
    // failures with the same cause.
    ASSERT_TRUE(s.hasKey(key));
    // These defaults differ from the values the tests store, so getting one back shows that the
    // getter fell back and did not convert. An int 5 read as a float must give -4.25f, not 5.0f.
    const int32_t intDef = -424242;
    const float floatDef = -4.25f;
    const std::string textDef = "<default>";
    if (auto* i = std::get_if<int32_t>(&v)) {
        EXPECT_EQ(s.kindOf(key), SavedKind::Int);
        EXPECT_EQ(s.getInt(key, intDef), *i);
    } else {
        EXPECT_EQ(s.getInt(key, intDef), intDef);
    }
    if (auto* f = std::get_if<float>(&v)) {
        EXPECT_EQ(s.kindOf(key), SavedKind::Float);
        EXPECT_EQ(bits(s.getFloat(key, floatDef)), bits(*f));
    } else {
        EXPECT_EQ(bits(s.getFloat(key, floatDef)), bits(floatDef));
    }
    if (auto* t = std::get_if<std::string>(&v)) {
        EXPECT_EQ(s.kindOf(key), SavedKind::Text);
        EXPECT_EQ(s.getText(key, textDef), *t);
    } else {
        EXPECT_EQ(s.getText(key, textDef), textDef);
    }
}

// Absence must look the same through every reader: no key, no kind, and the caller's default from
// all three getters.
void expectAbsent(const SavedStore& s, const std::string& key) {
    SCOPED_TRACE("key \"" + key + "\"");
    EXPECT_FALSE(s.hasKey(key));
    EXPECT_EQ(s.kindOf(key), std::nullopt);
    EXPECT_EQ(s.getInt(key, 17500), 17500);
    EXPECT_EQ(bits(s.getFloat(key, 0.15f)), bits(0.15f));
    EXPECT_EQ(s.getText(key, "KESTRALA"), "KESTRALA");
}

TYPED_TEST(SavedStoreTest, MissingKeysReadAsTheCallersDefaultAndStayMissing) {
    SavedStore& s = this->store();
    expectAbsent(s, "money");
    // Defaults come back exactly, including odd ones.
    EXPECT_EQ(s.getInt("x", std::numeric_limits<int32_t>::min()),
              std::numeric_limits<int32_t>::min());
    // A quiet NaN with payload 0x1234 goes in as the default and must come out with the same bits,
    // although the key is missing.
    EXPECT_EQ(bits(s.getFloat("x", fromBits(0x7fc01234))), 0x7fc01234u);
    // The length of 3 is given explicitly, since a view built from the bare literal would end at
    // the NUL and hold just "a".
    EXPECT_EQ(s.getText("x", std::string_view("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(s.getText("x", std::string_view{}), "");
    // Reading never creates a key.
    this->checkLiveAndReopened([&] { expectAbsent(this->store(), "money"); });
}

TYPED_TEST(SavedStoreTest, EveryValueReadsBackExactly) {
    // Each row is a case that a careless encoding could change. The "34" in the last row stands in
    // its own literal because a hex escape takes as many hex digits as follow: "\x9e34" would be
    // one overlong escape.
    const std::vector<Entry> entries = {
        {"money", Value{int32_t{17600}}, "a plain int"},
        {"imin", Value{std::numeric_limits<int32_t>::min()}, "int32 limits"},
        {"imax", Value{std::numeric_limits<int32_t>::max()}, ""},
        {"zero", Value{int32_t{0}}, "0 is a value, not absence"},
        {"sus_on", Value{0.15f}, "not exact in decimal"},
        {"negzero", Value{-0.0f}, "sign of zero kept"},
        {"denorm", Value{std::numeric_limits<float>::denorm_min()}, "subnormal"},
        {"fmax", Value{std::numeric_limits<float>::max()}, ""},
        {"inf", Value{std::numeric_limits<float>::infinity()}, ""},
        {"ninf", Value{-std::numeric_limits<float>::infinity()}, ""},
        {"qnan", Value{fromBits(0x7fc01234)}, "NaN with a payload (SQLite REAL would drop it)"},
        {"nnan", Value{fromBits(0xffc00001)}, "negative NaN"},
        {"plaka", Value{std::string("KESTRALA")}, "a plain text"},
        {"camon", Value{std::string()}, "empty text is a value"},
        {"utf8", Value{std::string("\xc5\x9e\xc4\xb0\xc4\x9e \xe2\x82\xba")}, "UTF-8 kept"},
        {"nul", Value{std::string("a\0b\0", 4)}, "embedded NULs kept"},
        {"long", Value{std::string(100000, 'x')}, "a long text"},
        {"", Value{int32_t{7}}, "the empty key"},
        {std::string("k\0ey", 4), Value{int32_t{8}}, "a key with a NUL is its own key"},
        {"k", Value{int32_t{9}}, "not confused with the key above"},
        {"_PrizeGivenPlate_\xc5\x9e"
         "34",
         Value{std::string("\xc5\x9e"
                           "34")},
         "UTF-8 key"},
    };
    // All rows are written before the first check, so a key that overwrote another, such as "k"
    // and "k\0ey", would show up.
    for (const Entry& e : entries) write(this->store(), e.key, e.value);
    this->checkLiveAndReopened([&] {
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.why);
            expectHolds(this->store(), e.key, e.value);
        }
    });
}

TYPED_TEST(SavedStoreTest, EmptyViewsAreStoredAsEmptyNotAsNothing) {
    // A default-constructed string_view has a null data pointer.
    this->store().setText("camarka", std::string_view{});
    // The same null view used as a key must land under the empty key, which the check below reads
    // as "".
    this->store().setInt(std::string_view{}, 3);
    this->checkLiveAndReopened([&] {
        expectHolds(this->store(), "camarka", Value{std::string()});
        expectHolds(this->store(), "", Value{int32_t{3}});
    });
}

TYPED_TEST(SavedStoreTest, KeysAreCaseSensitive) {
    SavedStore& s = this->store();
    s.setInt("money", 1);
    s.setInt("Money", 2);
    s.setInt("MONEY", 3);
    s.setInt("LockCity", 1);
    // Three spellings of one word keep three values, and the spellings of LockCity that were not
    // written stay absent.
    this->checkLiveAndReopened([&] {
        SavedStore& r = this->store();
        EXPECT_EQ(r.getInt("money", 0), 1);
        EXPECT_EQ(r.getInt("Money", 0), 2);
        EXPECT_EQ(r.getInt("MONEY", 0), 3);
        EXPECT_TRUE(r.hasKey("LockCity"));
        expectAbsent(r, "lockcity");
        expectAbsent(r, "LOCKCITY");
    });
}

TYPED_TEST(SavedStoreTest, TheLastWriteSetsTheKind) {
    // Each step overwrites the key with another kind; only the last one reads back.
    const std::vector<Value> steps = {Value{int32_t{5}}, Value{std::string("five")},
                                      Value{5.5f},       Value{int32_t{6}},
                                      Value{1.0f},       Value{std::string()}};
    // The store is read back after each step, not just at the end: int 5 becomes the text "five",
    // then 5.5f, and so on. The value left by one step is the old one the next must replace, also
    // after a reopen.
    for (const Value& v : steps) {
        write(this->store(), "x", v);
        this->checkLiveAndReopened([&] { expectHolds(this->store(), "x", v); });
    }
}

TYPED_TEST(SavedStoreTest, RepeatedWritesKeepTheLatest) {
    // A dragged slider writes the same key every frame.
    for (int i = 0; i <= 200; ++i) this->store().setFloat("sound", static_cast<float>(i) / 200);
    // The last write is 200 / 200, which is exactly 1.0f, so a bit comparison is fair. The default
    // of 0.5f would reveal a lost key.
    this->checkLiveAndReopened(
        [&] { EXPECT_EQ(bits(this->store().getFloat("sound", 0.5f)), bits(1.0f)); });
}

TYPED_TEST(SavedStoreTest, BatchCommitsEveryWriteAndSeesItsOwnWrites) {
    SavedStore& s = this->store();
    s.setInt("money", 20000);
    // Counts the calls of the body, since a batch that ran it twice would subtract the price
    // twice.
    int runs = 0;
    const bool ok = s.batch([&] {
        ++runs;
        // The read sees the 20000 written before the batch, giving 18500. Had it fallen back to
        // the default, the result would be 16000.
        s.setInt("money", s.getInt("money", 17500) - 1500);
        EXPECT_EQ(s.getInt("money", 0), 18500);  // read-your-writes inside
        s.setInt("j_3", 1);
        s.setInt("jant", 3);
        s.setText("plaka", "34 KD 34");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(runs, 1);
    this->checkLiveAndReopened([&] {
        expectHolds(this->store(), "money", Value{int32_t{18500}});
        expectHolds(this->store(), "j_3", Value{int32_t{1}});
        expectHolds(this->store(), "jant", Value{int32_t{3}});
        expectHolds(this->store(), "plaka", Value{std::string("34 KD 34")});
    });
    EXPECT_TRUE(this->store().batch([] {}));  // an empty batch commits
}

TYPED_TEST(SavedStoreTest, AnExceptionInABatchRollsEverythingBackAndIsRethrown) {
    SavedStore& s = this->store();
    s.setInt("money", 20000);
    s.setText("mixed", "text");
    // Four writes succeed before the throw, so there is something to undo. The caller must receive
    // the exception itself, not a false return.
    EXPECT_THROW(s.batch([&] {
        s.setInt("money", 18500);
        s.setInt("money", 17000);   // the same key twice: the first old value must come back
        s.setInt("j_3", 1);         // a key that did not exist must disappear again
        s.setFloat("mixed", 2.0f);  // a kind change must be undone too
        throw std::runtime_error("shop failed");
    }),
                 std::runtime_error);
    // Money is back at 20000, not at the 18500 in between, and "mixed" is text again. The reopen
    // shows that none of the undone writes reached the disk.
    this->checkLiveAndReopened([&] {
        expectHolds(this->store(), "money", Value{int32_t{20000}});
        expectHolds(this->store(), "mixed", Value{std::string("text")});
        expectAbsent(this->store(), "j_3");
    });
    // The store is usable afterwards: plain writes and a new batch work.
    this->store().setInt("after", 1);
    EXPECT_TRUE(this->store().batch([&] { this->store().setInt("j_3", 1); }));
    this->checkLiveAndReopened([&] {
        expectHolds(this->store(), "after", Value{int32_t{1}});
        expectHolds(this->store(), "j_3", Value{int32_t{1}});
    });
}

TYPED_TEST(SavedStoreTest, NestedBatchesJoinTheOuterOne) {
    SavedStore& s = this->store();
    bool inner = false;
    EXPECT_TRUE(s.batch([&] {
        s.setInt("a", 1);
        // The inner batch reports success while the outer one is still open; all three writes are
        // then checked together.
        inner = s.batch([&] { s.setInt("b", 2); });
        s.setInt("c", 3);
    }));
    EXPECT_TRUE(inner);
    this->checkLiveAndReopened([&] {
        // The first element spells out std::pair so that the list's type can be deduced; the other
        // braces convert to it.
        for (auto [key, v] : {std::pair{"a", 1}, {"b", 2}, {"c", 3}}) {
            expectHolds(this->store(), key, Value{int32_t{v}});
        }
    });
}

TYPED_TEST(SavedStoreTest, AnExceptionInANestedBatchRollsBackTheOuterOneEvenIfCaught) {
    SavedStore& s = this->store();
    s.setInt("a", 100);
    bool innerRethrew = false;
    // The body itself returns normally, having caught the inner exception, so the false return is
    // the one sign that nothing was kept.
    const bool ok = s.batch([&] {
        s.setInt("a", 1);
        try {
            s.batch([&] {
                s.setInt("b", 2);
                throw std::logic_error("inner");
            });
        } catch (const std::logic_error&) {
            innerRethrew = true;
        }
        // Writing in a doomed batch is allowed but must not last, as the check for "c" below
        // shows.
        s.setInt("c", 3);
        EXPECT_FALSE(s.batch([&] { s.setInt("d", 4); })) << "a doomed batch says so";
    });
    EXPECT_TRUE(innerRethrew);
    EXPECT_FALSE(ok);
    this->checkLiveAndReopened([&] {
        // The value from before the outer batch comes back, so the write of 1 made ahead of the
        // nested failure is undone as well.
        expectHolds(this->store(), "a", Value{int32_t{100}});
        for (const char* key : {"b", "c", "d"}) expectAbsent(this->store(), key);
    });
    // An exception leaving the nested batch uncaught leaves the outer one too.
    SavedStore& r = this->store();  // the reopen above replaced the store
    // Here nobody catches in between: the exception passes through both batches and "e", written
    // by the outer one, must vanish.
    EXPECT_THROW(r.batch([&] {
        r.setInt("e", 5);
        r.batch([&] { throw std::logic_error("inner"); });
    }),
                 std::logic_error);
    this->checkLiveAndReopened([&] { expectAbsent(this->store(), "e"); });
    // And the next batch starts clean.
    EXPECT_TRUE(this->store().batch([&] { this->store().setInt("f", 6); }));
    this->checkLiveAndReopened([&] { expectHolds(this->store(), "f", Value{int32_t{6}}); });
}

// ---- the process-wide store -----------------------------------------------------------------

TEST(SavedStoreInstallTest, InstallSwapsTheProcessStoreAndNeverLeavesItNull) {
    auto mine = makeMemoryStore();
    // Taken before the move, to recognise the same object later; installing transfers ownership
    // and leaves `mine` null.
    SavedStore* mineRaw = mine.get();
    std::unique_ptr<SavedStore> previous = installSavedStore(std::move(mine));
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(&savedStore(), mineRaw);
    savedStore().setInt("money", 5);
    EXPECT_EQ(mineRaw->getInt("money", 0), 5);

    // Installing nothing installs an empty store rather than a null one.
    std::unique_ptr<SavedStore> back = installSavedStore(nullptr);
    // Each install hands the replaced store to the caller, so `back` now owns the first one and
    // the raw pointer stays valid.
    EXPECT_EQ(back.get(), mineRaw);
    EXPECT_FALSE(savedStore().hasKey("money"));

    // Puts back the store that was there at the start, so that later tests in the process do not
    // see this one's.
    installSavedStore(std::move(previous));
}

}  // namespace
}  // namespace kd
