// A component base with one instance per type T: Instance finds the live one, or one already in
// the scene, or makes an object "<type> (Singleton)" that survives scene loads and adds a T to it.
// Once a T singleton is destroyed, or the app quits, Instance gives nothing for T from then on.
#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace AppFramework {

template <class T>
class Singleton : public engine::Component {
 public:
  static inline bool m_ShuttingDown = false;
  static inline std::mutex m_Lock;
  static inline engine::Ptr<T> m_Instance;

  static engine::Ptr<T> Instance() {
    if (m_ShuttingDown) {
      engine::Log::Warning("[Singleton] Instance '" + FullName() + "' already destroyed. Returning null.");
      return {};
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Instance) {
      for (const auto& root : engine::Engine::Current().Roots()) {
        if (auto found = root->template GetComponentInChildren<T>()) {
          m_Instance = found;
          return m_Instance;
        }
      }
      auto go = engine::Engine::Current().CreateObject(FullName() + " (Singleton)");
      go->DontDestroyOnLoad();
      m_Instance = go->template AddComponent<T>();
    }
    return m_Instance;
  }

  // The type's name with its namespaces, "AppFramework.Lua_ThreadManager".
  static std::string FullName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                               std::free);
    std::string s = status == 0 && name ? name.get() : typeid(T).name();
    for (size_t at; (at = s.find("::")) != std::string::npos;) s.replace(at, 2, ".");
    return s;
  }

  void OnDestroy() override { m_ShuttingDown = true; }
  void OnApplicationQuit() override { m_ShuttingDown = true; }
};

}  // namespace AppFramework
