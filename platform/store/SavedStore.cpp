#include "platform/store/SavedStore.h"

namespace kd {

namespace {
std::unique_ptr<SavedStore>& current() {
    static std::unique_ptr<SavedStore> store = makeMemoryStore();
    return store;
}
}  // namespace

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
