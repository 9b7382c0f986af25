// The SDK manager's services that call the game activity directly: device identity, consent, store,
// clipboard, shares and screen captures.
#include <sys/random.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/engine/Clipboard.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameBuffer.h"
#include "platform/engine/Log.h"
#include "platform/engine/SettingsStore.h"
#include "platform/lua/Error.h"
#include "sdk/GameActivity.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKManagerDetail.h"

namespace AppFramework {

using sdk_detail::CallOnce;
using sdk_detail::InEditor;
using sdk_detail::OnPlatform;
using sdk_detail::Text;

namespace {

// Reaches the game activity without the adapter, so these services do not depend on Start having
// created one. In the editor most queries give a fixed answer, while the store and restart calls
// run on Android only. Shares and the safe-area query keep the script function in a field and
// answer it through the one-shot Process methods. A capture instead carries its own copy of the
// function through a coroutine to Captured. The device id comes from the activity, else from the
// settings under this key, else from a new random value.
constexpr const char* kDeviceIdKey = "Player_DeviceUniqueIdentifier";

// 128 bits from the system's cryptographic source as 32 lowercase hexadecimal digits.
std::string RandomDeviceId() {
  unsigned char bytes[16];
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked, so the loop continues from the part already
  // filled.
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      // A signal can interrupt the call before any byte arrives, and it is then simply repeated.
      // Any other error ends in an exception, so an id is never built from unfilled bytes.
      if (errno == EINTR) continue;
      throw luab::Error("no random source for the device id");
    }
    got += static_cast<size_t>(n);
  }
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // The high half of the byte goes first and a leading zero is kept: 10 gives "0a" and 63 gives
    // "3f", so 16 bytes always make 32 digits.
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace

// ---- class-level services ----

std::string SDKManager::GetDeviceUniqueIdentifierID() {
  auto& e = engine::Engine::Current();
  // The editor's identifier is returned as it is, without the "ANDROID-" prefix.
  if (e.device().isEditor) return e.device().deviceUniqueIdentifier;
  // No answer and an empty answer are treated alike: both lead to the stored id.
  std::string id = GameActivity::CallStaticWithActivity("GetDeviceUniqueIdentifierID").value_or("");
  if (id.empty()) {
    auto& prefs = e.prefs();
    // An empty stored text counts as missing. Changing the key would give a device that relies on
    // this fallback a new identity.
    id = prefs.HasKey(kDeviceIdKey) ? prefs.GetString(kDeviceIdKey) : std::string();
    if (id.empty()) {
      id = RandomDeviceId();
      prefs.SetString(kDeviceIdKey, id);
      // Saved at once, so that the next start finds the same id. The prefix is not part of the
      // stored text; it is added on return.
      prefs.Save();
    }
  }
  return "ANDROID-" + id;
}

std::string SDKManager::GetTDDeviceID() {
  // InEditor is also false when no engine is running, so the activity is asked in that case too.
  if (InEditor()) return "isnot in mobilePhone";
  return GameActivity::CallText("getTDDeviceID");
}

std::string SDKManager::GetCountry() {
  if (InEditor()) return "cn";
  return GameActivity::CallText("getCountry");
}

// In the editor the answer is true and the activity is not called, because the right side is then
// skipped. The other yes-or-no queries follow the same pattern.
bool SDKManager::isShowConsent() { return InEditor() || GameActivity::CallBool("getIsShowConsent"); }

void SDKManager::showConsent() {
  engine::Log::Info("show consent");
  if (!InEditor()) GameActivity::Call("showConsent");
}

bool SDKManager::isShowAIHelp() { return InEditor() || GameActivity::CallBool("getIsShowAIHelp"); }
bool SDKManager::isPreRegister() { return InEditor() || GameActivity::CallBool("isPreRegister"); }
std::string SDKManager::GetPreGoodsGoogleID() { return preGoodsGoogleID; }

void SDKManager::SetPreGoodsGoogleID(const std::string& preGID) {
  engine::Log::Info("SetPreGoodsGoogleID:" + preGID);
  // The field is static, so the value is kept without a component and in the editor too, where
  // only the activity call is left out.
  preGoodsGoogleID = preGID;
  if (!InEditor()) GameActivity::Call("setPreGoodsGoogleID", {Text(preGID)});
}

bool SDKManager::checkCanShowShareLinkContent() {
  return InEditor() || GameActivity::CallBool("checkCanShowShareLinkContent");
}

bool SDKManager::checkCanShowSharePhotoContent() {
  return InEditor() || GameActivity::CallBool("checkCanShowSharePhotoContent");
}

void SDKManager::CopyToBuffer(const std::string& str) { engine::Clipboard::Set(str); }
std::string SDKManager::GetCopyBuffer() { return engine::Clipboard::Get(); }

// ---- device services of the component ----

void SDKManager::GetSafeAreaSupport(luab::FunctionRef func) {
  _onSafeSupport = std::move(func);
  // The answer is immediate and uses the flag as it stands. It is false until an "AndroidSDKInt"
  // message reports level 28 or higher, and a script that asked earlier is not told of the change.
  ProcessSafeSupportCallBack(isSafeAreaSupport);
}

void SDKManager::getAIHelpRedCount(luab::FunctionRef func) {
  _onAIHelpRedCount = std::move(func);
  // The count does not come back from this call; an "AIHelpRedCount" message delivers it. In the
  // editor no request is made and the function stays stored.
  if (!InEditor()) GameActivity::Call("getAIHelpRedCount");
}

void SDKManager::OpenMarket(const std::string& appPkg) {
  if (!OnPlatform(engine::platform_code::Android)) return;
  // "com.android.vending" is the package name of the Google Play store app.
  GameActivity::Call("openMarket", {Text(appPkg), Text("com.android.vending")});
}

void SDKManager::StoreRating() {
  if (!OnPlatform(engine::platform_code::Android)) return;
  GameActivity::Call("storeRating", {Text(engine::Engine::Current().device().applicationIdentifier), Text("com.android.vending")});
}

void SDKManager::showVideo(const std::string& adName, const std::string& info) {
  GameActivity::Call("showVideo", {Text(adName), Text(info)});
}

void SDKManager::RestartGame() {
  if (!OnPlatform(engine::platform_code::Android)) return;
  GameActivity::Call("restartGame");
}

void SDKManager::TarnCheckSelfPermission() { GameActivity::Call("tarnCheckSelfPermission"); }

// ---- shares ----

void SDKManager::zuShareWithLink(const std::string& uri, const std::string& tag, luab::FunctionRef func) {
  engine::Log::Info("zuShareWithLink uri:" + uri + " tag:" + tag);
  _onShare = std::move(func);
  // On Android the function waits for a "zuShare" message. Where the platform is neither Android
  // nor iPhone, success is reported at once with code 1.
  if (OnPlatform(engine::platform_code::Android)) {
    GameActivity::Call("zuShareWithLink", {Text(uri), Text(tag)});
  } else if (!OnPlatform(engine::platform_code::IPhonePlayer)) {
    engine::Log::Info("Editor zu分享成功");
    ProcessShareCallback(1);
  }
}

void SDKManager::zuShareWithLocalImg(const std::string& imgBytes, const std::string& tag, luab::FunctionRef func) {
  Share("zuShareWithLocalImg", imgBytes, tag, std::move(func));
}

void SDKManager::zuShareWithPhotoPath(const std::string& imgBytes, const std::string& tag, luab::FunctionRef func) {
  Share("zuShareWithPhotoPath", imgBytes, tag, std::move(func));
}

void SDKManager::Share(const char* name, const std::string& imgBytes, const std::string& tag, luab::FunctionRef func) {
  engine::Log::Info(std::string(name) + " bytes:" + std::to_string(imgBytes.size()) + " tag:" + tag);
  _onShare = std::move(func);
  if (OnPlatform(engine::platform_code::Android)) {
    GameActivity::Call("zuShareWithLocalImg", {android::Value::Bytes(imgBytes), Text(tag)});
  } else if (OnPlatform(engine::platform_code::IPhonePlayer)) {
    namespace fs = std::filesystem;
    fs::path file = fs::path(engine::Engine::Current().device().persistentDataPath) / "screenshot.png";
    std::error_code ec;
    // The error code form is used so that a file that does not exist yet raises nothing.
    fs::remove(file, ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(imgBytes.data(), static_cast<std::streamsize>(imgBytes.size()));
    // Closing flushes the buffered bytes, and a full disk may show only then, so the stream is
    // tested after the close.
    out.close();
    if (!out) throw luab::Error("cannot write " + file.string());
  } else {
    engine::Log::Info("Editor zuShareWithLocalImg 分享成功");
    ProcessShareCallback(1);
  }
}

// ---- captures ----

engine::Routine SDKManager::ScreenShotTexture(CaptureDone callback) {
  // The buffer is read only once the frame has ended. The callback is a by-value parameter, so it
  // lives in the coroutine and survives the return of the starting method.
  co_await engine::EndOfFrame{};
  std::string png = engine::Engine::Current().frameBuffer().EncodePng();
  if (callback) callback(png);
}

engine::Routine SDKManager::ScreenCaptureRect(ScreenRect rect, CaptureDone callback) {
  co_await engine::EndOfFrame{};
  const engine::FrameBuffer& fb = engine::Engine::Current().frameBuffer();
  // Screen pixels count from the bottom-left corner; the buffer's rows run from the top.
  const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
  const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
  // The rectangle's top edge gives the first row: with a buffer height of 1080, y 100 and h 200,
  // it is 1080 - 100 - 200 = 780 rows from the top.
  std::string png = fb.EncodeRectPng(x, fb.height() - y - h, w, h);
  if (callback) callback(png);
}

void SDKManager::StartScreenShotTexture(luab::FunctionRef func) {
  // func is moved into the field below, so the coroutine needs its own clone. The shared pointer
  // keeps the lambda copyable, as std::function requires, and lets the const lambda move the
  // function out.
  auto own = std::make_shared<luab::FunctionRef>(func.Clone());
  _onCapture = std::move(func);
  auto self = Self<SDKManager>();
  StartCoroutine(ScreenShotTexture([self, own](const std::string& png) {
    if (self) self->Captured("ScreenShotTexture:", png, std::move(*own));
  }));
}

void SDKManager::StartScreenCaptureRect(const ScreenRect& rect, luab::FunctionRef func) {
  auto own = std::make_shared<luab::FunctionRef>(func.Clone());
  _onCapture = std::move(func);
  // The component may be gone when the frame ends, so the lambda tests this handle before it uses
  // the manager.
  auto self = Self<SDKManager>();
  StartCoroutine(ScreenCaptureRect(rect, [self, own](const std::string& png) {
    if (self) self->Captured("ScreenCaptureRect:", png, std::move(*own));
  }));
}

// Each capture answers the function stored with its own request, so two captures in one frame both
// reach their callers; the stored field is cleared once its function has been answered.
void SDKManager::Captured(const char* label, const std::string& png, luab::FunctionRef func) {
  engine::Log::Info(label + std::to_string(png.size()));
  if (!func) return;
  if (!func.Call(png)) return;  // a script error is logged; the stored function stays
  // The field is cleared only if it still holds this function. When A and then B are requested in
  // one frame, the field holds B: answering A leaves it alone, and answering B clears it.
  if (_onCapture == func) _onCapture.Release();
}

}  // namespace AppFramework
