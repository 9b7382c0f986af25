// A stack of reusable elements with optional actions run as each one is taken and given back.
// The pool never makes elements: the caller creates them and counts them in `countAll`
// (AddCreated), so Get on an empty pool gives the element type's empty value.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"

namespace AppFramework {

template <class T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  ObjectPool(Action actionOnGet = {}, Action actionOnRelease = {})
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

  // The element released last; T{} when none is stacked.
  T Get() {
    if (m_Stack.empty()) return T{};
    T element = std::move(m_Stack.back());
    m_Stack.pop_back();
    if (m_ActionOnGet) m_ActionOnGet(element);
    return element;
  }

  void Release(T element) {
    if (!m_Stack.empty() && m_Stack.back() == element)
      engine::Log::Error("Internal error. Trying to destroy object that is already released to pool.");
    if (m_ActionOnRelease) m_ActionOnRelease(element);
    m_Stack.push_back(std::move(element));
  }

  // The caller made n more elements that belong to this pool.
  void AddCreated(int n = 1) { countAll_ += n; }

  int countAll() const { return countAll_; }
  int countInactive() const { return static_cast<int>(m_Stack.size()); }
  int countActive() const { return countAll_ - countInactive(); }

 private:
  std::vector<T> m_Stack;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
  int countAll_ = 0;
};

}  // namespace AppFramework
