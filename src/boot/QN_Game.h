// The boot view on "GameManager": logs the device tier, loads the language table, lets screens place
// the UI components, fits the UI canvas to the screen, keeps the screen awake and switches the engine
// log by the settings. It also keeps the state of an optional fetch of the store's expansion file and
// posts "openGame" records.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "boot/ExpansionDownloader.h"
#include "boot/Lua_FrameworkStartup.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ui/Widgets.h"
#include "script_host/Lua_ChildGameView.h"

namespace Quenra {

class QN_Game : public AppFramework::Lua_ChildGameView {
 public:
  std::string TypeName() const override { return "QN_Game"; }

  // The instance, set when it is created.
  static engine::Ptr<QN_Game> Instance() { return m_Instance; }

  // Scene references.
  engine::Ptr<engine::Text> ObbNoticeText;                       // notice of the expansion-file fetch
  engine::Ptr<engine::GameObject> UICanvasTf;                    // the child "Canvas" (set by Adaptation)
  engine::Ptr<engine::RectTransform> UICanvasRT;                 // its rectangle transform
  engine::Ptr<AppFramework::Lua_FrameworkStartup> frameworksStartUp;  // restarted after a fetch
  engine::Ptr<engine::GameObject> UITf;                          // UI root kept for the scripts

  // An expansion-file fetch is pending; start-up waits for it.
  static inline bool IsFetching = false;
  // The logo animation has ended and the fetch was requested.
  static inline bool IsSplashOK = false;
  static inline std::shared_ptr<AppFramework::IExpansionDownloader> ObbDownloader;

  // Name of the in-game log viewer's scene object.
  static constexpr const char* LogViewerName = "LogViewer";
  // Key of the record service, the settings asset's RecordKey, read on first use.
  static std::string& RecordKey();

  void Awake() override;
  void OnApplicationPause(bool paused) override;

  // Matches the canvas scaler to height when the screen is wider than the reference, else to width.
  void Adaptation();
  // LogMode off: removes the log viewer and switches the engine log off; on: switches it on.
  static void InitLogViewer();
  // Posts one "openGame" record with its token.
  void sendRecord(int32_t action, const std::string& remark);
  // Posts data to the network manager's record address; nothing when it is empty.
  void RecordHttpPost(const std::string& data);
  // On the HaiWai platform set, shows msg in the notice text one frame later.
  engine::Routine WaitToShowNotice(std::string msg);

 private:
  engine::Routine PostRecord(std::string url, std::string data);

  static inline engine::Ptr<QN_Game> m_Instance;
};

}  // namespace Quenra
