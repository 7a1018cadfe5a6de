/*
 * Finds registered types and their members by name, and calls handlers bound in data. Static
 * registrars fill the registry as the program starts; afterwards a binding is resolved by name on
 * each call, from type to component to handler, before its argument is chosen.
 */
#include "platform/scene/TypeRegistry.h"

#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"

namespace kd {

const TypeDesc* TypeDescOf<Ref<GameObject>>::get() {
    static const TypeDesc d = [] {
        TypeDesc t;
        t.kind = FieldKind::ObjectRef;
        t.name = "object reference";
        t.assign = &detail::assignAs<Ref<GameObject>>;
        t.getRef = [](const void* p) -> EngineObject* { return static_cast<const Ref<GameObject>*>(p)->get(); };
        // Null clears the reference; an object of another type returns false and leaves the old
        // target in place.
        t.setRef = [](void* p, EngineObject* o) -> bool {
            if (!o) {
                static_cast<Ref<GameObject>*>(p)->reset();
                return true;
            }
            auto* g = dynamic_cast<GameObject*>(o);
            if (!g) return false;
            *static_cast<Ref<GameObject>*>(p) = g;
            return true;
        };
        return t;
    }();
    return &d;
}

bool invoke(const HandlerBinding& b, const HandlerArg& dynamicArg) {
    GameObject* g = b.target.get();
    const ComponentType* type = TypeRegistry::instance().find(b.typeName);
    // A type name that is not registered ends here too, not only a lost target.
    if (!g || !type) {
        Log::warning("handler " + b.typeName + "." + b.handler + " not called: its target is gone");
        return false;
    }
    Component* c = g->getComponent(*type);
    const HandlerInfo* h = type->findHandler(b.handler);
    if (!c || !h) {
        Log::warning("handler " + b.typeName + "." + b.handler + " not called: " + g->path() + " has no " + b.typeName);
        return false;
    }
    HandlerArg arg = b.arg;
    // An argument bound in data wins: with 3 bound, a slider's 0.5 is ignored. Without one the 0.5
    // is passed on, but nothing converts it, so an int handler made by `TypeBuilder` gets 0.
    if (std::holds_alternative<std::monostate>(arg)) arg = dynamicArg;
    h->call(*c, arg);
    return true;
}

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Bool: return "bool";
        case ArgKind::Text: return "text";
    }
    return "?";
}

// The first field of that name wins. The pointer leads into the vector, so adding fields later may
// invalidate it.
const FieldInfo* RecordType::findField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const FieldInfo* ComponentType::findField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const HandlerInfo* ComponentType::findHandler(std::string_view n) const {
    for (auto& h : handlers)
        if (h.name == n) return &h;
    return nullptr;
}

const StaticInfo* ComponentType::findStatic(std::string_view n) const {
    for (auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on first use, so registrars in other source files can run in any order.
    static TypeRegistry r;
    return r;
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

// Matches the exact C++ type, not its bases; static holders are not listed here.
const ComponentType* TypeRegistry::find(std::type_index t) const {
    auto it = byCpp_.find(t);
    return it == byCpp_.end() ? nullptr : it->second;
}

ComponentType& TypeRegistry::addStaticHolder(const std::string& name) {
    auto& slot = types_[name];
    // An existing entry is returned as it is, so statics can be added to a registered component
    // under its name.
    if (!slot) {
        slot = std::make_unique<ComponentType>();
        slot->name = name;
        slot->isInstance = [](const Component&) { return false; };
    }
    return *slot;
}

}  // namespace kd
