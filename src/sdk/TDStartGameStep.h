// Numbered start-up and entry steps reported to the analytics service.
#pragma once
#include <cstdint>

namespace AppFramework {

enum class TDStartGameStep : int32_t {
  StartSplash = 1,
  GetAppVersion = 2,
  GetResVersion = 3,
  UpdateResOK = 4,
  ClientUpdateOk = 5,
  LoadResOk = 6,
  LoginUI = 7,
  LoginOk = 8,
  ServerInfo = 9,
  ConnectServer = 10,
  ConnectServerOK = 11,
  GetPlayerInfo = 12,
  CreateRole = 21,
  CreateRoleOK = 22,
  EnterGame = 30,
};

}  // namespace AppFramework
