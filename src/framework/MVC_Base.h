// Base of every framework component: message subscription and cached getters for the facade and
// the managers. The manager classes live in later libraries, so the getters are templates that
// compile where the caller includes the manager's header.
#pragma once
#include <memory>
#include <string>

#include "framework/AppFacade.h"
#include "framework/Controller.h"
#include "framework/IView.h"
#include "platform/engine/Component.h"

namespace AppFramework {

class Lua_GameManager;
class Lua_LuaManager;
class ResourceManager;
class Lua_NetworkManager;
class Lua_SoundManager;
class Lua_TimerManager;
class Lua_ThreadManager;
class Lua_ObjectPoolManager;

class MVC_Base : public engine::Component {
 public:
  std::string TypeName() const override { return "MVC_Base"; }

 protected:
  // Subscribes / unsubscribes a view to one message name; an empty name does nothing.
  void RegisterMessage(IView* view, const std::string& message);
  void RemoveMessage(IView* view, const std::string& message);

  AppFacade& facade() { return AppFacade::Instance(); }

  template <class T = Lua_GameManager>
  engine::Ptr<T> GameManager() { return Cached<T>(m_GameMgr); }
  template <class T = Lua_LuaManager>
  engine::Ptr<T> LuaManager() { return Cached<T>(m_LuaMgr); }
  template <class T = ResourceManager>
  engine::Ptr<T> ResManager() { return Cached<T>(m_ResMgr); }
  template <class T = Lua_NetworkManager>
  engine::Ptr<T> NetManager() { return Cached<T>(m_NetMgr); }
  template <class T = Lua_SoundManager>
  engine::Ptr<T> SoundManager() { return Cached<T>(m_SoundMgr); }
  template <class T = Lua_TimerManager>
  engine::Ptr<T> TimerManager() { return Cached<T>(m_TimerMgr); }
  template <class T = Lua_ObjectPoolManager>
  engine::Ptr<T> ObjPoolManager() { return Cached<T>(m_ObjectPoolMgr); }

 private:
  // The cached manager while alive; otherwise asks the facade again and caches the answer.
  template <class T>
  engine::Ptr<T> Cached(engine::Ptr<engine::Component>& slot) {
    if (slot) return engine::Ptr<T>(std::static_pointer_cast<T>(slot.shared()));
    engine::Ptr<T> found = facade().GetManager<T>();
    slot = found;
    return found;
  }
  static std::shared_ptr<IView> Share(IView* view);

  engine::Ptr<engine::Component> m_GameMgr, m_LuaMgr, m_ResMgr, m_NetMgr, m_SoundMgr, m_TimerMgr, m_ThreadMgr,
      m_ObjectPoolMgr;
};

}  // namespace AppFramework
