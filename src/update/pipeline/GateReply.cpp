/*
 * Sorts the gate's reply text into a folder, a refusal or Malformed, the default that stays
 * whenever a check on the reply fails.
 */
#include "update/pipeline/GateReply.h"

#include <nlohmann/json.hpp>

namespace AppFramework::pipeline {
namespace {
constexpr long long kRefusedCode = 9999;
}

GateReply ReadGateReply(std::string_view text) {
  GateReply out;
  // With exceptions off, broken JSON gives a discarded value, which is no object and ends as
  // Malformed.
  auto reply = nlohmann::json::parse(text, nullptr, false);
  if (!reply.is_object()) return out;
  auto code = reply.find("code");
  auto param = reply.find("param");
  if (code == reply.end() || !code->is_number_integer()) return out;
  // A refusal needs no folder text; a folder needs both members.
  if (code->get<long long>() == kRefusedCode) {
    out.kind = GateReply::Kind::Refused;
    return out;
  }
  if (param == reply.end() || !param->is_string()) return out;
  out.kind = GateReply::Kind::Folder;
  out.param = param->get<std::string>();
  return out;
}

}  // namespace AppFramework::pipeline
