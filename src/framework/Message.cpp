/*
 * Renders a message as three labelled lines, showing an empty type as null.
 */
#include "framework/Message.h"

namespace AppFramework {

std::string Message::ToString() const {
  return "Notification Name: " + m_name + "\nBody:" + m_body.ToString() + "\nType:" + (m_type.empty() ? "null" : m_type);
}

}  // namespace AppFramework
