// The facade: forwards command registration to the controller, builds and sends messages, and keeps
// the single instance of each manager component on the scene object "GameManager".
#pragma once
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "framework/Controller.h"
#include "framework/Message.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace AppFramework {

class Facade {
 public:
  virtual ~Facade() = default;

  virtual void RegisterCommand(const std::string& commandName, CommandType commandType);
  virtual void RemoveCommand(const std::string& commandName);
  virtual bool HasCommand(const std::string& commandName);

  template <class T>
  void RegisterCommand(const std::string& commandName) { RegisterCommand(commandName, CommandType::Of<T>(commandName)); }
  template <class T, class... Names>
  void RegisterMultiCommand(const Names&... commandNames) { (RegisterCommand<T>(std::string(commandNames)), ...); }
  template <class... Names>
  void RemoveMultiCommand(const Names&... commandNames) { (RemoveCommand(std::string(commandNames)), ...); }

  // Sends a message with this name and body (no type); returns after every receiver has run.
  void SendMessageCommand(const std::string& message, MessageBody body = {});

  // The scene object "GameManager", looked up again when unset or destroyed.
  static engine::Ptr<engine::GameObject> AppGameManager();

  // The manager registered under T; adds a T to "GameManager" and registers it when there is none.
  template <class T>
  engine::Ptr<T> AddManager() {
    const std::type_index key(typeid(T));
    if (auto found = m_Managers.find(key); found != m_Managers.end()) return Cast<T>(found->second);
    auto go = AppGameManager();
    if (!go) {
      engine::Log::Error(std::string("AddManager: no scene object \"GameManager\" for ") + typeid(T).name());
      return {};
    }
    engine::Ptr<T> added = go->AddComponent<T>();
    m_Managers[key] = added;
    return added;
  }
  // The same for a class named by its full type name (see RegisterManagerType); empty for an unknown name.
  engine::Ptr<engine::Component> AddManager(const std::string& typeName);

  template <class T>
  engine::Ptr<T> GetManager() const {
    if (auto found = m_Managers.find(std::type_index(typeid(T))); found != m_Managers.end()) return Cast<T>(found->second);
    return {};
  }
  // Destroys the registered T and forgets it; nothing when T is not registered.
  template <class T>
  void RemoveManager() { RemoveManager(std::type_index(typeid(T))); }
  void RemoveManager(std::type_index key);
  bool HasManager(std::type_index key) const { return m_Managers.count(key) != 0; }

  // Makes a manager class known by its full type name (e.g. "AppFramework.Lua_SoundManager").
  template <class T>
  static void RegisterManagerType(const std::string& fullName) {
    ManagerTypes().insert_or_assign(fullName, ManagerType{std::type_index(typeid(T)), [](engine::GameObject& go) {
                                      return engine::Ptr<engine::Component>(go.AddComponent<T>());
                                    }});
  }

  // Tests: forget "GameManager" and every registered manager.
  static void ResetRegistry();

 protected:
  virtual void InitFramework();

  IController* m_controller = nullptr;
  static inline engine::Ptr<engine::GameObject> m_GameManager;
  static inline std::map<std::type_index, engine::Ptr<engine::Component>> m_Managers;

 private:
  template <class T>
  static engine::Ptr<T> Cast(const engine::Ptr<engine::Component>& c) {
    return engine::Ptr<T>(std::static_pointer_cast<T>(c.shared()));
  }
  struct ManagerType {
    std::type_index key;
    std::function<engine::Ptr<engine::Component>(engine::GameObject&)> add;
  };
  static std::map<std::string, ManagerType>& ManagerTypes();
};

}  // namespace AppFramework
