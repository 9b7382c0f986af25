/*
 * Turns boot and update messages into changes on the loading panel. Awake subscribes, builds the
 * panel and splits the filler texts; OnMessage then routes each message to a label, the slider,
 * the fill image or the tips box. Update works beside the messages: when lastUpdateTime is over a
 * second old it moves the fill by itself, until OnMiniProgress accepts a new value. UPDATE_END
 * starts the coroutines for the pulsing bar and the script start, and STARTLUA_END the one that
 * destroys view and panel. Panel parts are found by path and may be empty, so they are tested
 * before use.
 */
#include "update/Lua_AppView.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "framework/Localization.h"
#include "framework/NotiConst.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "sdk/SDKManager.h"
#include "services/ResourceManager.h"
#include "update/Lua_GameManager.h"

namespace AppFramework {

using engine::Log;

namespace {

// Awake walks this one list both to remove and to register, so a message newly handled in
// OnMessage needs its name here too.
const char* const kSubscriptions[] = {
    NotiConst::UPDATE_MESSAGE,  NotiConst::UPDATE_EXTRACT, NotiConst::UPDATE_DOWNLOAD,
    NotiConst::UPDATE_PROGRESS, NotiConst::UPDATE_MINIPROGRESS, NotiConst::UPDATE_END,
    NotiConst::UPDATE_TIP,      NotiConst::STARTLUA_END,   NotiConst::UPDATE_ISLOADSASSET,
};

const char* const kDefaultFakeStr = "Prepare the hero's meal";

float Now() { return static_cast<float>(engine::Time::time()); }

// Splits at ";" and at the full-width semicolon; empty pieces stay.
std::vector<std::string> SplitFakeStrs(const std::string& text) {
  // The separator is three bytes in UTF-8 and is compared as a unit. Copying other text byte by
  // byte is harmless, because the lead byte EF cannot occur inside another valid character.
  static const std::string fullWidth = "\xEF\xBC\x9B";  // U+FF1B
  std::vector<std::string> out;
  std::string piece;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ';') {
      out.push_back(piece);
      piece.clear();
      ++i;
    } else if (text.compare(i, fullWidth.size(), fullWidth) == 0) {
      out.push_back(piece);
      piece.clear();
      i += fullWidth.size();
    } else {
      piece += text[i++];
    }
  }
  // The last piece is added even when empty, so the result has at least one element: "a;;b" gives
  // "a", "", "b", and an empty text gives one empty string.
  out.push_back(piece);
  return out;
}

// A number body as float (the senders use float; double and int are accepted too).
bool BodyNumber(const MessageBody& body, float& out) {
  // A body of another type returns false and leaves `out` untouched, so callers use the value only
  // on true.
  if (auto* f = body.As<float>()) out = *f;
  else if (auto* d = body.As<double>()) out = static_cast<float>(*d);
  else if (auto* i = body.As<int>()) out = static_cast<float>(*i);
  else return false;
  return true;
}

template <class T>
engine::Ptr<T> ComponentAt(const engine::Ptr<engine::GameObject>& root, const std::string& path) {
  // A missing child gives an empty Ptr instead of failing; `root` itself is dereferenced untested
  // and must be set.
  auto go = root->FindChild(path);
  return go ? go->GetComponent<T>() : engine::Ptr<T>();
}

// Switches the whole game object, so its children disappear with the component.
void SetShown(const engine::Ptr<engine::Component>& c, bool shown) {
  if (c && c->gameObject()) c->gameObject()->SetActive(shown);
}

}  // namespace

void Lua_AppView::Awake() {
  // The removal has to come first; in the other order it would take back the registrations just
  // made.
  for (const char* name : kSubscriptions) RemoveMessage(this, name);
  for (const char* name : kSubscriptions) RegisterMessage(this, name);
  BuildPanel();
  fakeStrs = SplitFakeStrs(Localization::GetLanKeyWord(kDefaultFakeStr, "FakeDownloadDesc"));
}

