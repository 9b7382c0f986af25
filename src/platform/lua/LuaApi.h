// LuaJIT's C interface with C linkage, the one include the binding layer uses for it.
#pragma once
#include <lua.hpp>
