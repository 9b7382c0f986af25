/*
 * Passes commands and messages on to the controller and keeps a registry of manager components
 * keyed by C++ type. InitFramework() must run first, since the command and message methods use
 * m_controller unchecked. The manager registry is static, so it is shared by all facades.
 */
#include "framework/Facade.h"

namespace AppFramework {

void Facade::InitFramework() {
  if (!m_controller) m_controller = &Controller::Instance();
}

void Facade::RegisterCommand(const std::string& commandName, CommandType commandType) {
  m_controller->RegisterCommand(commandName, std::move(commandType));
}

void Facade::RemoveCommand(const std::string& commandName) { m_controller->RemoveCommand(commandName); }

bool Facade::HasCommand(const std::string& commandName) { return m_controller->HasCommand(commandName); }

void Facade::SendMessageCommand(const std::string& message, MessageBody body) {
  // The message lives on this stack frame, so a receiver must not keep a reference to it.
  Message m(message, std::move(body));
  m_controller->ExecuteCommand(m);
}

engine::Ptr<engine::GameObject> Facade::AppGameManager() {
  if (!m_GameManager) m_GameManager = engine::GameObject::Find("GameManager");
  return m_GameManager;
}

engine::Ptr<engine::Component> Facade::AddManager(const std::string& typeName) {
  auto& types = ManagerTypes();
  auto type = types.find(typeName);
  if (type == types.end()) {
    engine::Log::Error("AddManager: unknown manager type \"" + typeName + "\"");
    return {};
  }
  // Uses the same type key as the template AddManager(), so adding by name or by type finds the
  // same instance.
  if (auto found = m_Managers.find(type->second.key); found != m_Managers.end()) return found->second;
  auto go = AppGameManager();
  if (!go) {
    engine::Log::Error("AddManager: no scene object \"GameManager\" for " + typeName);
    return {};
  }
  auto added = type->second.add(*go);
  m_Managers[type->second.key] = added;
  return added;
}

void Facade::RemoveManager(std::type_index key) {
  auto found = m_Managers.find(key);
  if (found == m_Managers.end()) return;
  // Erasing invalidates the iterator, so the pointer is copied first. The entry is gone before
  // Destroy() runs, so code called from there no longer finds the manager.
  engine::Ptr<engine::Component> manager = found->second;
  m_Managers.erase(found);
  if (manager) manager->Destroy();
}

std::map<std::string, Facade::ManagerType>& Facade::ManagerTypes() {
  // Built on the first call, so types can be registered even during static initialisation.
  // ResetRegistry() leaves these entries in place.
  static std::map<std::string, ManagerType> types;
  return types;
}

void Facade::ResetRegistry() {
  m_GameManager.reset();
  m_Managers.clear();
}

}  // namespace AppFramework
