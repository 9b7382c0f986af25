#include "services/Lua_TimerManager.h"
