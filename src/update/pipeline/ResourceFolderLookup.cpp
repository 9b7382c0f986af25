// Resource-folder lookup: up to three gate tries, then the content network's
// "serverresourcedir.txt" until it answers; the folder string gives the path every later address
// of the update contains.

#include "framework/AppConst.h"
#include "framework/NotiConst.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/net/WaitForRequest.h"
#include "services/Lua_NetworkManager.h"
#include "services/ResourceManager.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/GateReply.h"
#include "update/pipeline/HotUpdatePipeline.h"

namespace AppFramework {

using engine::Log;

namespace {
constexpr const char* kGateCommand = "ReqAndroidHotfixSuffix";
constexpr const char* kIOSGateCommand = "ReqIOSHotfixSuffix";
}  // namespace

// Asks the gate until it names a folder, pausing 1.5 s after each refused, unreadable or failed
// try. There is no limit on tries and no fallback to the content network here. Once a folder is
// known, control passes either straight to OnResourceInited or to ExtractResource, and this
// routine ends.
engine::Routine HotUpdatePipeline::StartCheckIsLoadSAssets() {
  for (;;) {
    if (!NetworkReachable()) host_.SendNetErr();
    while (!NetworkReachable()) co_await engine::WaitForSeconds(1);
    Lua_NetworkManager::AppendLog("DrHtp:" + std::to_string(state_.reqCount) + " end\t");
    Send(NotiConst::UPDATE_MESSAGE, Text("Go to Login", "StartLogin"));
    Lua_NetworkManager* net = host_.NetManager();
    struct Reply {
      bool done = false;
      int code = 0;
      std::string msg;
    };
    // Shared with the callback, so a reply that comes after this routine is gone still writes to
    // live memory. The routine polls done once a frame and has no timeout of its own.
    auto reply = std::make_shared<Reply>();
    if (net) {
      net->GetGatesInfo(kIOSGateCommand, [reply](int code, const std::string& msg) {
        reply->done = true;
        reply->code = code;
        reply->msg = msg;
      });
      while (!reply->done) co_await engine::NextFrame();
    } else {
      Log::Error("StartCheckIsLoadSAssets: no network manager");
    }
    // Zero is a failed try. Without a network manager the code keeps its initial 0, so that case
    // also ends in the pause and another round.
    if (reply->code != 0) {
      auto answer = pipeline::ReadGateReply(reply->msg);
      if (answer.kind == pipeline::GateReply::Kind::Refused) {
        Lua_NetworkManager::AppendLog("DrHtp Error:" + reply->msg + ") end\t");
      } else if (answer.kind == pipeline::GateReply::Kind::Folder) {
        // Must come first: it sets resDir, which the next line compares. A resolved "r0" turns the
        // flag on and skips extraction; any other folder, such as "r5", leads to ExtractResource.
        InitServerResourceDir(answer.param);
        ResourceManager::SetIsLoadSAssets(state_.resDir == "r0");
        Send(NotiConst::UPDATE_ISLOADSASSET);
        Lua_NetworkManager::AppendLog("DrHtp OK:" + state_.resDir + " end\t");
        if (ResourceManager::IsLoadSAssets()) {
          host_.OnResourceInited();
        } else {
          Start(ExtractResource());
        }
        co_return;
      } else {
        Log::Error("gate reply without an integer \"code\" and a text \"param\": " + reply->msg.substr(0, kLogExcerpt));
      }
    } else {
      Log::Error("gate try failed: " + reply->msg.substr(0, kLogExcerpt));
    }
    co_await engine::WaitForSeconds(1.5);
  }
}

void HotUpdatePipeline::StartCheckAndGetServerResDir() {
  Log::Info("获取热更资源目录");
  if (!NetworkReachable()) host_.SendNetErr();
  Start(WaitForNetwork(AfterNetwork::FolderTry));
}

// Reports the missing network once, then looks again every second without limit. The argument
// picks the continuation, so the folder lookup and the version check share one wait.
engine::Routine HotUpdatePipeline::WaitForNetwork(AfterNetwork next) {
  if (!NetworkReachable()) host_.SendNetErr();
  while (!NetworkReachable()) co_await engine::WaitForSeconds(1);
  if (next == AfterNetwork::FolderTry) {
    StartGetServerResourceDir();
  } else {
    Start(GetServerVersionTime());
  }
}

// With reqCount at 0, 1 and 2 the gate is asked, and each try raises it; at 3 the content network
// takes over. Its failures return here with reqCount unchanged, so the gate is not asked again.
void HotUpdatePipeline::StartGetServerResourceDir() {
  if (state_.reqCount < 3) {
    GetServerResDirByHttpGet();
  } else {
    Start(GetServerResourceDir());
  }
}

void HotUpdatePipeline::GetServerResDirByHttpGet() {
  int n = ++state_.reqCount;
  Log::Info("GetServerResDirByHttpGet" + std::to_string(n));
  Lua_NetworkManager::AppendLog("DrHtp:" + std::to_string(n) + " end\t");
  Send(NotiConst::UPDATE_MESSAGE, Text("Check for Updates", "UpdateCheckVersion1"));
  Log::Warning(std::string("reqCMD:") + kGateCommand);
  host_.SendEvent("GAME_GETRESDIR_HTTP_START", "get_res_dir", "http_start_" + std::to_string(n));
  Lua_NetworkManager* net = host_.NetManager();
  if (!net) {
    Log::Error("GetServerResDirByHttpGet: no network manager");
    Start(ReGetServerResDir());
    return;
  }
  // The reply may come after the pipeline is destroyed. The callback holds only a weak token and
  // tests it before touching this; capturing this alone would leave a dangling pointer.
  std::weak_ptr<int> alive = alive_;
  net->GetGatesInfo(kGateCommand, [this, alive, n](int code, const std::string& msg) {
    if (!alive.expired()) OnGateReply(n, code, msg);
  });
}

// Only a reply that names a folder moves the update on. A zero code, a refusal and an unreadable
// reply all fall through to ReGetServerResDir, which leads to the next try. The number n is the
// try's own, captured when it was sent.
void HotUpdatePipeline::OnGateReply(int n, int code, const std::string& msg) {
  Log::Warning("code:" + std::to_string(code) + " msg:" + msg.substr(0, kLogExcerpt));
  if (code != 0) {
    auto reply = pipeline::ReadGateReply(msg);
    if (reply.kind == pipeline::GateReply::Kind::Refused) {
      Lua_NetworkManager::AppendLog("DrHtp Error:" + msg + ") end\t");
    } else if (reply.kind == pipeline::GateReply::Kind::Folder) {
      InitServerResourceDir(reply.param);
      host_.SendEvent("GAME_GETRESDIR_HTTP_SUCCESS", "get_res_dir", "http_success_" + std::to_string(n));
      Log::Warning("ServerResourceDir:" + state_.serverResourceDir);
      Lua_NetworkManager::AppendLog("DrHtp OK:" + state_.serverResourceDir + " end\t");
      StartCheckUpdateResource();
      return;
    } else {
      Log::Error("gate reply without an integer \"code\" and a text \"param\": " + msg.substr(0, kLogExcerpt));
    }
  }
  Start(ReGetServerResDir());
}

engine::Routine HotUpdatePipeline::GetServerResourceDir() {
  Log::Info("GetServerResourceDir");
  Lua_NetworkManager::AppendLog("DrDDN:" + std::to_string(state_.downCount) + " end\t");
  Send(NotiConst::UPDATE_MESSAGE, Text("Check for Updates", "UpdateCheckVersion1"));
  // Raised before the address is built, so each failed try leaves the next one a higher number to
  // pass to PlatformWebUrl. Success sets it back to 0 for the steps that follow.
  ++state_.downCount;
  std::string url = PlatformWebUrl(state_.downCount) + "serverresourcedir.txt";
  Log::Info("resDirUrl:" + url);
  host_.SendEvent("GAME_GETRESDIR_CDN_START", "get_res_dir", "cdn_start");
  auto req = Fetch(url, state_.reqTimeOut, kFolderLimit);
  co_await engine::WaitForRequest(req);
  if (!Succeeded(*req)) {
    Log::Error("serverresourcedir.txt try failed: " + FailureText(*req));
    Start(ReGetServerResDir());
    co_return;
  }
  // The body is trimmed because the text becomes part of a path; a line end after the folder name
  // would otherwise be carried along.
  InitServerResourceDir(engine::Trim(req->text()));
  Log::Warning("ServerResourceDir:" + state_.serverResourceDir);
  Lua_NetworkManager::AppendLog("DrDDN OK:" + state_.serverResourceDir + " end\t");
  host_.SendEvent("GAME_GETRESDIR_CDN_SUCCESS", "get_res_dir", "cdn_success");
  state_.downCount = 0;
  StartCheckUpdateResource();
}

// Goes back through StartCheckAndGetServerResDir instead of repeating the request itself, so the
// network is waited for again and reqCount decides who is asked next.
engine::Routine HotUpdatePipeline::ReGetServerResDir() {
  Log::Warning("ReGetServerResDir");
  Send(NotiConst::UPDATE_MESSAGE, Text("Download\u00a0failed.", "UpdateFail"));
  co_await engine::WaitForSeconds(1.5);
  StartCheckAndGetServerResDir();
}

// Sets both forms of the folder: resDir alone and the path with version. With version "1.2" and a
// resolved "r5", serverResourceDir becomes "v1.2/r5/"; its closing slash lets a file name be
// appended directly.
void HotUpdatePipeline::InitServerResourceDir(const std::string& dirStr) {
  Log::Info("dirStr:" + dirStr);
  std::string version = AppConst::ResVersion();
  state_.resDir = pipeline::ResolveResDir(dirStr, version);
  state_.serverResourceDir = "v" + version + "/" + state_.resDir + "/";
}

// Reached from both the gate and the content network, after InitServerResourceDir has set the
// path. OnExtractResource sets this report's flag back to 0. The network is waited for again
// before GetServerVersionTime starts.
void HotUpdatePipeline::StartCheckUpdateResource() {
  host_.FirstRunReport("dorvfirstgetresdir");
  Start(WaitForNetwork(AfterNetwork::VersionCheck));
}

}  // namespace AppFramework
