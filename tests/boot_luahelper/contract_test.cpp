// The script contract as the scripts see it: one script run by the real host calls every registered
// member of LuaHelper, Util, LuaCommonFun and QN_Game once and checks each result; then wrong-type
// and nil arguments each raise a script error naming the member, and the host goes on running.
#include <gtest/gtest.h>

#include "HelperFixture.h"
#include "boot/QN_Game.h"
#include "services/Lua_NetworkManager.h"
#include "services/Lua_TimerManager.h"
#include "support/TempDir.h"

namespace luahelper_test {
namespace {

// A failed check adds its name to a list instead of stopping the script, so one run reports every
// mismatch; the list is published in the last statement and stays unset if an error ends the
// script early. Order matters: the nil ping and zero lastClearTime are read before SendPing, and
// the dictionaries are looked up before being replaced. The number checks fix rounding of halves
// to even: Int(2.5) is 2, Long(3.5) is 4, Float(0.125) is 0.12 and Float(0.375) is 0.38. The
// handlers bound here are only fired later, by the C++ test.
constexpr const char* kContract = R"LUA(
local failures = {}
local function check(name, ok) if not ok then table.insert(failures, name) end end
local function near(a, b) return type(a) == 'number' and math.abs(a - b) < 1e-6 end
local function noted(tag) return function(...) table.insert(calls, tag) end end

-- LuaHelper: fields and properties
check('ping', LuaHelper.ping == nil)
LuaHelper.ping = nil
check('pingValue', LuaHelper.pingValue == -100)
LuaHelper.pingValue = -100
check('lastClearTime', LuaHelper.lastClearTime == 0)
check('isReach', LuaHelper.isReach == false)
check('IsReach', LuaHelper.IsReach == false)
LuaHelper.IsReach = false
-- device and platform
check('PlatformInt', LuaHelper.PlatformInt() == 11)
check('PlatformDefine', LuaHelper.PlatformDefine() == 1)
check('Language', LuaHelper.Language() == 10)
check('DeviceModel', LuaHelper.DeviceModel() == 'Headless')
check('OperatingSystem', LuaHelper.OperatingSystem() == 'Android OS 12')
check('DeviceUniqueIdentifier', LuaHelper.DeviceUniqueIdentifier() == SDKManager.GetDeviceUniqueIdentifierID()
      and string.sub(LuaHelper.DeviceUniqueIdentifier(), 1, 8) == 'ANDROID-')
check('GetCountry', LuaHelper.GetCountry() == SDKManager.GetCountry() and type(LuaHelper.GetCountry()) == 'string')
local mp = LuaHelper.MousePosition()
check('MousePosition', mp.x == 12 and mp.y == 34 and mp.z == 0)
check('GetType', LuaHelper.GetType('AppFramework.Util') == Util and LuaHelper.GetType('Quenra.QN_Game') == QN_Game
      and LuaHelper.GetType('Nope.Nothing') == nil and LuaHelper.GetType('Engine.GameObject') == nil)
LuaHelper.SetDebugEnable(true)
-- managers
check('GetTimerManager', LuaHelper.GetTimerManager() ~= nil)
check('GetResManager', LuaHelper.GetResManager() == nil)
check('GetNetManager', LuaHelper.GetNetManager() ~= nil and LuaHelper.GetNetManager() == LuaHelper.GetNetManager())
check('GetSoundManager', LuaHelper.GetSoundManager() == nil)
check('GetTimeManager', LuaHelper.GetTimeManager() == nil)
check('GetPoolManager', LuaHelper.GetPoolManager() == nil)
check('GetSDKManager', LuaHelper.GetSDKManager() == nil)
-- ping
LuaHelper.SendPing('127.0.0.1')
check('SendPing', LuaHelper.ping ~= nil and LuaHelper.ping.ip == '127.0.0.1' and LuaHelper.isReach == true)
check('GetPingValue', type(LuaHelper.GetPingValue()) == 'number')
-- UI binding
local copy = LuaHelper.AddChild(tpl, list, Engine.Vector3.New(1, 2, 3))
check('AddChild', copy.name == 'tpl' and copy.parent == list and copy.localPosition.y == 2)
LuaHelper.AddBtnOnClick(btn, noted('btn'), false)
LuaHelper.AddOnClick(slider, noted('slider'))
LuaHelper.AddLongPress(longBtn, 1, noted('long'))
LuaHelper.ReleaseLongPress(longBtn, noted('release'))
LuaHelper.SetBtnEvent(btn, noted('listener'), 'onClick')
-- script hooks (no update manager here: nothing happens)
LuaHelper.RegisterLuaUpdate(function() end)
LuaHelper.CheckIsNeedUpdateRes(function() end)
local got
LuaHelper.OnCallLuaFunc('abc', function(d) got = d end)
check('OnCallLuaFunc', got == 'abc')
LuaHelper.OnJsonCallFunc('{"a":1}', function(d) got = d end)
check('OnJsonCallFunc', got == '{"a":1}')
-- text and digests
check('MD5Encrypt', LuaHelper.MD5Encrypt('abc') == '900150983cd24fb0d6963f7d28e17f72')
check('GetStringByteLength', LuaHelper.GetStringByteLength('ab') == 2)
check('IsSpecialChar', LuaHelper.IsSpecialChar('a b') == true and LuaHelper.IsSpecialChar('ab') == false)
-- quality levels
LuaHelper.ModifySettingsBasedOnPerformanceBySet()
LuaHelper.ModifySettingsBasedOnPerformance()
LuaHelper.ModifySettingsBasedOnPerformance(0, 1, 2)
LuaHelper.SetQualitySettings(2)

-- Util
check('Util.New', Util.New() ~= nil)
check('PersistDataPath', string.sub(Util.PersistDataPath, -12) == '/quenragame/')
check('StreamAssetPath', string.sub(Util.StreamAssetPath(), 1, 11) == 'jar:file://')
check('GetRelativePath', string.sub(Util.GetRelativePath(), 1, 8) == 'file:///')
check('Int', Util.Int(2.5) == 2 and Util.Int('7') == 7)
check('Long', Util.Long(3.5) == 4 and Util.Long('-8') == -8)
check('Float', near(Util.Float(0.125), 0.12) and near(Util.Float('0.375'), 0.38))
check('Random', Util.Random(3, 4) == 3 and Util.Random(1.5, 1.5) == 1.5)
check('Uid', Util.Uid('s1_1001') == '1001')
check('GetTime', Util.GetTime() > 1.6e12)
check('NetAvailable', Util.NetAvailable == true)
check('IsWifi', Util.IsWifi == true)
Util.SetActive(hidden, false)
check('SetActive', hidden.activeSelf == false)
check('Child', Util.Child(list, 'tpl').name == 'tpl')
check('Peer', Util.Peer(list, 'btn').name == 'btn')
Util.ClearChild(trash)
check('MD5File', Util.MD5File(file) == '900150983cd24fb0d6963f7d28e17f72')
check('FileSize', Util.FileSize(file) == 3)
check('GetFileText', Util.GetFileText(file) == 'abc')
check('CheckRuntimeFile', Util.CheckRuntimeFile() == 0)
check('CheckEnvironment', Util.CheckEnvironment() == true)
Util.SetPre()
Util.ClearMemory()
Util.Log('plain')
Util.Log(42)
Util.LogWarning('warned')
Util.LogError('contract error line')
Util.TimeCountStart()
Util.TimeCountEnd('timed')
Game = { Twice = function(n) return n * 2 end }
local r = Util.CallMethod('Game', 'Twice', 21)
check('CallMethod', r ~= nil and r[1] == 42 and Util.CallMethod('Game', 'Missing') == nil)

-- LuaCommonFun
LuaCommonFun.GetResources()
check('imgLanguageNameDic', LuaCommonFun.imgLanguageNameDic['10'] == 'EN')
check('helpCodeDic', LuaCommonFun.helpCodeDic['6#40'] == 'zh_CN')
check('GetimgLanguageName', LuaCommonFun.GetimgLanguageName(40) == 'CN' and LuaCommonFun.GetimgLanguageName(99) == 'EN')
check('GetSystemLanguage', LuaCommonFun.GetSystemLanguage() == 'EN')
check('GetSystemLanguageAIhelp', LuaCommonFun.GetSystemLanguageAIhelp(6) == 'zh_CN')
LuaCommonFun.helpCodeDic = { ['10'] = 'en-GB' }
check('helpCodeDic replaced', LuaCommonFun.GetSystemLanguageAIhelp(10) == 'en-GB')
LuaCommonFun.imgLanguageNameDic = { ['10'] = 'EN' }

-- Quenra.QN_Game
local game = QN_Game.Instance
check('Instance', game ~= nil and game == Quenra.QN_Game.Instance and game.gameObject.name == 'GameManager')
QN_Game.InitLogViewer()
game:sendRecord(1, 'x')
check('ObbNoticeText', game.ObbNoticeText == nil)
game.ObbNoticeText = notice
check('ObbNoticeText set', game.ObbNoticeText == notice)
check('UICanvasTf', game.UICanvasTf.name == 'Canvas')
check('UICanvasRT', game.UICanvasRT ~= nil)
game.UICanvasTf = game.UICanvasTf
check('IsFetching', QN_Game.IsFetching == false)
QN_Game.IsFetching = false
check('ObbDownloader', QN_Game.ObbDownloader == nil)
QN_Game.ObbDownloader = nil
check('IsSplashOK', QN_Game.IsSplashOK == false)
QN_Game.IsSplashOK = false

contract_failures = table.concat(failures, ', ')
)LUA";

// Prepares the world both tests run against: the game object with its canvas, two managers, and
// script globals for the objects, the notice text and the file path. The scripts use these globals
// by name, so renaming an object here also means changing the script texts.
class ContractTest : public HelperTest {
 protected:
  // The base set-up comes first because it creates the Lua host, the event system and the UI
  // canvas that the lines below build on.
  void SetUp() override {
    HelperTest::SetUp();
    // This canvas belongs to the game component and is separate from the fixture's "UICanvas",
    // which holds the widgets. The script expects game.UICanvasTf to be named "Canvas" and
    // UICanvasRT to be present, so the canvas and its RectTransform are in place before QN_Game is
    // added.
    auto canvas = engine::GameObject::Create("Canvas", gm_);
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::CanvasScaler>();
    game_ = gm_->AddComponent<Quenra::QN_Game>();
    // Only the network and timer managers are added. The script expects those two getters to
    // return an object and the resource, sound, time, pool and SDK getters to return nil, so
    // adding another manager here can break its checks.
    AppFramework::AppFacade::Instance().AddManager<AppFramework::Lua_NetworkManager>();
    AppFramework::AppFacade::Instance().AddManager<AppFramework::Lua_TimerManager>();
    auto list = Object("list");
    // The template is a child of the list, not of the canvas as Object() would make it, so that
    // Util.Child(list, 'tpl') can find it. It therefore has to be exposed by hand.
    auto tpl = engine::GameObject::Create("tpl", list);
    Expose("tpl", tpl);
    Object("btn")->AddComponent<engine::Button>();
    Object("slider")->AddComponent<engine::Slider>();
    Object("longBtn")->AddComponent<AppFramework::UILongPressButton>();
    Object("hidden");
    // Two children give Util.ClearChild more than one object to remove; the test later expects a
    // count of 0.
    auto trash = Object("trash");
    engine::GameObject::Create("t1", trash);
    engine::GameObject::Create("t2", trash);
    Expose("notice", Object("notice")->AddComponent<engine::Text>());
    // The content links several checks: "abc" has a size of 3, reads back as the same text and has
    // the same digest that MD5Encrypt('abc') returns.
    testing_support::WriteFile((tmp_ / "f.txt").string(), "abc");
    Expose("file", (tmp_ / "f.txt").string());
    // Moving the pointer gives MousePosition a known answer: x is 12, y is 34 and z is 0.
    es_->Process({engine::PointerAction::Kind::Move, {12, 34}});
  }
  Ptr<Quenra::QN_Game> game_;
};

// Works in two stages. The script checks return values and properties as it runs; afterwards the
// test operates the widgets from C++ to see that the functions bound by the script are really
// called.
TEST_F(ContractTest, EveryMemberOnceWithValidArguments) {
  // This stops the test only when the script itself raises an error. Failed checks leave the run
  // successful and show up in the comparison on the next line.
  ASSERT_TRUE(Run(kContract)) << Eval("contract_failures");
  EXPECT_EQ(Eval("contract_failures"), "");
  EXPECT_TRUE(log_.Contains("dID:ANDROID-"));
  // The label given to Util.TimeCountEnd opens the log line. The measured time is left out of the
  // check because it differs from run to run.
  EXPECT_TRUE(log_.Contains("timed 代码执行时间："));
  // The bindings the script made answer.
  engine::Engine::Current().RunFrames(1);
  // The frame run just before lets the removal asked for by Util.ClearChild take effect before the
  // children are counted.
  EXPECT_EQ(engine::GameObject::Find("UICanvas/trash")->childCount(), 0);
  // A direct click reaches only the Button's own handlers, so it adds one "btn" and does not
  // involve the listener component.
  engine::GameObject::Find("UICanvas/btn")->GetComponent<engine::Button>()->Click();
  engine::PointerEventData e;
  // The click event reaches every handler on the object: the Button adds the second "btn", then
  // the listener bound through SetBtnEvent adds "listener".
  engine::ExecuteEvents::Execute(engine::GameObject::Find("UICanvas/btn"), e, engine::EventKind::PointerClick);
  engine::GameObject::Find("UICanvas/slider")->GetComponent<engine::Slider>()->set_value(0.5f);
  auto lb = engine::GameObject::Find("UICanvas/longBtn")->GetComponent<AppFramework::UILongPressButton>();
  lb->onLongPress->Invoke();
  lb->onRelease->Invoke();
  // The full string fixes both number and order: "btn" from the direct click, "btn listener" from
  // the event, then the slider, the long press and the release.
  EXPECT_EQ(Calls(), "btn btn listener slider long release");
}

// Bad arguments must surface as errors a script can catch, and the text must name the member so
// that the failing call can be found.
TEST_F(ContractTest, WrongTypesAndNilsRaiseErrorsNamingTheMember) {
  struct Row {
    // Text that must occur somewhere in the error message; for properties it is the property's
    // name.
    const char* member;
    const char* call;
  };
  // The rows show that arguments are not loosely converted: SetDebugEnable(1) and
  // SetActive(hidden, 'no') fail although Lua treats both values as true. Some rows pass the right
  // outer type with unsuitable content: btn is a real object without the long press component, and
  // { a = 1 } is a table holding a number where helpCodeDic holds strings. Assignments to
  // properties are checked in the same way as calls.
  const Row rows[] = {
      {"MD5Encrypt", "LuaHelper.MD5Encrypt(nil)"},
      {"MD5Encrypt", "LuaHelper.MD5Encrypt({})"},
      {"GetStringByteLength", "LuaHelper.GetStringByteLength(nil)"},
      {"IsSpecialChar", "LuaHelper.IsSpecialChar(true)"},
      {"SendPing", "LuaHelper.SendPing({})"},
      {"SetQualitySettings", "LuaHelper.SetQualitySettings('high')"},
      {"SetDebugEnable", "LuaHelper.SetDebugEnable(1)"},
      {"GetType", "LuaHelper.GetType(nil)"},
      {"AddChild", "LuaHelper.AddChild(nil, list, Engine.Vector3.New())"},
      {"AddChild", "LuaHelper.AddChild(tpl, list, 5)"},
      {"AddBtnOnClick", "LuaHelper.AddBtnOnClick(nil, function() end, false)"},
      {"AddBtnOnClick", "LuaHelper.AddBtnOnClick(btn, function() end, 'yes')"},
      {"AddOnClick", "LuaHelper.AddOnClick(btn, 5)"},
      {"AddOnClick", "LuaHelper.AddOnClick('btn', function() end)"},
      {"AddLongPress", "LuaHelper.AddLongPress(longBtn, 'one', function() end)"},
      {"AddLongPress", "LuaHelper.AddLongPress(btn, 1, function() end)"},
      {"ReleaseLongPress", "LuaHelper.ReleaseLongPress(nil, function() end)"},
      {"SetBtnEvent", "LuaHelper.SetBtnEvent(nil, function() end, 'onClick')"},
      {"OnCallLuaFunc", "LuaHelper.OnCallLuaFunc(nil, function() end)"},
      {"OnJsonCallFunc", "LuaHelper.OnJsonCallFunc(nil, function() end)"},
      {"ModifySettingsBasedOnPerformance", "LuaHelper.ModifySettingsBasedOnPerformance('a', 'b', 'c')"},
      {"IsReach", "LuaHelper.IsReach = 'yes'"},
      {"pingValue", "LuaHelper.pingValue = 'x'"},
      {"Int", "Util.Int(nil)"},
      {"Long", "Util.Long({})"},
      {"Float", "Util.Float(nil)"},
      {"Random", "Util.Random('a', 'b')"},
      {"Uid", "Util.Uid(nil)"},
      {"SetActive", "Util.SetActive(nil, true)"},
      {"SetActive", "Util.SetActive(hidden, 'no')"},
      {"Child", "Util.Child(nil, 'a')"},
      {"Peer", "Util.Peer(list, nil)"},
      {"ClearChild", "Util.ClearChild(5)"},
      {"MD5File", "Util.MD5File(nil)"},
      {"FileSize", "Util.FileSize(nil)"},
      {"GetFileText", "Util.GetFileText(nil)"},
      {"LogWarning", "Util.LogWarning(nil)"},
      {"TimeCountEnd", "Util.TimeCountEnd(nil)"},
      {"CallMethod", "Util.CallMethod(nil, 'x')"},
      {"GetimgLanguageName", "LuaCommonFun.GetimgLanguageName('x')"},
      {"GetSystemLanguageAIhelp", "LuaCommonFun.GetSystemLanguageAIhelp(nil)"},
      {"imgLanguageNameDic", "LuaCommonFun.imgLanguageNameDic = 5"},
      {"helpCodeDic", "LuaCommonFun.helpCodeDic = { a = 1 }"},
      {"sendRecord", "QN_Game.Instance:sendRecord('x', 'y')"},
      {"sendRecord", "QN_Game.Instance:sendRecord(1, nil)"},
      {"IsFetching", "QN_Game.IsFetching = 'yes'"},
      {"IsSplashOK", "QN_Game.IsSplashOK = nil"},
      {"ObbNoticeText", "QN_Game.Instance.ObbNoticeText = 5"},
      {"ObbDownloader", "QN_Game.ObbDownloader = 5"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.call);
    // The call is wrapped in a function because some rows are assignments, which Lua accepts only
    // as statements. pcall returns false and the message on failure, and select(2, ...) picks the
    // message.
    const std::string err = Eval(std::string("select(2, pcall(function() ") + row.call + " end))");
    // A call that succeeds gives pcall no second result, which reads as "nil" here. Checking this
    // first separates a missing error from one with the wrong text.
    EXPECT_NE(err, "nil") << "no error";
    EXPECT_NE(err.find(row.member), std::string::npos) << err;
  }
  // After all the caught errors, the same Lua state must still evaluate plain code and registered
  // members.
  EXPECT_EQ(Eval("1 + 1"), "2");
  // An empty string is a valid argument with a digest of its own, whereas the nil in the first row
  // is an error.
  EXPECT_EQ(Eval("LuaHelper.MD5Encrypt('')"), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
}  // namespace luahelper_test
