#include "services/Lua_ObjectPoolManager.h"
