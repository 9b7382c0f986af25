// Base of every view component: receives the messages it subscribed to.
#pragma once
#include "framework/MVC_Base.h"

namespace AppFramework {

class View : public MVC_Base, public IView {
 public:
  std::string TypeName() const override { return "View"; }
  void OnMessage(IMessage& /*message*/) override {}
};

}  // namespace AppFramework
