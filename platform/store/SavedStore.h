#pragma once
// The saved game store: a flat, persistent map from case-sensitive text keys to one value of one
// of three kinds. Every write is durable before the call returns.
//
// Reads never fail: a missing key, or a key written as another kind, reads as the caller's default.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

enum class SavedKind : int { Int = 1, Float = 2, Text = 3 };

class SavedStore {
public:
    virtual ~SavedStore() = default;

    virtual int32_t getInt(std::string_view key, int32_t def) const = 0;
    virtual float getFloat(std::string_view key, float def) const = 0;
    virtual std::string getText(std::string_view key, std::string_view def) const = 0;
    virtual bool hasKey(std::string_view key) const = 0;

    virtual void setInt(std::string_view key, int32_t value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setText(std::string_view key, std::string_view value) = 0;

    /// Runs `writes` so that every set* call made inside it lands together or not at all.
    /// Nested batches join the outer one. Returns false when the batch could not be committed
    /// (nothing of it is then stored, in memory or on disk).
    ///
    /// `writes` runs exactly once and its reads see its own writes. An exception thrown inside
    /// rolls the batch back and is rethrown; thrown inside a nested batch it dooms the outer one
    /// too, even when caught in between (the outer call then returns false).
    ///
    /// Outside a batch, a write the disk refuses is logged with its key and not kept: reads go
    /// on returning the old value, so what the game shows is what is saved.
    virtual bool batch(const std::function<void()>& writes) = 0;

    /// The kind a key was written as, or nothing when absent.
    virtual std::optional<SavedKind> kindOf(std::string_view key) const = 0;

    /// Whether the last write (or batch) was kept: false after one the disk refused, true again
    /// after the next one that lands. True before the first write.
    virtual bool lastWriteSaved() const { return true; }
};

/// Called on the frame thread when saving stops (a refused write after writes that landed) and
/// when it works again (`saving` true). One listener for the process; an empty one removes it.
void setSavingListener(std::function<void(bool saving)> listener);
/// Tells the listener (stores call it on each change).
void reportSaving(bool saving);

/// A store kept in memory only, for tests and for runs that must not touch the player's save.
std::unique_ptr<SavedStore> makeMemoryStore();

/// The game's store for the running process (the engine sets it at start-up; tests may swap it).
/// Never null: before anything is installed it is an in-memory store.
SavedStore& savedStore();
/// Installs `store` as the process's store and returns the previous one.
std::unique_ptr<SavedStore> installSavedStore(std::unique_ptr<SavedStore> store);

}  // namespace kd
