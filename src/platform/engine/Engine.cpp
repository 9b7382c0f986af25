/*
 * Steps a scene frame by frame on one thread: each Step advances the clock, reads web results,
 * delivers messages, runs component callbacks, routines, hooks and tweens in a fixed order, then
 * destroys what was queued. Components are held weakly and walked by index; they and the routines
 * leave their lists only in the clean-up that ends a frame or the engine. Other threads get in
 * through the message queue, which has its own mutex. The newest engine is the current one, and
 * its destructor puts the previous one back, so nested engines must end in reverse order.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/ui/CanvasRenderer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/engine/Component.h"
#include "platform/engine/FrameBuffer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Quality.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/Tween.h"
#include "platform/engine/net/WebClient.h"

namespace engine {

void RegisterBuiltinComponents();  // engine/ui

namespace {
Engine* g_current = nullptr;

double RealNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Keeps one failing component from ending the frame for the others. Only exceptions derived from
// std::exception are caught; anything else passes through.
template <class F>
void Guard(const char* what, Component* c, F&& f) {
  try {
    f();
  } catch (const std::exception& ex) {
    Log::Error(c->TypeName() + "." + what + " failed: " + ex.what());
  }
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  previous_ = g_current;
  g_current = this;
  realStart_ = lastReal_ = RealNow();
  if (options_.builtinDir.empty()) options_.builtinDir = "content/builtin";
  if (options_.settingsFile.empty()) {
    // The default file sits beside the data folder: "./data" has the parent ".", which gives
    // "./prefs.json".
    auto base = std::filesystem::path(options_.device.persistentDataPath);
    options_.settingsFile = (base.parent_path() / "prefs.json").string();
    if (base.parent_path().empty()) options_.settingsFile = "prefs.json";
  }
  prefs_ = std::make_unique<SettingsStore>(options_.settingsFile);
  resources_ = std::make_unique<Resources>(options_.builtinDir);
  tweens_ = std::make_unique<TweenManager>();
  quality_ = std::make_unique<QualitySettings>();
  web_ = std::make_unique<WebClient>();
  web_->SetReachability(options_.device.internetReachability);
  RegisterBuiltinComponents();
}

Engine::~Engine() {
  // Quit callbacks first, then everything is destroyed as at the end of a frame.
  for (auto& w : components_)
    if (auto c = w.lock(); c && !c->IsDestroyed() && c->awoken) Guard("OnApplicationQuit", c.get(), [&] { c->OnApplicationQuit(); });
  // Walks a copy, since destroying objects may change roots_.
  auto roots = roots_;
  // With this set outside a frame, ScheduleDestroy destroys at once instead of queueing for a
  // frame end that will not come.
  destroying_ = true;
  for (auto& r : roots) r->DestroyTree();
  DestroyPending();
  roots_.clear();
  // Marks every routine finished, so the sweep below frees all coroutine frames while the services
  // are still there.
  for (auto& s : routines_) s->stopped = true;
  SweepRoutines();
  tweens_->KillAll();
  web_.reset();
  prefs_.reset();
  hooks_.clear();
  g_current = previous_;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}
Engine* Engine::TryCurrent() { return g_current; }

double Engine::realtimeSinceStartup() const {
  // With the manual clock, real time is simulated too, so code that measures it gets the same
  // figures on every machine.
  return options_.manualClock ? unscaledTime_ : RealNow() - realStart_;
}

// ---------------- frame loop ----------------

void Engine::AdvanceClock() {
  double dt;
  if (options_.manualClock) {
    // An explicit step wins over the frame rate; at 30 frames per second without one, dt is 1/30,
    // about 0.033 s.
    dt = manualStep_ > 0 ? manualStep_ : 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : 30);
  } else {
    double now = RealNow();
    dt = now - lastReal_;
    lastReal_ = now;
    dt = std::min(dt, 0.333);  // a long stall (debugger, suspend) counts as one slow frame
  }
  unscaledTime_ += dt;
  // Only scaled time follows the time scale: at 0.5 a dt of 0.04 moves time_ by 0.02 and
  // unscaledTime_ by the full 0.04.
  deltaTime_ = dt * timeScale_;
  time_ += deltaTime_;
}

void Engine::SettleBackground() {
  // A job that never ends is a fault in it; once none has ended for this long the clock goes on,
  // with a warning. Counting from the last job that ended keeps a slow machine from tripping it.
  constexpr auto kStall = std::chrono::seconds(60);
  // Background jobs are waited for before web requests. This runs ahead of the frame count's
  // increase, so results of work begun in the last frame are ready for the coming one.
  if (!background_.WaitIdleUnlessStalled(kStall))
    Log::Warning("engine: no background job ended for 60 s; the clock goes on");
  web_->WaitSettled();
}

void Engine::Step() {
  if (options_.manualClock) SettleBackground();
  // Taken after the settling wait, so frameWork_ leaves out time spent waiting for other threads.
  const auto workStart = std::chrono::steady_clock::now();
  inFrame_ = true;
  ++frame_;
  AdvanceClock();
  // First of all: whatever finished since the last frame is seen by every component and routine
  // of this one. Unscaled: a time scale of 0 must not freeze time-outs.
  web_->Update(unscaledTime_);
  DeliverMessages();
  RunStarts();
  RunFixedUpdates();
  RunHooks(FramePhase::BeforeUpdate);
  RunUpdates(false);
  ResumeRoutines(WaitKind::Frame);
  RunHooks(FramePhase::AfterUpdate);
  tweens_->Update(deltaTime_, deltaTime_ / (timeScale_ > 0 ? timeScale_ : 1));
  RunUpdates(true);
  if (options_.drawUi) CanvasRenderer::Draw(frameBuffer());
  ResumeRoutines(WaitKind::EndOfFrame);
  RunHooks(FramePhase::EndOfFrame);
  // Destruction comes after all callbacks and hooks of the frame, so an object destroyed in Update
  // still exists until here. The sweep follows because teardown marks more routines as stopped.
  DestroyPending();
  SweepRoutines();
  inFrame_ = false;
  const double work = std::chrono::duration<double>(std::chrono::steady_clock::now() - workStart).count();
  frameWork_.last = work;
  frameWork_.total += work;
  ++frameWork_.frames;
  if (work > frameWork_.longest) {
    frameWork_.longest = work;
    frameWork_.longestFrame = frame_;
  }
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n && !quit_; ++i) Step();
}

void Engine::RunFor(double seconds) {
  // The small slack absorbs rounding: for 0.1 s at 1/30 s a frame, three steps are enough, and a
  // sum just short of 0.1 does not cost a fourth.
  double end = unscaledTime_ + seconds - 1e-9;
  while (unscaledTime_ < end && !quit_) Step();
}

bool Engine::RunUntil(const std::function<bool()>& done, double limitSeconds) {
  double end = unscaledTime_ + limitSeconds;
  // Asked before the first step, so a condition that already holds costs no frame. At the limit it
  // is asked once more, and that answer is returned.
  while (!done()) {
    if (unscaledTime_ >= end || quit_) return done();
    Step();
    // Leaves the processor to other threads between frames; with the manual clock, Step does its
    // own waiting.
    if (!options_.manualClock) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int Engine::Run() {
  using namespace std::chrono;
  auto next = steady_clock::now();
  while (!quit_) {
    Step();
    int fps = targetFrameRate_ > 0 ? targetFrameRate_ : 60;
    // Deadlines build on each other rather than on the present time, so after a slow frame the
    // next sleep is shorter and the average rate holds. At 60 frames per second they lie about
    // 16.7 ms apart.
    next += duration_cast<steady_clock::duration>(duration<double>(1.0 / fps));
    auto now = steady_clock::now();
    if (next < now - milliseconds(250)) next = now;  // fell far behind: do not race to catch up
    std::this_thread::sleep_until(next);
  }
  return exitCode_;
}

void Engine::Quit(int code) {
  // Only sets flags: the current frame runs to its end, and the loops check quit_ between frames.
  quit_ = true;
  exitCode_ = code;
}

void Engine::DeliverMessages() {
  std::vector<Message> batch;
  {
    // The lock covers only the sorting. Handlers run after it is released, so they can post
    // messages themselves without a deadlock; those arrive in the next frame at the earliest.
    std::lock_guard lock(messageMutex_);
    batch.swap(messages_);
    // Messages still waiting stay queued, in order, ahead of any posted while these are delivered.
    std::vector<Message> later;
    std::vector<Message> now;
    for (auto& m : batch) {
      // With afterFrames 2, the count goes to 1 in the first pass and to 0 in the second, and the
      // message is delivered in the third.
      if (m.framesLeft > 0) {
        --m.framesLeft;
        later.push_back(std::move(m));
      } else {
        now.push_back(std::move(m));
      }
    }
    messages_ = std::move(later);
    batch = std::move(now);
  }
  for (auto& m : batch) {
    if (m.kind == 0) {
      auto go = Find(m.object);
      if (!go) {
        Log::Warning("Message " + m.method + " to missing object " + m.object + " dropped");
        continue;
      }
      if (!go->SendMessage(m.method, m.arg))
        Log::Warning("Message " + m.method + " has no receiver on " + m.object);
    } else {
      // The size is read anew each time and the component locked by index, because a callback may
      // add components and make the vector reallocate.
      for (size_t i = 0; i < components_.size(); ++i) {
        auto c = components_[i].lock();
        if (!c || c->IsDestroyed() || !c->awoken) continue;
        if (m.kind == 1) Guard("OnApplicationPause", c.get(), [&] { c->OnApplicationPause(m.flag); });
        else Guard("OnApplicationFocus", c.get(), [&] { c->OnApplicationFocus(m.flag); });
      }
    }
  }
}

void Engine::RunStarts() {
  // There is no fixed end here: a component that a Start callback adds and wakes gets its own
  // Start in the same pass, and so takes part in this frame's updates.
  for (size_t i = 0; i < components_.size(); ++i) {
    auto c = components_[i].lock();
    if (!c || c->started || !c->awoken || !c->isActiveAndEnabled()) continue;
    // Set before the call, so a Start that throws is not tried again in the next frame.
    c->started = true;
    Guard("Start", c.get(), [&] { c->Start(); });
  }
}

void Engine::RunFixedUpdates() {
  // Time left over is carried to the next frame: a delta of 0.05 with steps of 0.02 gives two
  // fixed updates and keeps 0.01. At time scale 0 nothing is added, so physics-rate callbacks
  // pause.
  fixedAccumulator_ += deltaTime_;
  while (fixedAccumulator_ >= fixedDeltaTime_ - 1e-9) {
    fixedAccumulator_ -= fixedDeltaTime_;
    fixedTime_ += fixedDeltaTime_;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      auto c = components_[i].lock();
      if (!c || !c->started || !c->isActiveAndEnabled()) continue;
      Guard("FixedUpdate", c.get(), [&] { c->FixedUpdate(); });
    }
    ResumeRoutines(WaitKind::FixedUpdate);
  }
}

void Engine::RunUpdates(bool late) {
  size_t n = components_.size();  // added during the pass: not started yet anyway
  for (size_t i = 0; i < n; ++i) {
    auto c = components_[i].lock();
    if (!c || !c->started || !c->isActiveAndEnabled()) continue;
    if (late) Guard("LateUpdate", c.get(), [&] { c->LateUpdate(); });
    else Guard("Update", c.get(), [&] { c->Update(); });
  }
}

void Engine::ResumeRoutines(WaitKind phase) {
  // Routines added while others resume lie beyond n and wait for a later pass.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // Holds its own reference, since a resumed routine may start another and make routines_
    // reallocate.
    auto s = routines_[i];
    if (s->Finished() || !s->handle) continue;
    bool go = false;
    // Keeps a wait recorded in this frame from ending in the same frame.
    bool laterFrame = s->waitFrame < frame_;
    switch (s->wait) {
      case WaitKind::Frame: go = phase == WaitKind::Frame && laterFrame; break;
      // Needs no later frame: a wait begun in Update ends with that same frame.
      case WaitKind::EndOfFrame: go = phase == WaitKind::EndOfFrame; break;
      case WaitKind::FixedUpdate: go = phase == WaitKind::FixedUpdate && laterFrame; break;
      case WaitKind::Seconds: go = phase == WaitKind::Frame && laterFrame && time_ >= s->until - 1e-9; break;
      case WaitKind::RealSeconds:
        go = phase == WaitKind::Frame && laterFrame && unscaledTime_ >= s->until - 1e-9;
        break;
      case WaitKind::Condition:
        if (phase == WaitKind::Frame && laterFrame) {
          try {
            go = !s->condition || s->condition();
          } catch (const std::exception& ex) {
            Log::Error(std::string("Routine wait condition failed: ") + ex.what());
            s->stopped = true;
          }
        }
        break;
      case WaitKind::Child:
        // A stopped nested routine lets its caller go on.
        go = phase == WaitKind::Frame && (!s->child || s->child->stopped);
        break;
      case WaitKind::None: break;
    }
    // Checked again because the condition may have failed above or stopped this very routine.
    if (!go || s->Finished()) continue;
    // The old wait is cleared before resuming, because the routine may record its next wait in
    // these fields; clearing afterwards would wipe that out.
    s->wait = WaitKind::None;
    s->condition = nullptr;
    s->child.reset();
    s->handle.resume();
  }
}

void Engine::SweepRoutines() {
  auto it = std::remove_if(routines_.begin(), routines_.end(), [](const std::shared_ptr<RoutineState>& s) {
    if (!s->Finished()) return false;
    if (s->handle) {
      auto h = s->handle;
      // Cleared before destroy(), which runs the destructors of the routine's locals; anyone still
      // holding the state then finds no handle rather than a dangling one.
      s->handle = nullptr;
      s->owner = nullptr;
      h.destroy();
    }
    return true;
  });
  routines_.erase(it, routines_.end());
}

void Engine::StopRoutinesOf(Component* owner) {
  // Only marks them, so a routine can stop its own component's routines while it is running; its
  // frame stays valid until the sweep.
  for (auto& s : routines_)
    if (s->owner == owner) s->stopped = true;
}

void Engine::RunHooks(FramePhase phase) {
  // Runs from a copy, so a hook may add or remove hooks. An added one first runs in a later pass,
  // and one removed during the pass still runs in it.
  auto hooks = hooks_;
  for (auto& h : hooks)
    if (h.phase == phase) h.fn();
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> fn) {
  int id = nextHookId_++;
  hooks_.push_back({id, phase, std::move(fn)});
  return id;
}

void Engine::RemoveFrameHook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.id == id; }), hooks_.end());
}

// ---------------- scene ----------------

Ptr<GameObject> Engine::CreateObject(const std::string& name, const Ptr<GameObject>& parent) {
  auto go = std::make_shared<GameObject>();
  go->set_name(name);
  if (parent) {
    roots_.push_back(go);  // SetParent moves it under the parent
    go->SetParent(parent);
  } else {
    roots_.push_back(go);
  }
  return Ptr<GameObject>(go);
}

namespace {
// Searches depth first, a whole subtree before the next sibling, and returns the first match. An
// inactive object hides everything below it.
Ptr<GameObject> FindIn(const std::vector<std::shared_ptr<GameObject>>& list, const std::string& name) {
  for (auto& go : list) {
    if (go->IsDestroyed() || !go->activeInHierarchy()) continue;
    if (go->name() == name) return Ptr<GameObject>(go);
    if (auto f = FindIn(go->childList(), name)) return f;
  }
  return {};
}
}  // namespace

Ptr<GameObject> Engine::Find(const std::string& nameOrPath) const {
  if (nameOrPath.find('/') != std::string::npos) {
    // "/UI/Panel/Button" is split into the root name "UI" and the child path "Panel/Button". Roots
    // may share a name, so the search goes on when one lacks the child.
    std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& r : roots_) {
      if (r->IsDestroyed() || r->name() != first || !r->activeInHierarchy()) continue;
      if (auto f = r->FindChild(path.substr(slash + 1)); f && f->activeInHierarchy()) return f;
    }
    return {};
  }
  return FindIn(roots_, nameOrPath);
}

std::vector<Ptr<GameObject>> Engine::Roots() const {
  std::vector<Ptr<GameObject>> out;
  for (auto& r : roots_)
    if (!r->IsDestroyed()) out.emplace_back(r);
  return out;
}

void Engine::LoadScene() {
  // Roots() returns a new list, so changes to roots_ while destroying do not disturb the loop.
  for (auto& r : Roots())
    if (!r->dontDestroyOnLoad()) r->Destroy();
}

void Engine::AddRoot(const std::shared_ptr<GameObject>& go) {
  if (std::find(roots_.begin(), roots_.end(), go) == roots_.end()) roots_.push_back(go);
}

void Engine::RemoveRoot(GameObject* go) {
  roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == go; }), roots_.end());
}

// Stored as a weak pointer, so the list does not keep a component alive; each pass must lock the
// entry and check it.
void Engine::RegisterComponent(const std::shared_ptr<Component>& c) { components_.push_back(c); }

void Engine::ScheduleDestroy(const std::shared_ptr<Object>& obj) {
  // True only while the engine itself is being torn down. In a frame's destroy phase inFrame_ is
  // set, so the object is queued and DestroyPending picks it up in its next round.
  if (destroying_ && !inFrame_) {
    DestroyObjectNow(obj);
    return;
  }
  pendingDestroy_.push_back(obj);
}

void Engine::DestroyImmediate(const Ptr<Object>& obj) {
  if (obj) DestroyObjectNow(obj.shared());
}

void Engine::DestroyObjectNow(const std::shared_ptr<Object>& obj) {
  if (obj->IsDestroyed()) return;
  if (auto go = std::dynamic_pointer_cast<GameObject>(obj)) {
    // RemoveRoot works by address; go keeps the object alive until after it, and for an object
    // that is no root the call changes nothing.
    GameObject* raw = go.get();
    go->DestroyTree();
    RemoveRoot(raw);
  } else if (auto c = std::dynamic_pointer_cast<Component>(obj)) {
    c->RunDestroy();
  } else {
    // The qualified call skips virtual dispatch, so an override that schedules destruction cannot
    // send the object round again.
    obj->Object::Destroy();
  }
}

void Engine::DestroyPending() {
  // OnDestroy may destroy more; keep going until nothing is left.
  bool was = destroying_;
  destroying_ = true;
  while (!pendingDestroy_.empty()) {
    // The queue is emptied before the loop, so objects queued by callbacks go into a fresh list
    // and not the one being walked.
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& o : batch) DestroyObjectNow(o);
  }
  destroying_ = was;
  // Entries are removed only here, after the frame's passes, so the indexes those passes use do
  // not shift under them.
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [](auto& w) {
                                     auto c = w.lock();
                                     return !c || c->IsDestroyed();
                                   }),
                    components_.end());
}

// ---------------- messages ----------------

void Engine::PostMessage(const std::string& objectName, const std::string& method, const std::string& arg,
                         int afterFrames) {
  std::lock_guard lock(messageMutex_);
  // A negative delay counts as 0.
  messages_.push_back({0, objectName, method, arg, false, afterFrames > 0 ? afterFrames : 0});
}

void Engine::PostApplicationPause(bool paused) {
  std::lock_guard lock(messageMutex_);
  messages_.push_back({1, "", "", "", paused});
}

void Engine::PostApplicationFocus(bool focused) {
  std::lock_guard lock(messageMutex_);
  messages_.push_back({2, "", "", "", focused});
}

void Engine::set_reachability(NetworkReachability r) {
  // The profile and the web client each hold the state, so both must change together.
  options_.device.internetReachability = r;
  web_->SetReachability(r);
}

SettingsStore& Engine::prefs() { return *prefs_; }
Resources& Engine::resources() { return *resources_; }
TweenManager& Engine::tweens() { return *tweens_; }
QualitySettings& Engine::quality() { return *quality_; }
WebClient& Engine::web() { return *web_; }

FrameBuffer& Engine::frameBuffer() {
  const int w = options_.device.screenWidth, h = options_.device.screenHeight;
  // A changed screen size replaces the buffer: its old contents are lost, and references from
  // earlier calls no longer hold.
  if (!frameBuffer_ || frameBuffer_->width() != w || frameBuffer_->height() != h)
    frameBuffer_ = std::make_unique<FrameBuffer>(w, h);
  return *frameBuffer_;
}

namespace Time {
// These go through Current(), so they throw std::logic_error when no engine is running.
double time() { return Engine::Current().time(); }
double deltaTime() { return Engine::Current().deltaTime(); }
double unscaledTime() { return Engine::Current().unscaledTime(); }
double realtimeSinceStartup() { return Engine::Current().realtimeSinceStartup(); }
long long frameCount() { return Engine::Current().frameCount(); }
}  // namespace Time

}  // namespace engine
