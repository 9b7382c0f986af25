// Message names shared by the pipeline, the loading panel, the Lua host and the boot view.
#pragma once

namespace AppFramework {

// The texts do not share one casing rule: UPDATE_END is UpdateEnd but GAME_UPDATE_END is
// gameUpdateEnd. Code that writes the literal instead of the constant has to copy it exactly.
struct NotiConst {
  static constexpr const char* START_UP = "StartUp";
  // The message SocketCommand handles; its body has to be the pair that command reads, or the
  // command returns without calling the script.
  static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
  static constexpr const char* GAME_UPDATE_END = "gameUpdateEnd";
  static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
  static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
  static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
  static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
  static constexpr const char* UPDATE_MINIPROGRESS = "UpdateMiniProgress";
  static constexpr const char* UPDATE_ERROR = "UpdateError";
  static constexpr const char* UPDATE_END = "UpdateEnd";
  static constexpr const char* UPDATE_TIP = "UpdateTip";
  static constexpr const char* UPDATE_ISLOADSASSET = "UpdateIsLoadSAsset";
  static constexpr const char* STARTLUA_END = "StartLuaEnd";
  static constexpr const char* GAME_STARTUP_CHILD_FRAMEWORK = "gameStartUpChildFrameWork";
};

}  // namespace AppFramework
