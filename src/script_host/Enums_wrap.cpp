// The framework's enumerations as tables of numbers: AppFramework.SDKType.RK == 2, and SDKType.RK.
#include "framework/BindType.h"
#include "framework/GameMode.h"
#include "framework/HWaiType.h"
#include "framework/PlatformSet.h"
#include "framework/SDKType.h"
#include "platform/lua/Binder.h"
#include "script_host/LuaBinder.h"

namespace AppFramework {

namespace {
// Gives a table entry its number as a double, the number type of Lua. An int32_t fits a double
// exactly, so nothing is rounded on the way: RK, 2 in C++, arrives as 2 and compares equal to a
// plain 2 in a script.
template <class E>
constexpr double N(E e) {
  return static_cast<double>(static_cast<int32_t>(e));
}
}  // namespace

// Each string is the name scripts see, and each N(...) takes its value from the C++ enum.
// Renumbering an enumerator therefore needs no edit here, but a new one stays unknown to scripts
// until it gets a line in its table.
void Register_Enums(lua_State* L) {
  luab::Enum(L, "AppFramework.GameMode",
             {{"Develop1", N(GameMode::Develop1)},
              {"Develop2", N(GameMode::Develop2)},
              {"Develop3", N(GameMode::Develop3)},
              {"Test", N(GameMode::Test)},
              {"Release", N(GameMode::Release)},
              {"HaiWai", N(GameMode::HaiWai)},
              {"HaiWaiTest", N(GameMode::HaiWaiTest)},
              {"TaiWan", N(GameMode::TaiWan)},
              {"TaiWanTest", N(GameMode::TaiWanTest)}});
  luab::Enum(L, "AppFramework.PlatformSet",
             {{"HaiWai", N(PlatformSet::HaiWai)},
              {"TaiWan", N(PlatformSet::TaiWan)},
              {"Home", N(PlatformSet::Home)},
              {"TarnHW", N(PlatformSet::TarnHW)},
              {"VellXX", N(PlatformSet::VellXX)},
              {"PX", N(PlatformSet::PX)}});
  luab::Enum(L, "AppFramework.SDKType",
             {{"NONE", N(SDKType::NONE)},
              {"RK", N(SDKType::RK)},
              {"HWai", N(SDKType::HWai)},
              {"Lumora", N(SDKType::Lumora)},
              {"TarnSDK", N(SDKType::TarnSDK)},
              {"VELLHWMYCARD", N(SDKType::VELLHWMYCARD)}});
  // Google and Apple are names in BindType too, but their numbers come from a separate enum, so
  // values of the two tables are not interchangeable.
  luab::Enum(L, "AppFramework.HWaiType",
             {{"None", N(HWaiType::None)},
              {"Google", N(HWaiType::Google)},
              {"zu", N(HWaiType::zu)},
              {"Apple", N(HWaiType::Apple)}});
  luab::Enum(L, "AppFramework.BindType",
             {{"Google", N(BindType::Google)},
              {"Facebook", N(BindType::Facebook)},
              {"Apple", N(BindType::Apple)},
              {"Phone", N(BindType::Phone)}});
}

}  // namespace AppFramework
