// The boot component of the first scene: animates the logo and, 3 seconds after it is created,
// starts the framework through AppFacade.
#pragma once
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ui/Widgets.h"

namespace AppFramework {

class Lua_FrameworkStartup : public engine::Component {
 public:
  // What the scene gives the component before it is created.
  struct SceneRefs {
    engine::Ptr<engine::CanvasGroup> TitleCGroup;
    engine::Ptr<engine::RawImage> SplashImg;
    engine::Ptr<engine::Component> SplashVideoPlayer;
    bool IsStartup = true;
  };

  Lua_FrameworkStartup() = default;
  explicit Lua_FrameworkStartup(SceneRefs refs)
      : TitleCGroup(refs.TitleCGroup), SplashImg(refs.SplashImg), SplashVideoPlayer(refs.SplashVideoPlayer),
        IsStartup(refs.IsStartup) {}

  std::string TypeName() const override { return "Lua_FrameworkStartup"; }

  engine::Ptr<engine::CanvasGroup> TitleCGroup;     // holds the logo; its first image is the logo
  engine::Ptr<engine::RawImage> SplashImg;          // surface of the optional splash video
  engine::Ptr<engine::Component> SplashVideoPlayer; // player of the optional splash video
  engine::Ptr<engine::Image> logoImg;
  engine::Ptr<engine::Object> splashRTex;
  bool IsStartup = true;  // false: the start-up routine only waits and logs

  void Awake() override;

  void ShowSplash();
  void ChangeToGameLogo();
  // The start-up routine, not started.
  engine::Routine StartUp();
  void StartUpCoroutine();
  // Message from the Android side: {"callbackType":..,"code":..,"data":..}; "Agreement" starts start-up.
  void ReceiveNotify(const std::string& jsonstr);
  // End of the optional splash video (the boot sequence plays none).
  void EndVideo(const engine::Ptr<engine::Component>& video);
};

}  // namespace AppFramework
