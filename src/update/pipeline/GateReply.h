// The gate's reply to the resource-folder command: a JSON object with an integer "code" (9999
// marks a refusal) and a text "param", the resource-folder string.
#pragma once
#include <string>
#include <string_view>

namespace AppFramework::pipeline {

struct GateReply {
  enum class Kind { Folder, Refused, Malformed };
  Kind kind = Kind::Malformed;
  std::string param;  // the folder string, for Folder
};

// A refusal needs only its "code"; anything else but an object with both members is Malformed (a
// failed try, like a refusal).
GateReply ReadGateReply(std::string_view text);

}  // namespace AppFramework::pipeline
