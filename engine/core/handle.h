// Ref<T>: a handle to an object or component that reads as null once its target is destroyed
// (destruction takes effect at the end of the frame, so a handle stays valid through that frame).
#pragma once
#include <memory>

namespace engine {

// Shared liveness token; the owner clears it when it is really destroyed.
using Lifetime = std::shared_ptr<bool>;

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U> requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) { reset(o.get()); }

    void reset(T* p = nullptr) {
        ptr_ = p;
        life_ = p ? p->lifetime() : Lifetime{};
    }
    T* get() const { return (ptr_ && life_ && *life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    Lifetime life_;
};

}  // namespace engine
