// Web requests' state is read first thing in a frame: a request that ended before the frame is seen
// done by every component, message and routine of that frame, whatever phase it runs in.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "NetTestSupport.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"

using engine::WebRequest;

namespace {

// Notes, the first time each place runs, whether the request was done there.
class Observer : public engine::Component {
 public:
  std::shared_ptr<WebRequest> request;
  std::map<std::string, bool> seen;
  void Note(const std::string& where) { seen.emplace(where, request->isDone()); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
};

engine::Routine NoteAfterFixedUpdate(Observer* o) {
  co_await engine::WaitForFixedUpdate();
  o->Note("routine after FixedUpdate");
}
engine::Routine NoteNextFrame(Observer* o) {
  co_await engine::NextFrame();
  o->Note("routine next frame");
}
engine::Routine NoteEndOfFrame(Observer* o) {
  co_await engine::EndOfFrame();
  o->Note("routine end of frame");
}

class FrameOrderTest : public testing_support::EngineTest {
 protected:
  net_test::TestServer server_;  // outlives the engine, whose client holds a connection to it
};

TEST_F(FrameOrderTest, ARequestEndedBeforeTheFrameIsDoneForAllOfIt) {
  auto go = E().CreateObject("Watcher");
  auto observer = go->AddComponent<Observer>();
  observer->request = WebRequest::Get(server_.Url("/hello"));
  observer->request->Send();
  observer->OnMessageMethod("Look", [o = observer.get()](const std::string&) { o->Note("message"); });
  E().PostMessage("Watcher", "Look", "");
  E().AddFrameHook(engine::FramePhase::BeforeUpdate, [o = observer.get()] { o->Note("hook before Update"); });
  observer->StartCoroutine(NoteAfterFixedUpdate(observer.get()));
  observer->StartCoroutine(NoteNextFrame(observer.get()));
  observer->StartCoroutine(NoteEndOfFrame(observer.get()));
  ASSERT_TRUE(observer->seen.empty());  // the end-of-frame routine waits for the frame

  // The manual clock lets the request end before the frame begins; the frame then sees it everywhere.
  E().Step();
  ASSERT_TRUE(observer->request->isDone());
  EXPECT_EQ(observer->request->text(), "hello world");
  const char* places[] = {"message",           "Start",  "FixedUpdate", "routine after FixedUpdate",
                          "hook before Update", "Update", "routine next frame", "LateUpdate",
                          "routine end of frame"};
  for (const char* place : places) {
    SCOPED_TRACE(place);
    auto it = observer->seen.find(place);
    ASSERT_NE(it, observer->seen.end()) << "did not run in the frame";
    EXPECT_TRUE(it->second) << "saw the request still under way";
  }
}

}  // namespace
