/*
 * Forwards Java calls to the Runtime and keeps its count of live references balanced. Each proxy
 * has a live_ flag that is true while it holds one count; a move hands the flag over and Dispose
 * clears it, so a repeated Dispose, or the destructor after one, changes nothing.
 */
#include "platform/android/Proxy.h"

#include "platform/engine/Engine.h"

namespace android {

namespace {
// Checks the type tag only: a null object passes and gives a reference for which IsNull is true.
JavaObject AsObject(const Value& v, const std::string& what) {
  if (v.type != Type::Object) throw JavaError(JavaError::Kind::NoSuchMethod, what + " does not hold an object");
  return JavaObject(v.obj);
}
}  // namespace

// A null obj is counted as well, so it needs its Dispose like any other.
JavaObject::JavaObject(std::shared_ptr<Instance> obj) : obj_(std::move(obj)), live_(true) {
  Runtime::Get().AdjustLiveReferences(1);
}

JavaObject::JavaObject(JavaObject&& other) noexcept : obj_(std::move(other.obj_)), live_(other.live_) {
  other.live_ = false;
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
  if (this != &other) {
    // Gives back the reference held so far before taking the other; the self check keeps a
    // self-move from disposing its own object.
    Dispose();
    obj_ = std::move(other.obj_);
    live_ = other.live_;
    other.live_ = false;
  }
  return *this;
}

Value JavaObject::Call(const std::string& method, const Args& args) const {
  return Runtime::Get().Call(obj_, method, args);
}

void JavaObject::Dispose() {
  if (!live_) return;
  live_ = false;
  obj_.reset();
  Runtime::Get().AdjustLiveReferences(-1);
}

JavaClass::JavaClass(std::string name) : name_(std::move(name)) {
  // With no current engine this check is skipped. Both checks run before the count is raised,
  // because the destructor does not run for a constructor that throws.
  if (auto* e = engine::Engine::TryCurrent(); e && e->device().platform != engine::platform_code::Android)
    throw JavaError(JavaError::Kind::ClassNotFound,
                    "no Android bridge on platform " + std::to_string(e->device().platform) + ": " + name_);
  Runtime::Get().RequireClass(name_);
  live_ = true;
  Runtime::Get().AdjustLiveReferences(1);
}

Value JavaClass::CallStatic(const std::string& method, const Args& args) const {
  return Runtime::Get().CallStatic(name_, method, args);
}

JavaObject JavaClass::CallStaticObject(const std::string& method, const Args& args) const {
  return AsObject(CallStatic(method, args), name_ + "." + method);
}

JavaObject JavaClass::GetStaticObject(const std::string& field) const {
  return AsObject(Runtime::Get().GetStatic(name_, field), name_ + "." + field);
}

void JavaClass::Dispose() {
  if (!live_) return;
  live_ = false;
  Runtime::Get().AdjustLiveReferences(-1);
}

}  // namespace android
