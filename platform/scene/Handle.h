#pragma once
// Checked handles. Every engine object (game object or component) owns a slot in one table; a Ref
// names the slot and its generation, so it reads as empty once the object is gone instead of
// dangling.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace kd {

class EngineObject;

namespace handles {
/// Reserves a slot for `obj`; returns {slot, generation}.
void acquire(EngineObject* obj, uint32_t& slot, uint32_t& gen);
/// Frees the slot: refs to it read as empty from now on.
void release(uint32_t slot);
EngineObject* lookup(uint32_t slot, uint32_t gen);
}  // namespace handles

/// Base of everything a Ref can point to.
class EngineObject {
public:
    EngineObject() { handles::acquire(this, slot_, gen_); }
    virtual ~EngineObject() { handles::release(slot_); }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    uint32_t handleSlot() const { return slot_; }
    uint32_t handleGeneration() const { return gen_; }

private:
    uint32_t slot_ = 0, gen_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* obj) {  // NOLINT: implicit on purpose, as a pointer would be
        if (obj) {
            slot_ = obj->handleSlot();
            gen_ = obj->handleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    /// The object, or null when the ref is empty or its object was destroyed.
    T* get() const {
        if (slot_ == 0) return nullptr;
        // The table only ever holds objects of the type this ref was made from (or derived).
        return static_cast<T*>(handles::lookup(slot_, gen_));
    }
    T* operator->() const;
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { slot_ = gen_ = 0; }

private:
    uint32_t slot_ = 0, gen_ = 0;
};

[[noreturn]] void failEmptyRef(const char* typeName);

template <class T>
T* Ref<T>::operator->() const {
    T* p = get();
    if (!p) failEmptyRef(typeid(T).name());
    return p;
}

}  // namespace kd
