// Reflection: a component lists its configured fields once (FIELDS) and its named state (STATE);
// the same lists serve the scene loader, the cloner and the dump. Operations callable by name from
// scene bindings (buttons, clip events) are listed with OPERATIONS.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Object;
class Component;

// --- Field slots: type-erased views the visitor works with -----------------------------------

// A reference field (to an object or a component of some type).
struct RefSlot {
    virtual ~RefSlot() = default;
    virtual Object* target() const = 0;            // the referenced object (a component's owner), or null
    virtual Component* targetComponent() const = 0;  // null for object references
    virtual const char* componentType() const = 0;   // "" for object references
    // Points the reference at `o` (or at its component of `type`, or its first of the slot's type).
    virtual bool assign(Object* o, std::string_view type) = 0;
};

// An asset field (audio clip, material, animation clip...), referenced by name.
struct AssetSlot {
    virtual ~AssetSlot() = default;
    virtual std::string& name() = 0;
    virtual std::type_index type() const = 0;
    virtual void set(std::shared_ptr<void> p) = 0;
    virtual bool empty() const = 0;
};

struct ListSlot {
    virtual ~ListSlot() = default;
    virtual size_t size() const = 0;
    virtual void resize(size_t n) = 0;
    virtual void visitElement(size_t i, class FieldVisitor& v) = 0;
};

struct EnumSlot {
    virtual ~EnumSlot() = default;
    virtual int get() const = 0;
    virtual void set(int v) = 0;
    virtual const std::vector<std::pair<int, const char*>>& names() const = 0;
};

// Names of an enum's values for scene files: specialise with `static const std::vector<...>& get()`.
template <class E> struct EnumNames;

template <class T> struct AssetRef;

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, double& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, vec2& v) = 0;
    virtual void field(const char* name, vec3& v) = 0;
    virtual void field(const char* name, vec4& v) = 0;
    virtual void field(const char* name, quat& v) = 0;
    virtual void field(const char* name, RefSlot& v) = 0;
    virtual void field(const char* name, AssetSlot& v) = 0;
    virtual void field(const char* name, ListSlot& v) = 0;
    virtual void field(const char* name, EnumSlot& v) = 0;
    // A nested struct with its own `reflect(FieldVisitor&)`.
    virtual void beginStruct(const char* name) = 0;
    virtual void endStruct() = 0;

    template <class T> void visit(const char* name, T& v);
};

// --- Adapters -------------------------------------------------------------------------------

template <class T> struct RefAdapter final : RefSlot {
    Ref<T>& ref;
    explicit RefAdapter(Ref<T>& r) : ref(r) {}
    Object* target() const override;
    Component* targetComponent() const override;
    const char* componentType() const override;
    bool assign(Object* o, std::string_view type) override;
};

template <class T> struct AssetRef {
    std::string name;
    std::shared_ptr<T> ptr;
    T* get() const { return ptr.get(); }
    T* operator->() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
};

template <class T> struct AssetAdapter final : AssetSlot {
    AssetRef<T>& ref;
    explicit AssetAdapter(AssetRef<T>& r) : ref(r) {}
    std::string& name() override { return ref.name; }
    std::type_index type() const override { return typeid(T); }
    void set(std::shared_ptr<void> p) override { ref.ptr = std::static_pointer_cast<T>(p); }
    bool empty() const override { return ref.name.empty(); }
};

template <class T> struct ListAdapter final : ListSlot {
    std::vector<T>& v;
    explicit ListAdapter(std::vector<T>& x) : v(x) {}
    size_t size() const override { return v.size(); }
    void resize(size_t n) override { v.resize(n); }
    void visitElement(size_t i, FieldVisitor& fv) override { fv.visit("", v[i]); }
};

template <class E> struct EnumAdapter final : EnumSlot {
    E& e;
    explicit EnumAdapter(E& x) : e(x) {}
    int get() const override { return int(e); }
    void set(int v) override { e = E(v); }
    const std::vector<std::pair<int, const char*>>& names() const override { return EnumNames<E>::get(); }
};

template <class T> concept Reflectable = requires(T t, FieldVisitor& v) { t.reflect(v); };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsAsset : std::false_type {};
template <class T> struct IsAsset<AssetRef<T>> : std::true_type {};

