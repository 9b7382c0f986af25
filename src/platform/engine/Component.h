// Components: the unit of behaviour on a scene object, with the engine's lifecycle callbacks.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace engine {

class Component : public Object {
 public:
  std::string TypeName() const override { return "Component"; }
  void Destroy() override;  // at the end of the frame

  Ptr<GameObject> gameObject() const { return gameObject_; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  Ptr<T> GetComponent() const { return gameObject_ ? gameObject_->GetComponent<T>() : Ptr<T>(); }

  // ---- lifecycle, called by the engine ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // ---- routines ----
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  // ---- messages by method name (the Android side's answers arrive this way) ----
  using MessageHandler = std::function<void(const std::string&)>;
  void OnMessageMethod(const std::string& method, MessageHandler handler) { handlers_[method] = std::move(handler); }
  bool HandleMessage(const std::string& method, const std::string& arg);

  // ---- internal state the engine drives ----
  void AttachTo(const Ptr<GameObject>& go) { gameObject_ = go; }
  bool awoken = false;
  bool started = false;
  bool enabledCalled = false;  // OnEnable ran and OnDisable has not since
  void RunAwakeIfActive();
  void RefreshEnabled();       // calls OnEnable/OnDisable as activity changes
  void RunDestroy();           // OnDisable, OnDestroy, stop routines, mark destroyed

 private:
  Ptr<GameObject> gameObject_;
  bool enabled_ = true;
  std::map<std::string, MessageHandler> handlers_;
};

}  // namespace engine
