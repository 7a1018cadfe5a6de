#pragma once
// The saved store kept in memory. It is also the cache and the batch logic of the on-disk store:
// a backing store derives from it and persists each write through the hooks below, so both stores
// share one set of semantics (kinds, defaults, batch nesting and rollback).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/SavedStore.h"

namespace kd {

/// One stored value. Ints and floats share `number`: a float is kept as its bit pattern, so every
/// float (signed zeros, subnormals, NaN payloads) reads back exactly as it was written.
struct SavedValue {
    SavedKind kind = SavedKind::Int;
    int32_t number = 0;  ///< the int, or the float's bits
    std::string text;    ///< the text, for SavedKind::Text
};

class MemoryStore : public SavedStore {
public:
    MemoryStore() = default;
    MemoryStore(const MemoryStore&) = delete;
    MemoryStore& operator=(const MemoryStore&) = delete;

    int32_t getInt(std::string_view key, int32_t def) const override;
    float getFloat(std::string_view key, float def) const override;
    std::string getText(std::string_view key, std::string_view def) const override;
    bool hasKey(std::string_view key) const override;

    void setInt(std::string_view key, int32_t value) override;
    void setFloat(std::string_view key, float value) override;
    void setText(std::string_view key, std::string_view value) override;

    /// `writes` always runs exactly once, and reads inside it see its own writes. An exception
    /// thrown by it rolls the whole batch back and is rethrown. A nested batch joins the outer
    /// one: an exception or failure inside it dooms the outer batch too (the outer call then
    /// returns false even if the exception was caught in between). A nested call returns false
    /// when the batch is already doomed, true otherwise (the outer call has the final word).
    bool batch(const std::function<void()>& writes) override;

    std::optional<SavedKind> kindOf(std::string_view key) const override;
    bool lastWriteSaved() const override { return lastWriteSaved_; }

protected:
    // Hooks for a backing store; the in-memory store itself never fails.
    /// Persists one write. On false the write is dropped (outside a batch the old value stays;
    /// inside one the batch is doomed).
    virtual bool persist(std::string_view /*key*/, const SavedValue& /*value*/) { return true; }
    virtual bool beginBatch() { return true; }
    virtual bool commitBatch() { return true; }
    /// Called after a failed begin or commit, a doomed batch or an exception. Must not throw.
    virtual void rollbackBatch() noexcept {}

    /// Fills the cache from the backing store at open time (nothing is persisted).
    void load(std::string key, SavedValue value);
    /// Why the write persist() is refusing failed, for the one log line saving stopped with.
    void setWriteError(std::string why) { writeError_ = std::move(why); }
    bool inBatch() const { return depth_ > 0; }

private:
    void put(std::string_view key, SavedValue value);
    const SavedValue* find(std::string_view key) const;
    void restore() noexcept;
    /// A write (or batch) the backing store refused or kept: logs and reports only the changes
    /// (saving stopped, saving works again), so a full disk gives one line, not one per write.
    void refused(std::string_view what);
    void kept();

    std::map<std::string, SavedValue, std::less<>> values_;
    int depth_ = 0;
    bool doomed_ = false;
    bool lastWriteSaved_ = true;
    bool saving_ = true;  // false from a refused write until one lands again
    std::string writeError_;
    /// The value each key had before a write of the open batch (nothing = absent), oldest first.
    std::vector<std::pair<std::string, std::optional<SavedValue>>> undo_;
};

}  // namespace kd
