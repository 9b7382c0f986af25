// The gate reply: any text is a folder string, a refusal or a malformed reply, never a crash; a
// folder string then goes through the resource-folder resolution.
#include <cstdlib>

#include "FuzzSupport.h"
#include "update/pipeline/FileList.h"
#include "update/pipeline/GateReply.h"

using namespace AppFramework::pipeline;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto reply = ReadGateReply(fuzz::Bytes(data, size));
  if (reply.kind != GateReply::Kind::Folder && !reply.param.empty()) std::abort();
  if (reply.kind == GateReply::Kind::Folder) ResolveResDir(reply.param, "1.0.0");
  return 0;
}