void Lua_AppView::BuildPanel() {
  auto parent = gameObject() ? gameObject()->parent() : engine::Ptr<engine::GameObject>();
  auto panel = engine::Engine::Current().resources().InstantiatePrefab(PanelName, parent);
  if (!panel) return;  // the boot goes on without a panel; messages then only keep the status text
  loadingT = panel;
  panel->localScale = engine::Vec3::One();
  panel->localPosition = {};

  m_dataDescT = ComponentAt<engine::Text>(panel, "DataDesc");
  tipTf = panel->FindChild("Tips");
  tipContentTx = ComponentAt<engine::Text>(panel, "Tips/Content");
  sureBtn = ComponentAt<engine::Button>(panel, "Tips/BtnSure");
  cancelBtn = ComponentAt<engine::Button>(panel, "Tips/BtnCancel");
  if (sureBtn) sureTx = sureBtn->gameObject()->GetComponentInChildren<engine::Text>(true);
  if (cancelBtn) cancelTx = cancelBtn->gameObject()->GetComponentInChildren<engine::Text>(true);
  barSlider = ComponentAt<engine::Slider>(panel, "bar");
  fakeFill = ComponentAt<engine::Image>(panel, "bar/FakeFill");
  downDesc = ComponentAt<engine::Text>(panel, "bar/FakeFill/BG/DownDesc");

  if (m_dataDescT) m_dataDescT->text = Localization::GetLanKeyWord("Check for Updates", "UpdateCheckVersion1");

  // Stretched over its parent.
  if (auto rect = panel->GetComponent<engine::RectTransform>()) {
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {0, 0};
  }

  // The buttons live in the panel; they must not keep the view alive.
  std::weak_ptr<Lua_AppView> self = Self<Lua_AppView>().shared();
  if (sureBtn) sureBtn->AddListener([self] {
      // Both tests are needed: lock() fails once the view is freed, but a destroyed view that
      // something still references can be locked and must not react.
      if (auto view = self.lock(); view && !view->IsDestroyed()) view->OnRestart();
    });
  if (cancelBtn) cancelBtn->AddListener([self] {
      if (auto view = self.lock(); view && !view->IsDestroyed()) view->OnCancel();
    });
  if (cancelTx) cancelTx->text = Localization::GetLanKeyWord("Cancel", "BtnCancel");
  if (sureTx) sureTx->text = Localization::GetLanKeyWord("Confirm", "BtnSure");
  if (tipContentTx) tipContentTx->text = Localization::GetLanKeyWord("Network is unstable. Restart the game?", "NetTip");
}

void Lua_AppView::OnMessage(IMessage& msg) {
  const std::string& name = msg.Name();
  if (name == NotiConst::UPDATE_MESSAGE || name == NotiConst::UPDATE_EXTRACT || name == NotiConst::UPDATE_DOWNLOAD) {
    const auto* text = msg.Body().As<std::string>();
    // A string body is used as it is, another type goes through ToString, and a message without a
    // body clears the text.
    message = text ? *text : (msg.Body().has_value() ? msg.Body().ToString() : std::string());
    if (m_dataDescT) m_dataDescT->text = message;
  } else if (name == NotiConst::UPDATE_PROGRESS) {
    float value = 0;
    if (loadingT && barSlider && BodyNumber(msg.Body(), value)) barSlider->set_value(value);
  } else if (name == NotiConst::UPDATE_MINIPROGRESS) {
    float value = 0;
    if (BodyNumber(msg.Body(), value)) OnMiniProgress(value);
  } else if (name == NotiConst::UPDATE_ISLOADSASSET) {
    // The flag is inverted: bar and status text show while IsLoadSAssets() is false.
    bool shown = !ResourceManager::IsLoadSAssets();
    SetShown(barSlider, shown);
    SetShown(m_dataDescT, shown);
  } else if (name == NotiConst::UPDATE_TIP) {
    if (tipTf && !tipTf->activeSelf()) tipTf->SetActive(true);
  } else if (name == NotiConst::UPDATE_END) {
    if (IsDestroyed()) return;
    StartCoroutine(BarPulse());
    StartCoroutine(StartScripts());
  } else if (name == NotiConst::STARTLUA_END) {
    if (IsDestroyed()) return;
    StartCoroutine(CloseLoadUI());
  }
}

void Lua_AppView::OnMiniProgress(float p) {
  if (!fakeFill) return;
  if (!fakeFill->gameObject()->activeSelf()) fakeFill->gameObject()->SetActive(true);
  // lastProgress moves only on accepted values, so small steps add up: after 0.50, 0.505 is
  // dropped but 0.52 is shown. Its start value of -1 lets a first report of 0 through. A dropped
  // value also leaves lastUpdateTime alone, so Update may take over during very slow progress.
  if (std::fabs(lastProgress - p) <= 0.01f) return;  // small changes are not shown
  lastProgress = p;
  lastUpdateTime = Now();
  fakeFill->set_fillAmount(p);
  ShowMiniText(p);
}

