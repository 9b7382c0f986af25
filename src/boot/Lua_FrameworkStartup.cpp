/*
 * Plays the logo animation and starts the framework through AppFacade after a wait. Awake installs
 * the start-up command, listens for "ReceiveNotify" and leads through ShowSplash to
 * ChangeToGameLogo, which starts the animation and, when no expansion file is being fetched, the
 * start-up routine beside it. While QN_Game::IsFetching is set, the end of the animation requests
 * the file instead, and QN_Game starts the routine once the file has a path. An "Agreement"
 * message starts the same routine.
 */
#include "boot/Lua_FrameworkStartup.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "boot/QN_Game.h"
#include "boot/StartUpCommand.h"
#include "framework/AppFacade.h"
#include "framework/LocalTime.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "sdk/SDKManager.h"

namespace AppFramework {

namespace {

// "code" is an integer, written as a number or as its decimal text.
bool IsIntegerCode(const nlohmann::json& code) {
  // Unsigned values are tested first because is_number_integer is true for them too. Read as long
  // long, 18446744073709551615 would turn into -1 and pass the range check.
  if (code.is_number_unsigned()) return code.get<unsigned long long>() <= INT32_MAX;
  if (code.is_number_integer()) {
    const long long v = code.get<long long>();
    return v >= INT32_MIN && v <= INT32_MAX;
  }
  if (!code.is_string()) return false;
  const auto& s = code.get_ref<const std::string&>();
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  // Refuses an empty text, a lone sign and more than ten digits. Ten digits fit in a long long, so
  // std::stoll can't overflow, and "9999999999" is then refused by the range check. Leading zeros
  // count: "00000000001" is refused.
  if (i == s.size() || s.size() - i > 10) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  long long v = std::stoll(s);
  return v >= INT32_MIN && v <= INT32_MAX;
}

}  // namespace

void Lua_FrameworkStartup::Awake() {
  // Must come before the routine reaches AppFacade::StartUp, which relies on the command bound
  // here.
  StartUpCommand::Install();
  OnMessageMethod("ReceiveNotify", [this](const std::string& arg) { ReceiveNotify(arg); });
  if (TitleCGroup) TitleCGroup->set_alpha(0);
  ShowSplash();
}

void Lua_FrameworkStartup::ShowSplash() {
  if (TitleCGroup) {
    if (auto go = TitleCGroup->gameObject()) logoImg = go->GetComponentInChildren<engine::Image>(true);
  }
  if (logoImg) {
    logoImg->SetNativeSize();
    const int platform = SDKManager::GetConfigPlatform();
    const float scale = (platform == 3 || platform == 6) ? 1.0f : 1.6f;
    // This scales the image's object, while ChangeToGameLogo scales the group's. With the image on
    // a child object the two multiply: at 1.6 the logo grows from 0.32 to 1.6.
    if (auto go = logoImg->gameObject()) go->localScale = engine::Vec3{scale, scale, scale};
  }
  ChangeToGameLogo();
}

void Lua_FrameworkStartup::ChangeToGameLogo() {
  if (TitleCGroup) {
    // The callbacks below capture this copy and not the component, so they don't depend on the
    // component still being there when they run.
    engine::Ptr<engine::CanvasGroup> group = TitleCGroup;
    engine::Ptr<engine::GameObject> go = group->gameObject();
    group->set_alpha(0.1f);
    if (go) {
      go->localScale = engine::Vec3{0.2f, 0.2f, 0.2f};
      // OutBack grows slightly past full size before it settles at 1.
      engine::Tweens::Scale(go, engine::Vec3{1, 1, 1}, 1.0)->SetEase(engine::Ease::OutBack, 1.70158f);
    }
    auto alpha = [group] { return group->alpha(); };
    auto setAlpha = [group](float a) { group->set_alpha(a); };
    // The fade-out is created only when the fade-in completes. Alpha goes from 0.1 to 1 in 1.5
    // seconds, then to 0.2 in 1 second, so the group is switched off after about 2.5 seconds,
    // before the 3-second wait in StartUp ends.
    engine::Tweens::To(alpha, setAlpha, 1.0f, 1.5)
        ->SetTarget(group)
        .OnComplete([group, alpha, setAlpha] {
          engine::Tweens::To(alpha, setAlpha, 0.2f, 1.0)->SetTarget(group).OnComplete([group] {
            if (auto obj = group->gameObject()) obj->SetActive(false);
            if (Quenra::QN_Game::IsFetching && Quenra::QN_Game::ObbDownloader) {
              engine::Log::Info("Begin Fetch");
              // Set before the request, because QN_Game::OnApplicationPause ignores a resume until
              // this flag is true.
              Quenra::QN_Game::IsSplashOK = true;
              Quenra::QN_Game::ObbDownloader->FetchMainExpansion();
            }
          });
        });
  }
  // The 3-second wait runs alongside the logo, not after it.
  if (!Quenra::QN_Game::IsFetching) StartUpCoroutine();
}

engine::Routine Lua_FrameworkStartup::StartUp() {
  co_await engine::WaitForSeconds(3);
  if (auto cam = engine::Camera::main()) cam->clearFlags = engine::Camera::ClearFlags::Depth;
  engine::Log::Info("Lua_FrameworkStartup Awake:" + NowText());
  if (IsStartup) {
    // Assigned before StartUp so that whatever the start-up command runs can already reach this
    // component through the facade.
    AppFacade::Instance().Main = Self<engine::Component>();
    AppFacade::Instance().StartUp();
  }
  engine::Log::Info("Lua_FrameworkStartup Awake End:" + NowText());
}

void Lua_FrameworkStartup::StartUpCoroutine() { StartCoroutine(StartUp()); }

void Lua_FrameworkStartup::ReceiveNotify(const std::string& jsonstr) {
  // With exceptions switched off, malformed text gives a discarded value, which the next check
  // turns into a warning.
  const auto doc = nlohmann::json::parse(jsonstr, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Warning("Lua_FrameworkStartup.ReceiveNotify: not a JSON object: " + jsonstr);
    return;
  }
  auto code = doc.find("code");
  if (code == doc.end() || !IsIntegerCode(*code)) {
    engine::Log::Warning("Lua_FrameworkStartup.ReceiveNotify: \"code\" is missing or not an integer: " + jsonstr);
    return;
  }
  // "code" only has to be present and valid; its value decides nothing here.
  // {"callbackType":"Agreement","code":"0"} starts the routine, and other types are ignored
  // without a log line.
  auto type = doc.find("callbackType");
  if (type != doc.end() && type->is_string() && type->get_ref<const std::string&>() == "Agreement") StartUpCoroutine();
}

void Lua_FrameworkStartup::EndVideo(const engine::Ptr<engine::Component>& /*video*/) {
  engine::Log::Info("视频播放结束");
  engine::Ptr<engine::RawImage> img = SplashImg;
  engine::Ptr<Lua_FrameworkStartup> self = Self<Lua_FrameworkStartup>();
  // Runs at once or after the fade, so it holds its own pointers and checks them again. The image
  // gives up its texture before splashRTex is destroyed, so it can't be left showing a destroyed
  // one.
  auto finish = [img, self] {
    if (self) self->ChangeToGameLogo();
    if (img) {
      if (auto go = img->gameObject()) go->SetActive(false);
      img->texture.reset();
    }
    if (self && self->splashRTex) {
      self->splashRTex->Destroy();
      self->splashRTex.reset();
    }
  };
  // Without a surface there is nothing to fade, and the logo follows immediately.
  if (!img) return finish();
  engine::Tweens::To([img] { return img->color.a; }, [img](float a) { img->set_alpha(a); }, 0.0f, 0.6)
      ->SetTarget(self)
      .OnComplete(finish);
}

}  // namespace AppFramework