template <class T> void FieldVisitor::visit(const char* name, T& v) {
    if constexpr (IsRef<T>::value) {
        RefAdapter a(v);
        field(name, static_cast<RefSlot&>(a));
    } else if constexpr (IsAsset<T>::value) {
        AssetAdapter a(v);
        field(name, static_cast<AssetSlot&>(a));
    } else if constexpr (IsVector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
        ListAdapter a(v);
        field(name, static_cast<ListSlot&>(a));
    } else if constexpr (std::is_enum_v<T>) {
        EnumAdapter a(v);
        field(name, static_cast<EnumSlot&>(a));
    } else if constexpr (Reflectable<T>) {
        beginStruct(name);
        v.reflect(*this);
        endStruct();
    } else {
        field(name, v);
    }
}

// --- Component type registry ------------------------------------------------------------------

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(ComponentType t);
    const ComponentType* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::vector<ComponentType> types_;
};

template <class T> struct ComponentRegistrar {
    ComponentRegistrar() { TypeRegistry::instance().add({T::kTypeName, [] { return std::make_unique<T>(); }}); }
};

}  // namespace engine

// --- Macros -----------------------------------------------------------------------------------

#define FM_PARENS ()
#define FM_EXPAND(...) FM_EXPAND4(FM_EXPAND4(FM_EXPAND4(FM_EXPAND4(__VA_ARGS__))))
#define FM_EXPAND4(...) FM_EXPAND3(FM_EXPAND3(FM_EXPAND3(FM_EXPAND3(__VA_ARGS__))))
#define FM_EXPAND3(...) FM_EXPAND2(FM_EXPAND2(FM_EXPAND2(FM_EXPAND2(__VA_ARGS__))))
#define FM_EXPAND2(...) FM_EXPAND1(FM_EXPAND1(FM_EXPAND1(FM_EXPAND1(__VA_ARGS__))))
#define FM_EXPAND1(...) __VA_ARGS__
#define FM_FOR_EACH(macro, ...) __VA_OPT__(FM_EXPAND(FM_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define FM_FOR_EACH_HELPER(macro, a1, ...) macro(a1) __VA_OPT__(FM_FOR_EACH_AGAIN FM_PARENS(macro, __VA_ARGS__))
#define FM_FOR_EACH_AGAIN() FM_FOR_EACH_HELPER

#define FM_VISIT_FIELD(f) v__.visit(#f, f);
#define FM_INVOKE_OP(f) if (name__ == #f) { f(); return true; }

// Configured fields of a component; also names the component type for scene files.
#define FIELDS(Class, ...)                                                          \
public:                                                                             \
    static constexpr const char* kTypeName = #Class;                                \
    const char* typeName() const override { return kTypeName; }                     \
    void reflectFields(::engine::FieldVisitor& v__) override {                      \
        Base::reflectFields(v__);                                                   \
        FM_FOR_EACH(FM_VISIT_FIELD, __VA_ARGS__)                                    \
    }

// State fields the dump shows (and the cloner copies).
#define STATE(...)                                                                  \
public:                                                                             \
    void reflectState(::engine::FieldVisitor& v__) override {                       \
        Base::reflectState(v__);                                                    \
        FM_FOR_EACH(FM_VISIT_FIELD, __VA_ARGS__)                                    \
    }

// No-argument operations that scene bindings (buttons, clip events) may call by name.
#define OPERATIONS(...)                                                             \
public:                                                                             \
    bool invoke(std::string_view name__) override {                                 \
        FM_FOR_EACH(FM_INVOKE_OP, __VA_ARGS__)                                      \
        return Base::invoke(name__);                                                \
    }

// Fields of a plain struct nested in a component's fields.
#define STRUCT_FIELDS(...) \
    void reflect(::engine::FieldVisitor& v__) { FM_FOR_EACH(FM_VISIT_FIELD, __VA_ARGS__) }

#define FM_CAT2(a, b) a##b
#define FM_CAT(a, b) FM_CAT2(a, b)
// Registers a component type so scene files can name it. Put once in the component's .cpp.
#define REGISTER_COMPONENT(Class) \
    static ::engine::ComponentRegistrar<Class> FM_CAT(fm_registrar_, __COUNTER__){};
