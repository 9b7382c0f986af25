// The loading panel's controller: builds the panel "Lua_DataLoadPanel" and shows the boot and update
// progress, the per-file fill with its flavour texts and the restart prompt; after "UpdateEnd" it
// has the scripts started, and after "StartLuaEnd" it closes.
#pragma once
#include <string>
#include <vector>

#include "framework/View.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ui/Widgets.h"

namespace AppFramework {

class Lua_AppView : public View {
 public:
  std::string TypeName() const override { return "Lua_AppView"; }

  void Awake() override;
  void Update() override;
  void OnMessage(IMessage& message) override;

  // ---- panel parts (empty when the built-in panel is missing) ----
  std::string message;
  engine::Ptr<engine::GameObject> loadingT;
  engine::Ptr<engine::Text> m_dataDescT;
  engine::Ptr<engine::GameObject> tipTf;
  engine::Ptr<engine::Text> tipContentTx;
  engine::Ptr<engine::Text> sureTx;
  engine::Ptr<engine::Text> cancelTx;
  engine::Ptr<engine::Button> sureBtn;
  engine::Ptr<engine::Button> cancelBtn;
  engine::Ptr<engine::Slider> barSlider;
  engine::Ptr<engine::Image> fakeFill;
  engine::Ptr<engine::Text> downDesc;

  // ---- per-file progress ----
  std::vector<std::string> fakeStrs;
  float lastProgress = -1;
  float lastGetFakeTime = 0;
  std::string lastFakeStr;
  float lastUpdateTime = 0;

  static constexpr const char* PanelName = "Lua_DataLoadPanel";

 private:
  void BuildPanel();
  void OnMiniProgress(float p);
  void ShowMiniText(float p);
  const std::string& GetFakeStr();
  void OnRestart();
  void OnCancel();

  engine::Routine BarPulse();
  engine::Routine StartScripts();
  engine::Routine CloseLoadUI();
};

}  // namespace AppFramework
