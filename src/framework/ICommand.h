// Commands: a new command object runs once per message bound to its class.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/Message.h"

namespace AppFramework {

class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute(IMessage& message) = 0;
};

// A command class as the registry keeps it: makes a fresh instance per message. A class that is not
// a command is still created (and then ignored), so the factory yields nullptr for it.
struct CommandType {
  std::string name;
  std::function<std::unique_ptr<ICommand>()> create;

  explicit operator bool() const { return static_cast<bool>(create); }

  template <class T>
  static CommandType Of(std::string name = {}) {
    static_assert(std::is_default_constructible_v<T>, "a command class needs a constructor without arguments");
    return CommandType{std::move(name), []() -> std::unique_ptr<ICommand> {
                         if constexpr (std::is_base_of_v<ICommand, T>) {
                           return std::make_unique<T>();
                         } else {
                           T created{};
                           (void)created;
                           return nullptr;
                         }
                       }};
  }
};

}  // namespace AppFramework
