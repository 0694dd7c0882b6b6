// Lifetime tokens and Ref<T>, the weak reference every non-owner holds to scene objects and components.
#pragma once

#include <memory>

namespace rw {

// Shared by an owner and the Refs to it; flips to dead when the owner is really destroyed.
struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point at.
class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { token_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeToken>& Token() const { return token_; }
  bool IsAlive() const { return token_->alive; }

 private:
  std::shared_ptr<LifeToken> token_;
};

// A weak reference: reads as empty once its target has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  void Reset(T* target = nullptr) {
    ptr_ = target;
    token_ = target ? static_cast<const Object*>(target)->Token() : nullptr;
  }

  T* Get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

  // True when the Ref was set once and its target has since died.
  bool IsDangling() const { return token_ && !token_->alive; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace rw
