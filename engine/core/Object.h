#pragma once

#include <memory>

namespace engine {

// Base of everything a scene owns (objects and components). Its anchor lets Weak<T> tell whether the
// thing it points at still exists, so handles held across frames go quiet instead of dangling.
class Object {
public:
    Object() : anchor_(std::make_shared<char>(0)) {}
    Object(const Object&) : anchor_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    const std::shared_ptr<char>& Anchor() const { return anchor_; }

private:
    std::shared_ptr<char> anchor_;
};

// A handle that reads as null once its target has been destroyed.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target) : target_(target) {
        if (target) anchor_ = static_cast<const Object*>(target)->Anchor();
    }
    template <class U>
    Weak(const Weak<U>& other) : Weak(static_cast<T*>(other.Get())) {}

    T* Get() const { return anchor_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Weak& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* target_ = nullptr;
    std::weak_ptr<char> anchor_;
};

// A handler that calls `method` on `target` while the target exists, and does nothing once it is destroyed.
template <class T>
auto WeakCall(T* target, void (T::*method)()) {
    return [weak = Weak<T>(target), method] {
        if (T* t = weak.Get()) (t->*method)();
    };
}

}  // namespace engine
