// Script-facing classes the client adds to every interpreter the Lua host creates:
//  - Application.Quit(code): ends the frame loop with that exit code (0 when left out); the engine's
//    application class has no script binding of its own.
#pragma once

namespace client {

void InstallScriptBindings();

}  // namespace client
