#pragma once
// The registry of component types, their named fields, handlers and statics. Scene data, template
// copies and scripts all go through it, so a field or handler exists for them exactly when it is
// registered here, under the name the game gives it.
//
//   // Menu.cpp
//   KD_COMPONENT(Menu) {
//       t.field("moneyText", &Menu::moneyText);
//       t.handler("JantClick", &Menu::JantClick);   // void JantClick(int)
//       t.staticField("lap", &Menu::lap);
//   }
//
// Rows of a table register in a loop with closures: a handler given as code taking (T&) or
// (T&, A) for A int, float, bool or std::string, and a field given as an accessor (T&) -> M*:
//
//   for (std::size_t c = 0; c < rows.size(); ++c) {
//       t.handler(rows[c].click, [c](Menu& m, int i) { m.shop().click(c, i); });
//       t.field(rows[c].priceField, [p = rows[c].prices](Menu& m) { return &(m.*p); });
//   }
//
// Field kinds: int, float, bool, std::string, Vec3, Color, Ref<GameObject>, Ref<AnyComponent>,
// HandlerBinding, shared assets named in data (MaterialRef, TextureRef), std::vector of any of
// these, and records (structs with a static `reflect(kd::RecordBuilder<T>&)`).

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"

namespace kd {

class Component;
class GameObject;
class ComponentType;
struct RecordType;

enum class FieldKind { Int, Float, Bool, Text, Vec3, Color, ObjectRef, ComponentRef, Binding, List, Record, Asset };

/// Describes one C++ type a field can have.
struct TypeDesc {
    FieldKind kind = FieldKind::Int;
    std::string name;  // for messages: "int", "list of Text", ...
    // ComponentRef: the C++ type of the component the ref names (resolved by the registry).
    std::type_index component = typeid(void);
    // List: element type and operations on the std::vector.
    const TypeDesc* element = nullptr;
    std::size_t (*listSize)(const void*) = nullptr;
    void (*listResize)(void*, std::size_t) = nullptr;
    void* (*listAt)(void*, std::size_t) = nullptr;
    // Record: its fields.
    const RecordType* record = nullptr;
    // Every kind: copy-assign *dst = *src.
    void (*assign)(void* dst, const void* src) = nullptr;
    // ObjectRef and ComponentRef: read the target, or point at a new one (null clears; a target
    // of the wrong type is refused and returns false).
    EngineObject* (*getRef)(const void*) = nullptr;
    bool (*setRef)(void*, EngineObject*) = nullptr;
    // Asset: a shared engine asset (material, texture) held by pointer and named in data. Its
    // name ("null" when empty), and setting it by name ("null" clears; false with `error` set
    // for a name the asset's library does not know).
    std::string (*assetName)(const void*) = nullptr;
    bool (*setAsset)(void*, const std::string& name, std::string& error) = nullptr;
};

/// A named member of a component or record.
struct FieldInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    std::function<void*(void*)> address;  // owner -> member
};

struct RecordType {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* findField(std::string_view n) const;
};

/// The argument of a handler bound in data or called from a script.
using HandlerArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, Text };
const char* argKindName(ArgKind k);

/// A widget event bound in data to a handler: the first component of the handler's type on
/// `target` gets the call.
struct HandlerBinding {
    Ref<GameObject> target;
    std::string typeName;  // "Menu"
    std::string handler;   // "JantClick"
    HandlerArg arg;
};

/// Calls a bound handler. A binding without an argument passes `dynamicArg` (a slider's value,
/// a toggle's state) when the handler takes one of that kind. Returns false, with a log line,
/// when the target or its component is gone.
bool invoke(const HandlerBinding& b, const HandlerArg& dynamicArg = {});

struct HandlerInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const HandlerArg&)> call;
};

/// A static of a game class that scripts read and set ("Menu.lap").
struct StaticInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    void* address = nullptr;
};

class ComponentType {
public:
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    std::vector<StaticInfo> statics;
    uint8_t hooks = kHookAll;  ///< HookBits the type overrides

    const FieldInfo* findField(std::string_view n) const;
    const HandlerInfo* findHandler(std::string_view n) const;
    const StaticInfo* findStatic(std::string_view n) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    ComponentType& addComponent(const std::string& name);

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index t) const;
    /// Types registered only for their statics (classes that are not components).
    ComponentType& addStaticHolder(const std::string& name);
    const std::map<std::string, std::unique_ptr<ComponentType>, std::less<>>& all() const { return types_; }

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
    std::map<std::type_index, ComponentType*> byCpp_;
};

