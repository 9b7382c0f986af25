// The first scene the client loads: the boot component with its logo, "GameManager" with the boot
// view and its UI root "Canvas" holding the panel nodes ("Group_Default_Node", "Group_UI_Node",
// "Group_Front_Node", "Group_Atlas_Node") and the sample's "StartButton", the listening point
// "Group_AudioListener", the event system, and the main camera.
#pragma once
#include "boot/Lua_FrameworkStartup.h"
#include "boot/QN_Game.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventSystem.h"

namespace client {

struct FirstScene {
  engine::Ptr<engine::GameObject> camera, gameManager, canvas, defaultNode;
  engine::Ptr<Quenra::QN_Game> bootView;
  engine::Ptr<AppFramework::Lua_FrameworkStartup> boot;
  engine::Ptr<engine::EventSystem> eventSystem;
};

// Builds the scene in the current engine; the boot starts counting its 3 seconds at once.
FirstScene BuildFirstScene();

}  // namespace client
