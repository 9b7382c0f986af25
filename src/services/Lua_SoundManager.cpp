#include "services/Lua_SoundManager.h"
