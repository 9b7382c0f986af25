// Command registry and view subscriptions by message name, under one re-entrant lock.
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/ICommand.h"
#include "framework/IView.h"

namespace AppFramework {

class IController {
 public:
  virtual ~IController() = default;
  virtual void RegisterCommand(const std::string& messageName, CommandType commandType) = 0;
  virtual void RegisterViewCommand(const std::shared_ptr<IView>& view, const std::string& commandNames) = 0;
  virtual void ExecuteCommand(IMessage& message) = 0;
  virtual void RemoveCommand(const std::string& messageName) = 0;
  virtual void RemoveViewCommand(const std::shared_ptr<IView>& view, const std::string& commandNames) = 0;
  virtual bool HasCommand(const std::string& messageName) = 0;
};

class Controller : public IController {
 public:
  // The single controller, created on first use.
  static Controller& Instance();
  // Tests: drop the instance; the next Instance() makes a fresh one.
  static void ResetInstance();

  void ExecuteCommand(IMessage& message) override;
  void RegisterCommand(const std::string& commandName, CommandType commandType) override;
  void RegisterViewCommand(const std::shared_ptr<IView>& view, const std::string& commandNames) override;
  bool HasCommand(const std::string& commandName) override;
  void RemoveCommand(const std::string& commandName) override;
  void RemoveViewCommand(const std::shared_ptr<IView>& view, const std::string& commandNames) override;

  template <class T>
  void RegisterCommand(const std::string& commandName) { RegisterCommand(commandName, CommandType::Of<T>(commandName)); }

  // Read-only views of the maps (tests and diagnostics).
  size_t ViewNameCount();
  // Subscribers of a name in subscription order; empty when the name has no list.
  std::vector<std::shared_ptr<IView>> ViewsOf(const std::string& name);
  bool HasViewList(const std::string& name);

  // Above this many names, a list that becomes empty is dropped with its name.
  static constexpr size_t kKeepEmptyListsUpTo = 50;

 protected:
  Controller() { InitializeController(); }
  virtual void InitializeController();

 private:
  std::map<std::string, CommandType> m_commandMap;
  std::map<IView*, std::vector<std::string>> m_viewCmdMap;
  std::map<std::string, std::vector<std::shared_ptr<IView>>> mViewCmdMap;
  std::recursive_mutex m_syncRoot;

  static std::mutex m_staticSyncRoot;
  static std::atomic<Controller*> m_instance;
};

}  // namespace AppFramework
