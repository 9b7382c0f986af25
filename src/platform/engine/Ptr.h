// Weak-style handle to an engine object: keeps the memory valid, tests false once the object is destroyed.
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  Ptr(std::shared_ptr<T> p) : p_(std::move(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ptr(const Ptr<U>& other) : p_(other.shared()) {}

  // Alive: set and not destroyed.
  explicit operator bool() const { return p_ && !p_->IsDestroyed(); }
  bool Alive() const { return static_cast<bool>(*this); }
  // Never set at all (a destroyed object is not null).
  bool IsNull() const { return !p_; }

  T* operator->() const { return p_.get(); }
  T& operator*() const { return *p_; }
  T* get() const { return p_.get(); }
  const std::shared_ptr<T>& shared() const { return p_; }
  void reset() { p_.reset(); }

  template <class U>
  Ptr<U> As() const { return Ptr<U>(std::dynamic_pointer_cast<U>(p_)); }

  template <class U>
  bool operator==(const Ptr<U>& o) const { return static_cast<const void*>(p_.get()) == static_cast<const void*>(o.get()); }
  bool operator==(std::nullptr_t) const { return !p_; }

 private:
  std::shared_ptr<T> p_;
};

}  // namespace engine
