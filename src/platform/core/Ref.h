#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/core/Object.h"

namespace engine {

/// A weak reference to an object (or an interface it implements) that reads as none once the
/// object is destroyed. Components keep these, never raw pointers, across calls.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) handle_ = OwnerOf(target)->Handle();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.get()), handle_(other.handle()) {}

    T* get() const { return ptr_ && Object::IsAlive(handle_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    ObjectHandle handle() const { return handle_; }
    /// The pointer as stored, alive or not; only for identity comparisons.
    const T* raw() const { return ptr_; }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    static const Object* OwnerOf(const T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return target;
        } else {
            return dynamic_cast<const Object*>(target);
        }
    }

    T* ptr_ = nullptr;
    ObjectHandle handle_;
};

}  // namespace engine
