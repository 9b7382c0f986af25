// Named notifications with a body and a type, delivered synchronously by the controller.
#pragma once
#include <string>

#include "framework/MessageBody.h"

namespace AppFramework {

// The contract a command works with. It has setters for the body and the type but none for the
// name, so a handler given an IMessage& can rewrite what later readers see but cannot rename the
// message.
class IMessage {
 public:
  virtual ~IMessage() = default;
  virtual std::string ToString() const = 0;
  virtual const std::string& Name() const = 0;
  virtual const MessageBody& Body() const = 0;
  virtual void SetBody(MessageBody body) = 0;
  virtual const std::string& Type() const = 0;
  virtual void SetType(std::string type) = 0;
};

class Message : public IMessage {
 public:
  // Leaves the type empty and the body without a value, so both print as null.
  explicit Message(std::string name) : m_name(std::move(name)) {}
  Message(std::string name, MessageBody body) : m_name(std::move(name)), m_body(std::move(body)) {}
  // The initialisers follow the order in which the members are declared, name, type, body, because
  // C++ runs them in that order whatever the list says.
  Message(std::string name, MessageBody body, std::string type)
      : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}

  // "Notification Name: <name>\nBody:<body or null>\nType:<type or null>"
  std::string ToString() const override;
  const std::string& Name() const override { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const MessageBody& Body() const override { return m_body; }
  void SetBody(MessageBody body) override { m_body = std::move(body); }
  const std::string& Type() const override { return m_type; }
  void SetType(std::string type) override { m_type = std::move(type); }

 private:
  std::string m_name;
  std::string m_type;
  MessageBody m_body;
};

}  // namespace AppFramework