// ---- type descriptions ------------------------------------------------------------------------

template <class T, class = void>
struct TypeDescOf;

namespace detail {
template <class T>
void assignAs(void* dst, const void* src) {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
}
template <class T>
const TypeDesc* leafDesc(FieldKind k, const char* name) {
    static const TypeDesc d = [&] {
        TypeDesc t;
        t.kind = k;
        t.name = name;
        t.assign = &assignAs<T>;
        return t;
    }();
    return &d;
}
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class T>
concept Reflectable = requires { &T::reflect; };
}  // namespace detail

template <class T>
struct RecordBuilder;

template <>
struct TypeDescOf<int> {
    static const TypeDesc* get() { return detail::leafDesc<int>(FieldKind::Int, "int"); }
};
template <>
struct TypeDescOf<float> {
    static const TypeDesc* get() { return detail::leafDesc<float>(FieldKind::Float, "float"); }
};
template <>
struct TypeDescOf<bool> {
    static const TypeDesc* get() { return detail::leafDesc<bool>(FieldKind::Bool, "bool"); }
};
template <>
struct TypeDescOf<std::string> {
    static const TypeDesc* get() { return detail::leafDesc<std::string>(FieldKind::Text, "text"); }
};
template <>
struct TypeDescOf<Vec3> {
    static const TypeDesc* get() { return detail::leafDesc<Vec3>(FieldKind::Vec3, "vector"); }
};
template <>
struct TypeDescOf<Color> {
    static const TypeDesc* get() { return detail::leafDesc<Color>(FieldKind::Color, "colour"); }
};
template <>
struct TypeDescOf<HandlerBinding> {
    static const TypeDesc* get() {
        return detail::leafDesc<HandlerBinding>(FieldKind::Binding, "handler binding");
    }
};
template <>
struct TypeDescOf<Ref<GameObject>> {
    static const TypeDesc* get();
};
// Shared assets, looked up by name in their libraries (platform/render/MaterialLibrary.h,
// platform/render/TextureLibrary.h).
struct Texture;
class Material;
template <>
struct TypeDescOf<std::shared_ptr<Texture>> {
    static const TypeDesc* get();
};
template <>
struct TypeDescOf<std::shared_ptr<Material>> {
    static const TypeDesc* get();
};
template <class C>
struct TypeDescOf<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const TypeDesc* get() {
        static const TypeDesc d = [] {
            TypeDesc t;
            t.kind = FieldKind::ComponentRef;
            t.name = "component reference";
            t.component = typeid(C);
            t.assign = &detail::assignAs<Ref<C>>;
            t.getRef = [](const void* p) -> EngineObject* {
                return static_cast<const Ref<C>*>(p)->get();
            };
            t.setRef = [](void* p, EngineObject* o) -> bool {
                if (!o) {
                    static_cast<Ref<C>*>(p)->reset();
                    return true;
                }
                C* c = dynamic_cast<C*>(o);
                if (!c) return false;
                *static_cast<Ref<C>*>(p) = c;
                return true;
            };
            return t;
        }();
        return &d;
    }
};
template <class E, class A>
struct TypeDescOf<std::vector<E, A>> {
    static const TypeDesc* get() {
        static const TypeDesc d = [] {
            using V = std::vector<E, A>;
            TypeDesc t;
            t.kind = FieldKind::List;
            t.element = TypeDescOf<E>::get();
            t.name = "list of " + t.element->name;
            t.listSize = [](const void* v) { return static_cast<const V*>(v)->size(); };
            t.listResize = [](void* v, std::size_t n) { static_cast<V*>(v)->resize(n); };
            t.listAt = [](void* v, std::size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
            t.assign = &detail::assignAs<V>;
            return t;
        }();
        return &d;
    }
};

template <class R>
struct RecordBuilder {
    RecordType& rec;
    template <class M>
    RecordBuilder& field(const std::string& name, M R::*member) {
        rec.fields.push_back({name, TypeDescOf<M>::get(),
                              [member](void* o) -> void* { return &(static_cast<R*>(o)->*member); }});
        return *this;
    }
};

template <class R>
struct TypeDescOf<R, std::enable_if_t<detail::Reflectable<R>>> {
    static const TypeDesc* get() {
        static RecordType rec;
        static const TypeDesc d = [] {
            TypeDesc t;
            t.kind = FieldKind::Record;
            t.name = "record";
            t.record = &rec;
            t.assign = &detail::assignAs<R>;
            RecordBuilder<R> b{rec};
            R::reflect(b);
            return t;
        }();
        return &d;
    }
};

// ---- component builders -------------------------------------------------------------------------

namespace detail {
/// The argument a handler closure takes: its call operator's (or function's) signature after T&.
template <class Sig>
struct ClosureSig;
template <class R, class C, class... A>
struct ClosureSig<R (C::*)(A...) const> {
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct ClosureSig<R (C::*)(A...)> {
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct ClosureSig<R (C::*)(A...) const noexcept> {
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct ClosureSig<R (C::*)(A...) noexcept> {
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct ClosureSig<R (*)(A...)> {
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct ClosureSig<R (*)(A...) noexcept> {
    using Args = std::tuple<A...>;
};
template <class F, class = void>
struct ClosureArgs {
    using Args = typename ClosureSig<std::decay_t<F>>::Args;
};
template <class F>
struct ClosureArgs<F, std::void_t<decltype(&std::decay_t<F>::operator())>> {
    using Args = typename ClosureSig<decltype(&std::decay_t<F>::operator())>::Args;
};
template <class A>
constexpr ArgKind argKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::Text;
    else static_assert(sizeof(A) == 0, "a handler's argument is int, float, bool or std::string");
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t) : type_(t) {}

    /// A member of T or of one of its bases.
    template <class M, class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& field(const std::string& name, M B::*member) {
        type_.fields.push_back({name, TypeDescOf<M>::get(), [member](void* o) -> void* {
                                    return &(static_cast<B*>(static_cast<T*>(o))->*member);
                                }});
        return *this;
    }
    /// A field reached through accessor code, e.g. a member of a base class.
    template <class M>
    TypeBuilder& fieldAt(const std::string& name, M* (*address)(T&)) {
        type_.fields.push_back({name, TypeDescOf<M>::get(),
                                [address](void* o) -> void* { return address(*static_cast<T*>(o)); }});
        return *this;
    }
    /// A field reached through any accessor callable `(T&) -> M*` (captures allowed), so the rows
    /// of a table can register their fields in a loop. The pointer must stay valid for the
    /// component's life: it is asked again for every read and write.
    template <class F>
        requires(!std::is_member_pointer_v<F> && std::is_invocable_v<const F&, T&> &&
                 std::is_pointer_v<std::invoke_result_t<const F&, T&>>)
    TypeBuilder& field(const std::string& name, F accessor) {
        using M = std::remove_pointer_t<std::invoke_result_t<const F&, T&>>;
        type_.fields.push_back({name, TypeDescOf<std::remove_cv_t<M>>::get(),
                                [accessor = std::move(accessor)](void* o) -> void* {
                                    return const_cast<std::remove_cv_t<M>*>(accessor(*static_cast<T*>(o)));
                                }});
        return *this;
    }
    template <class M>
    TypeBuilder& staticField(const std::string& name, M* address) {
        type_.statics.push_back({name, TypeDescOf<M>::get(), address});
        return *this;
    }
    TypeBuilder& handler(const std::string& name, void (T::*fn)()) {
        type_.handlers.push_back({name, ArgKind::None, [fn](Component& c, const HandlerArg&) {
                                      (static_cast<T&>(c).*fn)();
                                  }});
        return *this;
    }
    TypeBuilder& handler(const std::string& name, void (T::*fn)(int)) {
        return add(name, ArgKind::Int, fn);
    }
    TypeBuilder& handler(const std::string& name, void (T::*fn)(float)) {
        return add(name, ArgKind::Float, fn);
    }
    TypeBuilder& handler(const std::string& name, void (T::*fn)(bool)) {
        return add(name, ArgKind::Bool, fn);
    }
    TypeBuilder& handler(const std::string& name, void (T::*fn)(std::string)) {
        return add(name, ArgKind::Text, fn);
    }
    TypeBuilder& handler(const std::string& name, void (T::*fn)(const std::string&)) {
        return add(name, ArgKind::Text, fn);
    }
    /// A handler given as code: a callable taking (T&), or (T&, A) for A int, float, bool or
    /// std::string (by value or const reference). Captures are allowed, so the rows of a table
    /// register their handlers in a loop. Data and scripts see it exactly like a member handler
    /// of the same argument kind, and refuse the same wrong arguments.
    template <class F>
        requires(!std::is_member_pointer_v<F>)
    TypeBuilder& handler(const std::string& name, F fn) {
        using Args = typename detail::ClosureArgs<F>::Args;
        static_assert(std::tuple_size_v<Args> >= 1 && std::tuple_size_v<Args> <= 2,
                      "a handler closure takes (T&) or (T&, argument)");
        static_assert(std::is_same_v<std::tuple_element_t<0, Args>, T&>,
                      "a handler closure's first parameter is the component, T&");
        if constexpr (std::tuple_size_v<Args> == 1) {
            type_.handlers.push_back({name, ArgKind::None, [fn = std::move(fn)](Component& c, const HandlerArg&) mutable {
                                          fn(static_cast<T&>(c));
                                      }});
        } else {
            using A = std::remove_cvref_t<std::tuple_element_t<1, Args>>;
            constexpr ArgKind k = detail::argKindOf<A>();
            type_.handlers.push_back({name, k, [fn = std::move(fn)](Component& c, const HandlerArg& a) mutable {
                                          // Data and scripts check the kind before the call; a
                                          // widget's own value of another kind passes the default.
                                          if (auto* v = std::get_if<A>(&a))
                                              fn(static_cast<T&>(c), *v);
                                          else
                                              fn(static_cast<T&>(c), A{});
                                      }});
        }
        return *this;
    }
    ComponentType& type() { return type_; }

private:
    template <class Fn>
    TypeBuilder& add(const std::string& name, ArgKind k, Fn fn) {
        type_.handlers.push_back({name, k, [fn, k](Component& c, const HandlerArg& a) {
                                      T& t = static_cast<T&>(c);
                                      switch (k) {
                                          case ArgKind::Int: callWith<int>(t, fn, a); break;
                                          case ArgKind::Float: callWith<float>(t, fn, a); break;
                                          case ArgKind::Bool: callWith<bool>(t, fn, a); break;
                                          case ArgKind::Text: callWith<std::string>(t, fn, a); break;
                                          case ArgKind::None: break;
                                      }
                                  }});
        return *this;
    }
    template <class A, class Fn>
    static void callWith(T& t, Fn fn, const HandlerArg& a) {
        if constexpr (std::is_invocable_v<Fn, T&, A>) {
            if (auto* v = std::get_if<A>(&a))
                (t.*fn)(*v);
            else
                (t.*fn)(A{});
        }
    }
    ComponentType& type_;
};

namespace detail {
/// Which per-frame hooks T (or a base between it and Component) declares. `&T::update` names
/// Component's own function, with Component's member-pointer type, exactly when nobody overrode it.
template <class T>
constexpr uint8_t hookMask() {
    uint8_t m = 0;
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>) m |= kHookOnGui;
    return m;
}
}  // namespace detail

template <class T>
ComponentType& TypeRegistry::addComponent(const std::string& name) {
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->cppType = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t->create = [] { return std::unique_ptr<Component>(new T()); };
    t->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    t->hooks = detail::hookMask<T>();
    ComponentType& ref = *t;
    byCpp_[typeid(T)] = &ref;
    types_[name] = std::move(t);
    return ref;
}

namespace detail {
template <class T>
struct Registrar {
    Registrar(const char* name, void (*reflect)(TypeBuilder<T>&)) {
        TypeBuilder<T> b(TypeRegistry::instance().addComponent<T>(name));
        reflect(b);
    }
};
struct StaticRegistrar {
    StaticRegistrar(const char* name, void (*reflect)(ComponentType&)) {
        reflect(TypeRegistry::instance().addStaticHolder(name));
    }
};
}  // namespace detail

/// Registers component type `T` under its own name; the block that follows fills `t`.
#define KD_COMPONENT(T) KD_COMPONENT_NAMED(T, #T)
#define KD_COMPONENT_NAMED(T, NAME)                                               \
    static void kdReflect_##T(::kd::TypeBuilder<T>& t);                            \
    static const ::kd::detail::Registrar<T> kdRegistrar_##T(NAME, &kdReflect_##T); \
    static void kdReflect_##T([[maybe_unused]] ::kd::TypeBuilder<T>& t)

/// Registers the statics of a class that is not a component; the block fills `t`
/// (use `t.statics.push_back(...)` through kd::addStatic).
#define KD_STATICS(NAME, ID)                                                              \
    static void kdStatics_##ID(::kd::ComponentType& t);                                    \
    static const ::kd::detail::StaticRegistrar kdStaticRegistrar_##ID(NAME, &kdStatics_##ID); \
    static void kdStatics_##ID([[maybe_unused]] ::kd::ComponentType& t)

template <class M>
void addStatic(ComponentType& t, const std::string& name, M* address) {
    t.statics.push_back({name, TypeDescOf<M>::get(), address});
}

}  // namespace kd
