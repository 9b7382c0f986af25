// The settings asset's fields, one line each: JSON member and field name, type, value of a new
// asset, the AppConst accessor, and whether that accessor is generated for natives and scripts
// (SETTING_ACCESSOR) or there is none or a hand-written one (SETTING_NO_ACCESSOR). This list drives
// the asset's fields, its reading and writing, the AppConst accessors and their script bindings;
// adding a setting is one line here.
//
// X(member, type, default, accessor, ACCESS)
#pragma once

// Last-column selector that expands to whatever it is handed. A row names it without parentheses,
// so it stays unexpanded until the body of X writes ACCESS(code) and the preprocessor scans the
// result again. It is variadic because code may hold commas outside parentheses, as in
// std::pair<int, int>, which a one-parameter macro would take as extra arguments. Example: with
// ACCESS(type accessor();) in X, the GameFrameRate row yields int32_t FrameRate(); under its
// accessor name, not its member name.
#define SETTING_ACCESSOR(...) __VA_ARGS__
// Counterpart that drops its arguments before the compiler sees them. With the same X, the SDK row
// yields nothing, so a hand-written accessor of that name does not clash with a generated one.
// Only code inside ACCESS(...) disappears; whatever else X writes is still produced for these
// rows, which is how they keep their field. Put the closing semicolon inside the parentheses too,
// or a stray one is left behind for each such row.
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
  X(PublisherSdkClass, std::string, "com.k7.publisher.GameSdk", PublisherSdkClass, SETTING_NO_ACCESSOR) \
  X(VellAppId, std::string, "318", VellAppId, SETTING_NO_ACCESSOR)                              \
  X(VellAppKey, std::string, "6f9323d7fe796eedb3f1022e8f264f7d", VellAppKey, SETTING_NO_ACCESSOR) \
  X(VellHWIosAppId, std::string, "327", VellHWIosAppId, SETTING_NO_ACCESSOR)                    \
  X(VellHWIosAppKey, std::string, "a3e6c9bf361d335a0383fbe30b449a64", VellHWIosAppKey, SETTING_NO_ACCESSOR) \
  X(VellHWIosAppSecret, std::string, "4bc20c0a067f85dae594ac335a88dcbd", VellHWIosAppSecret, SETTING_NO_ACCESSOR) \
  X(VellHWIosAdjustAppToken, std::string, "k3m8q2w7x5zt", VellHWIosAdjustAppToken, SETTING_NO_ACCESSOR) \
  X(VellHWIosAdjustEventTokens, std::string,                                                    \
    "activeEventToken#a1b2c3#loginEventToken#d4e5f6#registerEventToken#g7h8i9#placeOrderEventToken#j0k1l2#rechargeEventToken#m3n4o5", \
    VellHWIosAdjustEventTokens, SETTING_NO_ACCESSOR)                                            \
  X(VellIosGameId, std::string, "319", VellIosGameId, SETTING_NO_ACCESSOR)                      \
  X(VellIosTrackingAppId, std::string, "9c2e7a1f5b3d8064e2a9c7f1b5d3e806", VellIosTrackingAppId, SETTING_NO_ACCESSOR) \
  X(VellIosQeAppId, std::string, "Qe7Lm2Xa", VellIosQeAppId, SETTING_NO_ACCESSOR)               \
  X(VellIosKorvenAppKey, std::string, "2daa1fe3d17f63407c54adb653a43da", VellIosKorvenAppKey, SETTING_NO_ACCESSOR) \
  X(VellIosAppKey, std::string, "e5a155aa9c6fd075974cfa4ac8b280f9", VellIosAppKey, SETTING_NO_ACCESSOR) \
  X(VellIosWxAppId, std::string, "wx3f8a1c6e9b2d4705", VellIosWxAppId, SETTING_NO_ACCESSOR)      \
  X(VellIosWxSecret, std::string, "8adc2d58060070e65059a952d87a7f3a", VellIosWxSecret, SETTING_NO_ACCESSOR) \
  X(VellIosUniversalLink, std::string, "https://download.quenra.example/apple-app-site-association", \
    VellIosUniversalLink, SETTING_NO_ACCESSOR)                                                  \
  X(VellIosAdjustAppToken, std::string, "p9r4t6v1y8bc", VellIosAdjustAppToken, SETTING_NO_ACCESSOR) \
  X(VellIosAdjustEventTokens, std::string,                                                      \
    "activeEventToken#p6q7r8#loginEventToken#s9t0u1#registerEventToken#v2w3x4#placeOrderEventToken#y5z6a7#rechargeEventToken#b8c9d0", \
    VellIosAdjustEventTokens, SETTING_NO_ACCESSOR)                                              \
  X(DLVAdjustAppToken, std::string, "h2j5n8r3u6wd", DLVAdjustAppToken, SETTING_NO_ACCESSOR) \
  X(NetworkProbeHost, std::string, "www.baidu.com", NetworkProbeHost, SETTING_NO_ACCESSOR)    \
  X(GetResDirTokenHaiWai, std::string, "h7rd2k", GetResDirTokenHaiWai, SETTING_NO_ACCESSOR)   \
  X(GetResDirToken, std::string, "c3rd9m", GetResDirToken, SETTING_NO_ACCESSOR)               \
  X(UpdateBeginTokenHaiWai, std::string, "h7ub4p", UpdateBeginTokenHaiWai, SETTING_NO_ACCESSOR) \
  X(UpdateBeginToken, std::string, "c3ub6q", UpdateBeginToken, SETTING_NO_ACCESSOR)           \
  X(UpdateEndTokenHaiWai, std::string, "h7ue8s", UpdateEndTokenHaiWai, SETTING_NO_ACCESSOR)   \
  X(UpdateEndToken, std::string, "c3ue1t", UpdateEndToken, SETTING_NO_ACCESSOR)
