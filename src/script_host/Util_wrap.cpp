// Util for the scripts: every member but the Add and Get families (they take a component type).
#include <string>
#include <vector>

#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"
#include "script_host/Util.h"

namespace AppFramework {

namespace {

int32_t IntOfNumber(double o) { return Util::Int(o); }
int32_t IntOfText(std::string_view o) { return Util::Int(o); }
int64_t LongOfNumber(double o) { return Util::Long(o); }
int64_t LongOfText(std::string_view o) { return Util::Long(o); }
float FloatOfNumber(double o) { return Util::Float(o); }
float FloatOfText(std::string_view o) { return Util::Float(o); }
int RandomInt(int min, int max) { return Util::Random(min, max); }
float RandomFloat(float min, float max) { return Util::Random(min, max); }
void LogText(const std::string& s) { Util::Log(s); }
void LogValue(const luab::Value& v) { Util::Log(v); }

// CallMethod(module, func, ...): the function's results as an array, or nil without a host or function.
int CallMethodScript(lua_State* L) {
  std::string module(luab::Stack<std::string_view>::Get(L, 1));
  std::string func(luab::Stack<std::string_view>::Get(L, 2));
  std::vector<luab::Value> args;
  for (int i = 3; i <= lua_gettop(L); ++i) args.push_back(luab::Value::From(L, i));
  auto results = Util::CallMethod(module, func, args);
  if (!results) {
    lua_pushnil(L);
    return 1;
  }
  return luab::Push(L, *results);
}

}  // namespace

void Register_Util(lua_State* L) {
  luab::Class<Util>(L, "AppFramework.Util")
      .Constructor<>()
      .StaticProperty<&Util::PersistDataPath>("PersistDataPath")
      .Static<&Util::StreamAssetPath>("StreamAssetPath")
      .Static<&Util::GetRelativePath>("GetRelativePath")
      .Static<&IntOfNumber, &IntOfText>("Int")
      .Static<&LongOfNumber, &LongOfText>("Long")
      .Static<&FloatOfNumber, &FloatOfText>("Float")
      .Static<&RandomInt, &RandomFloat>("Random")
      .Static<&Util::Uid>("Uid")
      .Static<&Util::GetTime>("GetTime")
      .StaticProperty<&Util::NetAvailable>("NetAvailable")
      .StaticProperty<&Util::IsWifi>("IsWifi")
      .Static<&Util::SetActive>("SetActive")
      .Static<&Util::Child>("Child")
      .Static<&Util::Peer>("Peer")
      .Static<&Util::ClearChild>("ClearChild")
      .Static<&Util::MD5File>("MD5File")
      .Static<&Util::FileSize>("FileSize")
      .Static<&Util::GetFileText>("GetFileText")
      .Static<&Util::CheckRuntimeFile>("CheckRuntimeFile")
      .Static<&Util::CheckEnvironment>("CheckEnvironment")
      .Static<&Util::SetPre>("SetPre")
      .Static<&Util::ClearMemory>("ClearMemory")
      .Static<&LogText, &LogValue>("Log")
      .Static<&Util::LogWarning>("LogWarning")
      .Static<&Util::LogError>("LogError")
      .Static<&Util::TimeCountStart>("TimeCountStart")
      .Static<&Util::TimeCountEnd>("TimeCountEnd")
      .Static<&CallMethodScript>("CallMethod");
}

}  // namespace AppFramework
