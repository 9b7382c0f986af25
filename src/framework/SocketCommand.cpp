/*
 * Passes a socket event to the installed script callback, dropping messages whose body has another
 * type or that arrive with no callback set.
 */
#include "framework/SocketCommand.h"

namespace AppFramework {

namespace {
// Created on first use, so it exists even if the callback is installed during static
// initialisation.
SocketCommand::CallOnSocket& Hook() {
  static SocketCommand::CallOnSocket hook;
  return hook;
}
}  // namespace

void SocketCommand::SetCallOnSocket(CallOnSocket fn) { Hook() = std::move(fn); }

void SocketCommand::Execute(IMessage& message) {
  const Body* body = message.Body().As<Body>();
  if (!body) return;
  if (auto& call = Hook()) call(body->first, body->second);
}

}  // namespace AppFramework
