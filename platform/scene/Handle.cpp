/*
 * Keeps the process-wide table that turns a slot number and generation into a live object.
 * Acquiring hands out the slot's current generation, releasing raises it, and a lookup succeeds
 * while the two still agree.
 */
#include "platform/scene/Handle.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kd::handles {
namespace {

struct Slot {
    EngineObject* obj = nullptr;
    uint32_t gen = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used: it means "empty"
    std::vector<uint32_t> freeList;
};

Table& table() {
    static Table* t = new Table();  // never destroyed: objects may outlive static teardown
    return *t;
}

}  // namespace

void acquire(EngineObject* obj, uint32_t& slot, uint32_t& gen) {
    Table& t = table();
    // The slot freed last is reused first; release() has already raised its generation.
    if (!t.freeList.empty()) {
        slot = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot].obj = obj;
    gen = t.slots[slot].gen;
}

void release(uint32_t slot) {
    Table& t = table();
    if (slot == 0 || slot >= t.slots.size()) return;
    t.slots[slot].obj = nullptr;
    // A ref holding slot 5, generation 1 stops matching once this makes it 2, even if a new object
    // later gets slot 5.
    t.slots[slot].gen++;
    t.freeList.push_back(slot);
}

EngineObject* lookup(uint32_t slot, uint32_t gen) {
    Table& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.gen == gen ? s.obj : nullptr;
}

}  // namespace kd::handles

namespace kd {
void failEmptyRef(const char* typeName) {
    std::fprintf(stderr,
                 "fatal: dereferenced an empty or destroyed Ref<%s>; check the ref (if (!ref) return;) "
                 "before using it\n",
                 typeName);
    std::abort();
}
}  // namespace kd
