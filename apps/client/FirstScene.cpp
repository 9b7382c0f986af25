#include "FirstScene.h"

#include <memory>

#include "platform/engine/Assets.h"
#include "platform/engine/Audio.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Widgets.h"

namespace client {

namespace {

engine::Ptr<engine::GameObject> UiObject(const std::string& name, const engine::Ptr<engine::GameObject>& parent) {
  auto go = engine::GameObject::Create(name, parent);
  go->AddComponent<engine::RectTransform>();
  return go;
}

}  // namespace

FirstScene BuildFirstScene() {
  FirstScene s;
  s.camera = engine::GameObject::Create("Main Camera");
  s.camera->tag = "MainCamera";
  s.camera->AddComponent<engine::Camera>();

  // The boot view fits "Canvas" when it is created, so the UI root comes first.
  s.gameManager = engine::GameObject::Create("GameManager");
  s.canvas = UiObject("Canvas", s.gameManager);
  s.canvas->AddComponent<engine::Canvas>();
  s.canvas->AddComponent<engine::CanvasScaler>();
  s.defaultNode = UiObject("Group_Default_Node", s.canvas);
  // Panel layers above the default one, and the node atlases go under.
  UiObject("Group_UI_Node", s.canvas);
  UiObject("Group_Front_Node", s.canvas);
  UiObject("Group_Atlas_Node", s.canvas);
  // The listening point; the sound manager puts every audio source on it.
  engine::GameObject::Create("Group_AudioListener")->AddComponent<engine::AudioListener>();
  auto notice = UiObject("ObbNotice", s.canvas)->AddComponent<engine::Text>();
  // The sample game's one button, in the middle of the screen.
  auto start = UiObject("StartButton", s.canvas);
  start->GetComponent<engine::RectTransform>()->sizeDelta = {200, 80};
  start->AddComponent<engine::Image>();
  start->AddComponent<engine::Button>();

  s.bootView = s.gameManager->AddComponent<Quenra::QN_Game>();
  s.bootView->ObbNoticeText = notice;
  s.bootView->UITf = s.canvas;

  // The logo: a canvas group whose first image is the game's logo.
  auto logoGroup = UiObject("Logo", s.canvas);
  auto group = logoGroup->AddComponent<engine::CanvasGroup>();
  auto logo = UiObject("LogoImage", logoGroup)->AddComponent<engine::Image>();
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->rect = {0, 0, 512, 256};
  logo->sprite = engine::Ptr<engine::Sprite>(sprite);

  AppFramework::Lua_FrameworkStartup::SceneRefs refs;
  refs.TitleCGroup = group;
  refs.IsStartup = true;
  s.boot = engine::GameObject::Create("FrameworkStartup")->AddComponent<AppFramework::Lua_FrameworkStartup>(refs);
  s.bootView->frameworksStartUp = s.boot;
  s.eventSystem = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  return s;
}

}  // namespace client
