// A move-only callable kept in fixed inline storage, so that tweens never allocate for callbacks.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace rw {

template <class Signature, std::size_t Size = 48>
class InlineFunction;

// The stored callable's type is known only inside Emplace, which leaves two plain function
// pointers behind: one to call it, one to move or destroy it. Both are null when empty and both
// set when full.
template <class R, class... Args, std::size_t Size>
class InlineFunction<R(Args...), Size> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  // The function's own type is excluded so that moving one picks the move constructor instead of
  // wrapping it in itself.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
           std::is_invocable_r_v<R, std::remove_cvref_t<F>&, Args...>) InlineFunction(F&& f) {
    Emplace(std::forward<F>(f));
  }

  InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  template <class F>
  void Emplace(F&& f) {
    using Fn = std::remove_cvref_t<F>;
    static_assert(sizeof(Fn) <= Size,
                  "callable captures too much for the inline storage; capture a pointer instead");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "callable is over-aligned");
    // The old callable goes first because the new one is built in the same bytes.
    Reset();
    ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
    call_ = [](void* self, Args... args) -> R {
      return (*static_cast<Fn*>(self))(std::forward<Args>(args)...);
    };
    // Ends the life of src in either case; a null dst means destroy without moving.
    manage_ = [](void* dst, void* src) {
      if (dst) ::new (dst) Fn(std::move(*static_cast<Fn*>(src)));
      static_cast<Fn*>(src)->~Fn();
    };
  }

  void Reset() {
    if (manage_) manage_(nullptr, storage_);
    call_ = nullptr;
    manage_ = nullptr;
  }

  explicit operator bool() const { return call_ != nullptr; }

  // Must not be called while empty, so test with operator bool first. The callable is reached as
  // non-const, so a mutable lambda can change its state here.
  R operator()(Args... args) const {
    return call_(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
  }

 private:
  // Expects this object to be empty already, and leaves the source empty.
  void MoveFrom(InlineFunction& other) {
    if (!other.manage_) return;
    other.manage_(storage_, other.storage_);
    call_ = other.call_;
    manage_ = other.manage_;
    other.call_ = nullptr;
    other.manage_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char storage_[Size];
  R (*call_)(void*, Args...) = nullptr;
  void (*manage_)(void* dst, void* src) = nullptr;
};

}  // namespace rw
