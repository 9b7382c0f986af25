// Base of everything the engine can destroy: scene objects, components and loaded assets.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Ptr.h"

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  bool IsDestroyed() const { return destroyed_; }
  uint64_t GetInstanceID() const { return id_; }
  virtual std::string TypeName() const { return "Object"; }

  template <class T = Object>
  Ptr<T> Self() { return Ptr<T>(std::dynamic_pointer_cast<T>(shared_from_this())); }

  // Assets are destroyed at once; scene objects and components override this to defer to the end of the frame.
  virtual void Destroy() { MarkDestroyed(); }

 protected:
  void MarkDestroyed() { destroyed_ = true; }

 private:
  std::string name_;
  bool destroyed_ = false;
  uint64_t id_;
};

// Destroys an object through a handle; a stale or empty handle does nothing.
void Destroy(const Ptr<Object>& obj);

}  // namespace engine