void Lua_AppView::ShowMiniText(float p) {
  if (!downDesc) return;
  char percent[64];
  // The fraction becomes a percentage with two decimals: 0.4567 is shown as "(45.67%)" after the
  // filler text.
  std::snprintf(percent, sizeof percent, "%.2f", static_cast<double>(p * 100.f));
  downDesc->text = GetFakeStr() + " (" + percent + "%)";
}

const std::string& Lua_AppView::GetFakeStr() {
  float now = Now();
  // Update can ask for a text every frame; the three-second hold keeps it readable. The index
  // below relies on Range leaving out its upper end.
  if (now - lastGetFakeTime >= 3.f) {
    lastGetFakeTime = now;
    if (fakeStrs.empty()) lastFakeStr = kDefaultFakeStr;
    else lastFakeStr = fakeStrs[engine::Random::Range(0, static_cast<int>(fakeStrs.size()))];
  }
  Log::Info(lastFakeStr);
  return lastFakeStr;
}

void Lua_AppView::Update() {
  // A stalled download: the fill keeps moving so the player sees the game is alive.
  if (!fakeFill || !fakeFill->gameObject()->activeInHierarchy()) return;
  if (Now() - lastUpdateTime <= 1.f) return;
  Log::Error("1秒未下载");
  // The step grows with frame time and a random whole factor. With a 0.02 s frame and factor 2, a
  // fill of 0.95 goes to 0.99, then reaches 1.03 and restarts at 0. lastUpdateTime is not touched,
  // so this goes on each frame until a real value is accepted.
  float fill = fakeFill->fillAmount() + static_cast<float>(engine::Time::deltaTime()) * engine::Random::Range(1, 4);
  if (fill > 1.f) fill = 0;
  fakeFill->set_fillAmount(fill);
  ShowMiniText(fill);
}

void Lua_AppView::OnRestart() {
  auto sdk = facade().GetManager<SDKManager>();
  if (!sdk) {
    Log::Error("Restart: no SDKManager");
    return;
  }
  // Exceptions from the restart are logged here and do not reach the button's listener.
  try {
    sdk->RestartGame();
  } catch (const std::exception& e) {
    Log::Error(std::string("RestartGame failed: ") + e.what());
  }
}

void Lua_AppView::OnCancel() {
  // The time goes into a static of Lua_GameManager, so it is shared beyond this view.
  Lua_GameManager::downNormalTime = Now();
  if (tipTf) tipTf->SetActive(false);
}

engine::Routine Lua_AppView::BarPulse() {
  // Hiding the fill also stops the filler animation, since Update returns while it is inactive.
  if (fakeFill) fakeFill->gameObject()->SetActive(false);
  int n = 0;
  while (true) {
    co_await engine::EndOfFrame();
    ++n;
    // The bar runs from 1/30 to 30/30 in thirty frames and starts over. The loop has no exit of
    // its own, so it lasts as long as the coroutine is kept running.
    if (barSlider) barSlider->set_value(static_cast<float>(n) / 30.f);
    if (n >= 30) n = 0;
  }
}

engine::Routine Lua_AppView::StartScripts() {
  co_await engine::WaitForSeconds(0.5);
  if (auto game = GameManager()) game->OnInitializeLuaStartup();
  else Log::Error("Lua_AppView: no Lua_GameManager to start the scripts");
}

engine::Routine Lua_AppView::CloseLoadUI() {
  co_await engine::EndOfFrame();
  if (auto sdk = facade().GetManager<SDKManager>()) {
    // A failed analytics call is logged and the panel still closes.
    try {
      sdk->TDAnalyticsTrackStartStep(TDStartGameStep::LoadResOk);
    } catch (const std::exception& e) {
      Log::Error(std::string("TDAnalyticsTrackStartStep failed: ") + e.what());
    }
  }
  if (!loadingT) co_return;
  Log::Info("CloseLoadUI");
  // loadingT is read after this call, so Destroy() must leave the view's members intact.
  Destroy();
  loadingT->Destroy();
}

}  // namespace AppFramework
