#include "services/Lua_ThreadManager.h"
