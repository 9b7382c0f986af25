// Script-facing classes the client adds to every interpreter the Lua host creates:
//  - Application.Quit(code): ends the frame loop with that exit code (0 when left out); the engine's
//    application class has no script binding of its own;
//  - LuaHelper.GetNetManager / GetResManager / GetGameManager / GetSDKManager: the facade's managers,
//    registered only when no LuaHelper is bound, so the framework's own class wins once it exists;
//  - Engine.Object (name) and Engine.TextAsset (text), what ResourceManager:Load returns, when the
//    binding layer has not bound engine objects itself.
#pragma once

namespace client {

void InstallScriptBindings();

}  // namespace client
