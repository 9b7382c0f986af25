/*
 * Delivers a message by name to one bound command or, when no command has that name, to the views
 * subscribed to it. Registration, removal and delivery share two maps under m_syncRoot, which is
 * recursive because views are called while it is held. Commands are copied out and run after the
 * lock is released.
 */
#include "framework/Controller.h"

#include <algorithm>

namespace AppFramework {

std::mutex Controller::m_staticSyncRoot;
std::atomic<Controller*> Controller::m_instance{nullptr};

Controller& Controller::Instance() {
  // This acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees the finished object. The second check, under the mutex, stops two first callers from each
  // making one.
  if (Controller* c = m_instance.load(std::memory_order_acquire)) return *c;
  std::lock_guard<std::mutex> lock(m_staticSyncRoot);
  if (Controller* c = m_instance.load(std::memory_order_relaxed)) return *c;
  auto* made = new Controller();
  m_instance.store(made, std::memory_order_release);
  return *made;
}

// References obtained from Instance() earlier dangle after this.
void Controller::ResetInstance() {
  std::lock_guard<std::mutex> lock(m_staticSyncRoot);
  delete m_instance.exchange(nullptr);
}

void Controller::InitializeController() {
  m_commandMap.clear();
  m_viewCmdMap.clear();
  mViewCmdMap.clear();
}

void Controller::ExecuteCommand(IMessage& message) {
  CommandType command;
  {
    std::lock_guard<std::recursive_mutex> lock(m_syncRoot);
    const std::string name = message.Name();
    if (auto found = m_commandMap.find(name); found != m_commandMap.end()) {
      // Copied, so a RemoveCommand() for this name after the lock is released cannot affect the
      // run.
      command = found->second;
    } else if (auto views = mViewCmdMap.find(name); views != mViewCmdMap.end()) {
      // Walk from the end and look the list up again each step: a view may subscribe or unsubscribe
      // (itself or others) while it is being notified.
      const long n = static_cast<long>(views->second.size());
      // With three views the order is 2, 1, 0: if view 2 unsubscribes itself, index 1 still names
      // the next one. A view added at the end during delivery lies past the start index.
      for (long i = n - 1; i >= 0; --i) {
        auto list = mViewCmdMap.find(name);
        if (list == mViewCmdMap.end()) break;  // the name's entry was dropped during delivery
        if (i >= static_cast<long>(list->second.size())) continue;  // entries after i were removed
        // This copy keeps the view alive through OnMessage() even if it unsubscribes itself there.
        std::shared_ptr<IView> view = list->second[static_cast<size_t>(i)];
        if (view) view->OnMessage(message);
      }
    }
  }
  // The command runs outside the lock, a new object per message.
  if (command) {
    // The factory may yield nullptr, and then nothing runs.
    if (std::unique_ptr<ICommand> instance = command.create()) instance->Execute(message);
  }
}

void Controller::RegisterCommand(const std::string& commandName, CommandType commandType) {
  std::lock_guard<std::recursive_mutex> lock(m_syncRoot);
  // A later registration replaces the earlier command of that name.
  m_commandMap[commandName] = std::move(commandType);
}

void Controller::RegisterViewCommand(const std::shared_ptr<IView>& view, const std::string& commandNames) {
  if (commandNames.empty()) return;
  std::lock_guard<std::recursive_mutex> lock(m_syncRoot);
  // Duplicates are kept: a view registered twice gets the message twice and needs two removals.
  mViewCmdMap[commandNames].push_back(view);
}

bool Controller::HasCommand(const std::string& commandName) {
  std::lock_guard<std::recursive_mutex> lock(m_syncRoot);
  return m_commandMap.count(commandName) != 0;
}

void Controller::RemoveCommand(const std::string& commandName) {
  std::lock_guard<std::recursive_mutex> lock(m_syncRoot);
  m_commandMap.erase(commandName);
}

void Controller::RemoveViewCommand(const std::shared_ptr<IView>& view, const std::string& commandNames) {
  if (commandNames.empty()) return;
  std::lock_guard<std::recursive_mutex> lock(m_syncRoot);
  auto found = mViewCmdMap.find(commandNames);
  if (found == mViewCmdMap.end()) return;
  auto& list = found->second;
  auto it = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<IView>& v) { return v.get() == view.get(); });
  if (it != list.end()) list.erase(it);
  // With 51 names an emptied list is dropped, leaving 50; with 50 or fewer it stays as an empty
  // entry.
  if (list.empty() && mViewCmdMap.size() > kKeepEmptyListsUpTo) mViewCmdMap.erase(found);
}

size_t Controller::ViewNameCount() {
  std::lock_guard<std::recursive_mutex> lock(m_syncRoot);
  return mViewCmdMap.size();
}

std::vector<std::shared_ptr<IView>> Controller::ViewsOf(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(m_syncRoot);
  auto found = mViewCmdMap.find(name);
  // Returns a copy, so the caller can walk it without the lock.
  return found == mViewCmdMap.end() ? std::vector<std::shared_ptr<IView>>{} : found->second;
}

bool Controller::HasViewList(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(m_syncRoot);
  // Also true for a list that has become empty but was kept.
  return mViewCmdMap.count(name) != 0;
}

}  // namespace AppFramework
