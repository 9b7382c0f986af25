// The settings asset's fields, one line each: JSON member and field name, type, value of a new
// asset, the AppConst accessor, and whether that accessor is generated for natives and scripts
// (SETTING_ACCESSOR) or there is none or a hand-written one (SETTING_NO_ACCESSOR). This list drives
// the asset's fields, its reading and writing, the AppConst accessors and their script bindings;
// adding a setting is one line here.
//
// X(member, type, default, accessor, ACCESS)
#pragma once

#define SETTING_ACCESSOR(...) __VA_ARGS__
#define SETTING_NO_ACCESSOR(...)

#define GAME_SETTINGS_FIELDS(X)                                                               \
  X(AppName, std::string, "", AppName, SETTING_ACCESSOR)                                      \
  X(LuaStartupName, std::string, "", LuaStartupName, SETTING_NO_ACCESSOR)                     \
  X(ResVersion, std::string, "", ResVersion, SETTING_ACCESSOR)                                \
  X(UpdateWebUrl, std::string, "", WebUrl, SETTING_ACCESSOR)                                  \
  X(BackUpWebUrl, std::string, "", BackUpWebUrl, SETTING_ACCESSOR)                            \
  X(ResPath, std::string, "", ResPath, SETTING_ACCESSOR)                                      \
  X(RelativeResPath, std::string, "", RelativeResPath, SETTING_ACCESSOR)                      \
  X(ServerIp, std::string, "", SocketAddress, SETTING_ACCESSOR)                               \
  X(ServerPort, int32_t, 0, SocketPort, SETTING_ACCESSOR)                                     \
  X(IsForceLoadPathRes, bool, false, IsForceLoadPathRes, SETTING_ACCESSOR)                    \
  X(ModeUrl, std::string, "", ModeUrl, SETTING_ACCESSOR)                                      \
  X(Mode, GameMode, GameMode::Develop1, Mode, SETTING_ACCESSOR)                               \
  X(DebugMode, bool, true, DebugMode, SETTING_ACCESSOR)                                       \
  X(LogMode, bool, false, LogMode, SETTING_ACCESSOR)                                          \
  X(configPlatform, PlatformSet, PlatformSet::Home, ConfigPlatform, SETTING_ACCESSOR)         \
  X(SDK, SDKType, SDKType::NONE, SDK, SETTING_NO_ACCESSOR) /* NONE in a debug build */        \
  X(IsShootLog, bool, false, IsShootLog, SETTING_ACCESSOR)                                    \
  X(ExampleMode, bool, false, ExampleMode, SETTING_ACCESSOR)                                  \
  X(UpdateMode, bool, true, UpdateMode, SETTING_ACCESSOR)                                     \
  X(LuaByteMode, bool, false, LuaByteMode, SETTING_ACCESSOR)                                  \
  X(LuaBundleMode, bool, false, LuaBundleMode, SETTING_ACCESSOR)                              \
  X(GameFrameRate, int32_t, 30, FrameRate, SETTING_ACCESSOR)                                  \
  X(IsPlayBackgroundSound, bool, true, IsPlayBackgroundSound, SETTING_ACCESSOR)               \
  X(IsPlayEffectSound, bool, true, IsPlayEffectSound, SETTING_ACCESSOR)                       \
  X(BackgroundSoundVolumeRate, float, 1.0f, BackgroundSoundVolumeRate, SETTING_ACCESSOR)      \
  X(EffectSoundVolumeRate, float, 1.0f, EffectSoundVolumeRate, SETTING_ACCESSOR)              \
  X(CurrentMode, std::string, "_build_local", CurrentMode, SETTING_NO_ACCESSOR)               \
  X(IsPreHot, bool, false, IsPreHot, SETTING_NO_ACCESSOR)                                     \
  X(PreHotPath, std::string, "r0", PreHotPath, SETTING_NO_ACCESSOR)                           \
  X(RecordKey, std::string, "", RecordKey, SETTING_NO_ACCESSOR) /* the record service's key */ \
  X(NetworkProbeHost, std::string, "www.baidu.com", NetworkProbeHost, SETTING_NO_ACCESSOR)    \
  X(GetResDirTokenHaiWai, std::string, "h7rd2k", GetResDirTokenHaiWai, SETTING_NO_ACCESSOR)   \
  X(GetResDirToken, std::string, "c3rd9m", GetResDirToken, SETTING_NO_ACCESSOR)               \
  X(UpdateBeginTokenHaiWai, std::string, "h7ub4p", UpdateBeginTokenHaiWai, SETTING_NO_ACCESSOR) \
  X(UpdateBeginToken, std::string, "c3ub6q", UpdateBeginToken, SETTING_NO_ACCESSOR)           \
  X(UpdateEndTokenHaiWai, std::string, "h7ue8s", UpdateEndTokenHaiWai, SETTING_NO_ACCESSOR)   \
  X(UpdateEndToken, std::string, "c3ue1t", UpdateEndToken, SETTING_NO_ACCESSOR)
