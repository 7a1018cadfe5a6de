#include "platform/store/SavedStore.h"

namespace kd {

namespace {
std::unique_ptr<SavedStore>& current() {
    static std::unique_ptr<SavedStore> store = makeMemoryStore();
    return store;
}
std::function<void(bool)>& listener() {
    static std::function<void(bool)> f;
    return f;
}
}  // namespace

void setSavingListener(std::function<void(bool saving)> l) {
    listener() = std::move(l);
}

void reportSaving(bool saving) {
    // A copy: the listener may replace itself.
    if (std::function<void(bool)> f = listener()) f(saving);
}

SavedStore& savedStore() {
    return *current();
}

std::unique_ptr<SavedStore> installSavedStore(std::unique_ptr<SavedStore> store) {
    // The store is never null: installing nothing installs an empty in-memory store.
    if (!store) store = makeMemoryStore();
    current().swap(store);
    return store;
}

}  // namespace kd
