// The binding layer's own start-up script: the per-frame events UpdateBeat, LateUpdateBeat, FixedUpdateBeat.
#include "platform/lua/State.h"

namespace luab::detail {

// Run by State::Start with (logError, traceback); returns the three raise functions for the looper.
// Listeners: Beat:Add(func, self) or Beat.Add(func, self); Remove the same way. Each listener is called
// once per raise, as func(self, ...) when added with self, else func(...). A listener removed during a
// raise is not called any more; one added during a raise is first called on the next raise. A failing
// listener is logged and the others still run.
extern const char* const kStartupScript = R"lua(
local logError, traceback = ...
local xpcall, rawequal, type, error = xpcall, rawequal, type, error

local function NewEvent(name)
  local event, list, depth, dirty = {}, {}, 0, false

  local function args(a, b, c)
    if rawequal(a, event) then return b, c end
    return a, b
  end

  local function compact()
    local j = 0
    for i = 1, #list do
      local e = list[i]
      list[i] = nil
      if not e.dead then j = j + 1; list[j] = e end
    end
    dirty = false
  end

  function event.Add(a, b, c)
    local func, self = args(a, b, c)
    if type(func) ~= "function" then error(name .. ".Add expects a function", 2) end
    list[#list + 1] = { func = func, self = self }
  end

  function event.Remove(a, b, c)
    local func, self = args(a, b, c)
    for i = 1, #list do
      local e = list[i]
      if not e.dead and rawequal(e.func, func) and rawequal(e.self, self) then
        e.dead = true
        if depth > 0 then dirty = true else table.remove(list, i) end
        return true
      end
    end
    return false
  end

  function event.Count()
    local n = 0
    for i = 1, #list do if not list[i].dead then n = n + 1 end end
    return n
  end

  local function raise(...)
    depth = depth + 1
    local n = #list
    for i = 1, n do
      local e = list[i]
      if not e.dead then
        local ok, err
        if e.self ~= nil then ok, err = xpcall(e.func, traceback, e.self, ...)
        else ok, err = xpcall(e.func, traceback, ...) end
        if not ok then logError(err) end
      end
    end
    depth = depth - 1
    if depth == 0 and dirty then compact() end
  end

  return event, raise
end

local raiseUpdate, raiseLate, raiseFixed
UpdateBeat, raiseUpdate = NewEvent("UpdateBeat")
LateUpdateBeat, raiseLate = NewEvent("LateUpdateBeat")
FixedUpdateBeat, raiseFixed = NewEvent("FixedUpdateBeat")
return raiseUpdate, raiseLate, raiseFixed
)lua";

}  // namespace luab::detail
