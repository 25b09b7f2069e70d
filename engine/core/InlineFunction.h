/*
 * Keeps a callable behind two function pointers, one that calls it and one that moves or destroys
 * it, so the wrapper's type depends only on the signature and buffer size. The constructor picks
 * both for the concrete type, which later code need not know. Small callables live in the buffer;
 * for others it holds an owning pointer. Both function pointers are null when the object is empty.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// A move-only callable kept in the object itself: a lambda of up to `Size` bytes (two weak handles and a
// value, say) costs no heap allocation, where std::function allocates for anything past 16 bytes. Bigger
// callables still work, from the heap. An empty std::function or null pointer gives an empty one.
template <class Signature, std::size_t Size = 64>
class InlineFunction;

template <class R, class... Args, std::size_t Size>
class InlineFunction<R(Args...), Size> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        // Without this test an empty std::function would be wrapped as a callable, and operator
        // bool would give true.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value)
            if (!f) return;
        if constexpr (Fits<D>()) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            invoke_ = [](void* p, Args&&... args) -> R {
                return std::invoke(*static_cast<D*>(p), std::forward<Args>(args)...);
            };
            manage_ = [](void* from, void* to) {
                D* d = static_cast<D*>(from);
                if (to) ::new (to) D(std::move(*d));
                d->~D();
            };
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
            invoke_ = [](void* p, Args&&... args) -> R {
                return std::invoke(**static_cast<D**>(p), std::forward<Args>(args)...);
            };
            // A heap callable moves by handing over its pointer, so its own move constructor never
            // runs here.
            manage_ = [](void* from, void* to) {
                D** d = static_cast<D**>(from);
                if (to)
                    *static_cast<D**>(to) = *d;
                else
                    delete *d;
            };
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        // On self-assignment, Reset would destroy the callable before it could be taken.
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }
    // The callable runs as non-const even through a const wrapper, so a mutable lambda can change
    // its state. Check for empty before calling, since invoke_ is null then.
    R operator()(Args... args) const {
        return invoke_(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

    void Reset() {
        if (manage_) manage_(storage_, nullptr);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    template <class D>
    static constexpr bool Fits() {
        // The move constructor above is noexcept, so a callable whose move may throw goes to the
        // heap whatever its size. With the default Size, so does a 72-byte lambda.
        return sizeof(D) <= Size && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    // Expects this object to be empty, as it overwrites storage_ without destroying what was
    // there.
    void TakeFrom(InlineFunction& other) {
        if (!other.manage_) return;
        other.manage_(other.storage_, storage_);
        invoke_ = other.invoke_;
        manage_ = other.manage_;
        other.invoke_ = nullptr;
        other.manage_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage_[Size];
    R (*invoke_)(void*, Args&&...) = nullptr;
    void (*manage_)(void* from, void* to) = nullptr;  // moves into `to` (or only destroys) and ends `from`
};

}  // namespace engine
