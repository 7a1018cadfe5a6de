/*
 * Keeps typed values in a sorted map and sends writes through the persist and batch hooks, which a
 * derived store can override. Setters all go through put, which persists first when no batch is
 * open; inside a batch it also records the previous value, so that a failed batch can be undone.
 * The depth counter tells the two modes apart, and the doomed flag carries a failure from a write
 * or nested call to the outermost batch, which alone commits or rolls back.
 */
#include "platform/store/MemoryStore.h"

#include <bit>

#include "platform/core/Log.h"
#include "platform/services/OutsideText.h"

namespace kd {

const SavedValue* MemoryStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int32_t MemoryStore::getInt(std::string_view key, int32_t def) const {
    const SavedValue* v = find(key);
    return v && v->kind == SavedKind::Int ? v->number : def;
}

float MemoryStore::getFloat(std::string_view key, float def) const {
    const SavedValue* v = find(key);
    // Kinds are never converted: after setInt stores 1 under a key, getFloat on it with default 5
    // returns 5, not 1 or the int's bits.
    return v && v->kind == SavedKind::Float ? std::bit_cast<float>(v->number) : def;
}

std::string MemoryStore::getText(std::string_view key, std::string_view def) const {
    const SavedValue* v = find(key);
    return v && v->kind == SavedKind::Text ? v->text : std::string(def);
}

bool MemoryStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

std::optional<SavedKind> MemoryStore::kindOf(std::string_view key) const {
    const SavedValue* v = find(key);
    if (!v) return std::nullopt;
    return v->kind;
}

void MemoryStore::setInt(std::string_view key, int32_t value) {
    put(key, SavedValue{SavedKind::Int, value, {}});
}

void MemoryStore::setFloat(std::string_view key, float value) {
    put(key, SavedValue{SavedKind::Float, std::bit_cast<int32_t>(value), {}});
}

void MemoryStore::setText(std::string_view key, std::string_view value) {
    put(key, SavedValue{SavedKind::Text, 0, std::string(value)});
}

void MemoryStore::put(std::string_view key, SavedValue value) {
    auto it = values_.find(key);
    if (depth_ == 0) {
        // Outside a batch the cache follows the disk: a write that did not land is not shown.
        if (!persist(key, value)) {
            refused(quotedText(key));
            return;
        }
        kept();
    } else {
        // Recorded for each write, even a repeated key, and before the map changes. The save
        // status stays untouched here; the outermost batch settles it.
        undo_.emplace_back(std::string(key), it == values_.end()
                                                 ? std::nullopt
                                                 : std::optional<SavedValue>(it->second));
        // Once doomed, nothing more goes to disk (the transaction may already be gone), but the
        // cache still takes the write so the rest of the batch reads its own writes.
        if (!doomed_ && !persist(key, value)) doomed_ = true;
    }
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

void MemoryStore::refused(std::string_view what) {
    lastWriteSaved_ = false;
    if (!saving_) return;
    saving_ = false;
    Log::error("saved store: progress is not being saved: the write of " + std::string(what) +
               " was refused" + (writeError_.empty() ? "" : " (" + writeError_ + ")") +
               "; later refusals are not logged until a write lands again");
    reportSaving(false);
}

void MemoryStore::kept() {
    lastWriteSaved_ = true;
    writeError_.clear();
    if (saving_) return;
    saving_ = true;
    Log::info("saved store: saving works again");
    reportSaving(true);
}

void MemoryStore::load(std::string key, SavedValue value) {
    values_.insert_or_assign(std::move(key), std::move(value));
}

void MemoryStore::restore() noexcept {
    // Newest first matters for repeated keys: an absent key set to 1, then 2, leaves the entries
    // absent, 1. Going backwards puts back 1, then erases the key.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (it->second) {
            values_.insert_or_assign(it->first, std::move(*it->second));
        } else {
            values_.erase(it->first);
        }
    }
    undo_.clear();
}

bool MemoryStore::batch(const std::function<void()>& writes) {
    if (depth_ > 0) {
        ++depth_;
        try {
            writes();
        } catch (...) {
            // The depth must drop before the rethrow, or a caller that catches it inside the outer
            // batch would leave the count too high.
            --depth_;
            doomed_ = true;
            throw;
        }
        --depth_;
        return !doomed_;
    }

    undo_.clear();
    // If the begin fails, the writes still run against the cache but none is persisted, and
    // restore undoes them afterwards.
    doomed_ = !beginBatch();
    depth_ = 1;
    try {
        writes();
    } catch (...) {
        depth_ = 0;
        rollbackBatch();
        restore();
        doomed_ = false;
        throw;
    }
    depth_ = 0;
    // Taken before restore empties the list; it counts writes, not distinct keys.
    const std::size_t count = undo_.size();
    const bool ok = !doomed_ && commitBatch();
    if (!ok) {
        rollbackBatch();
        restore();
        refused("a batch of " + std::to_string(count) + " writes");
    } else if (count > 0) {
        // An empty batch leaves the save status alone, since its commit does not show that a write
        // can land.
        kept();
    }
    undo_.clear();
    doomed_ = false;
    return ok;
}

std::unique_ptr<SavedStore> makeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

}  // namespace kd
