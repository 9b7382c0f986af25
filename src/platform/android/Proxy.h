// Bridge references, as the engine's Android bridge hands them out: a proxy of a Java class and a
// reference to a Java object. Each counts as one live reference from creation until Dispose (or its
// destructor), so tests can check that every caller releases what it took, also on errors.
#pragma once
#include <memory>
#include <string>

#include "platform/android/Runtime.h"
#include "platform/android/Value.h"

namespace android {

class JavaObject {
 public:
  JavaObject() = default;
  // A reference to obj (which may be null).
  explicit JavaObject(std::shared_ptr<Instance> obj);
  JavaObject(JavaObject&& other) noexcept;
  JavaObject& operator=(JavaObject&& other) noexcept;
  JavaObject(const JavaObject&) = delete;
  JavaObject& operator=(const JavaObject&) = delete;
  ~JavaObject() { Dispose(); }

  // Calls the instance method; JavaError for a null reference, a missing method or a thrown exception.
  Value Call(const std::string& method, const Args& args = {}) const;
  // The object as an argument of another call.
  Value AsArg() const { return Value::Object(obj_); }
  bool IsNull() const { return !obj_; }
  // The class of the object ("" for null).
  std::string ClassName() const { return obj_ ? obj_->className : std::string(); }
  void Dispose();

 private:
  std::shared_ptr<Instance> obj_;
  bool live_ = false;
};

class JavaClass {
 public:
  // JavaError when the Android side has no class of that name, or when the engine runs on a platform
  // other than the Android player (there is no bridge there).
  explicit JavaClass(std::string name);
  JavaClass(const JavaClass&) = delete;
  JavaClass& operator=(const JavaClass&) = delete;
  ~JavaClass() { Dispose(); }

  const std::string& name() const { return name_; }
  Value CallStatic(const std::string& method, const Args& args = {}) const;
  // A static method returning an object, as a reference of its own (e.g. "getInstance").
  JavaObject CallStaticObject(const std::string& method, const Args& args = {}) const;
  // A static field holding an object, as a reference of its own.
  JavaObject GetStaticObject(const std::string& field) const;
  void Dispose();

 private:
  std::string name_;
  bool live_ = false;
};

}  // namespace android
