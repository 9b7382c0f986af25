// Awaiting a web request from a routine:
//
//   auto req = engine::WebRequest::Get(url);
//   req->Send();
//   co_await engine::WaitForRequest(req);
//
// Resumes in the first routine phase where the request is done (at once when it already is).
// A request not sent yet is sent first, so awaiting it can never wait forever.
#pragma once
#include <memory>
#include <utility>

#include "platform/engine/Routine.h"
#include "platform/engine/net/WebRequest.h"

namespace engine {

struct WaitForRequest : WaitUntil {
  std::shared_ptr<WebRequest> request;
  explicit WaitForRequest(std::shared_ptr<WebRequest> r)
      : WaitUntil([r] { return !r || r->isDone(); }), request(std::move(r)) {}
  bool await_ready() {
    if (request && !request->isSent()) request->Send();
    return !request || request->isDone();
  }
};

}  // namespace engine
