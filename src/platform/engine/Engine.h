// The headless engine: scene, frame loop, clock, routines, messages between frames, and the services
// an engine offers its components (settings store, built-in resources, device profile, tweens).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace engine {

class SettingsStore;
class Resources;
class TweenManager;
class QualitySettings;
class WebClient;
class FrameBuffer;

// Points in a frame where other parts of the engine hook their per-frame work.
enum class FramePhase {
  BeforeUpdate,  // after messages, Start and FixedUpdate, before Update (web request state is
                 // read earlier, first thing in the frame)
  AfterUpdate,   // after Update and routines, before LateUpdate (tweens run here)
  EndOfFrame,    // after end-of-frame routines, before destruction
};

struct EngineOptions {
  bool manualClock = true;         // tests: time moves only when a frame is stepped
  std::string builtinDir;          // built-in resources; empty = "content/builtin" under the working directory
  std::string settingsFile;        // settings store file; empty = "<persistentDataPath>/../prefs.json"
  DeviceProfile device;
  // Draw the UI into the frame buffer at the end of every frame (before end-of-frame routines
  // resume, so captures see the frame). Off, the buffer holds only what code writes into it.
  bool drawUi = false;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  // ---- frame loop ----
  // One frame. With the manual clock it first waits for the background work and the web requests
  // under way (WebClient::WaitSettled), so simulated time never runs ahead of real-thread work.
  void Step();
  void RunFrames(int n);
  void RunFor(double seconds);        // steps frames until this much engine time has passed
  bool RunUntil(const std::function<bool()>& done, double limitSeconds);  // true when done() became true
  int Run();                          // real-time loop until Quit; returns the exit code
  void Quit(int code = 0);
  bool QuitRequested() const { return quit_; }
  int ExitCode() const { return exitCode_; }

  // ---- time ----
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double deltaTime() const { return deltaTime_; }
  double realtimeSinceStartup() const;
  long long frameCount() const { return frame_; }
  float timeScale() const { return timeScale_; }
  void set_timeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void set_targetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool manualClock() const { return options_.manualClock; }
  // Manual clock: the step of one frame (default 1 / target frame rate, 1/30 when unset).
  void set_manualFrameStep(double seconds) { manualStep_ = seconds; }

  // Real time the main thread spent working in frames (Step without the manual clock's settling
  // wait and without the real-time loop's sleep), for benchmarks and profiling.
  struct FrameWork {
    double last = 0;     // seconds, the last frame
    double longest = 0;  // seconds, the longest frame since the last reset
    long long longestFrame = 0;
    double total = 0;
    long long frames = 0;
  };
  const FrameWork& frameWork() const { return frameWork_; }
  void ResetFrameWork() { frameWork_ = {}; }

  // ---- scene ----
  Ptr<GameObject> CreateObject(const std::string& name, const Ptr<GameObject>& parent = {});
  Ptr<GameObject> Find(const std::string& nameOrPath) const;  // active objects only
  std::vector<Ptr<GameObject>> Roots() const;
  void LoadScene();  // destroys every root not marked to survive scene changes
  void DestroyImmediate(const Ptr<Object>& obj);

  // ---- messages between frames (thread-safe) ----
  // afterFrames 0: delivered before the next frame's Start; n: n frames later than that.
  void PostMessage(const std::string& objectName, const std::string& method, const std::string& arg,
                   int afterFrames = 0);
  void PostApplicationPause(bool paused);
  void PostApplicationFocus(bool focused);

  // ---- hooks ----
  int AddFrameHook(FramePhase phase, std::function<void()> fn);
  void RemoveFrameHook(int id);

  // ---- services ----
  DeviceProfile& device() { return options_.device; }
  SettingsStore& prefs();
  Resources& resources();
  TweenManager& tweens();
  QualitySettings& quality();
  WebClient& web();  // web requests; their state is read first thing in every frame
  BackgroundWork& background() { return background_; }
  FrameBuffer& frameBuffer();  // the screen as drawn, screen-sized RGBA
  // Called when reachability is read, so tests can switch the network at run time.
  NetworkReachability reachability() const { return options_.device.internetReachability; }
  void set_reachability(NetworkReachability r);

  // ---- internal, used by GameObject / Component / routines ----
  void RegisterComponent(const std::shared_ptr<Component>& c);
  void ScheduleDestroy(const std::shared_ptr<Object>& obj);
  void AddRoot(const std::shared_ptr<GameObject>& go);
  void RemoveRoot(GameObject* go);
  void AddRoutine(const std::shared_ptr<RoutineState>& s) { routines_.push_back(s); }
  void StopRoutinesOf(Component* owner);
  bool InDestroyPhase() const { return destroying_; }

 private:
  void DeliverMessages();
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates(bool late);
  void ResumeRoutines(WaitKind phase);
  void RunHooks(FramePhase phase);
  void DestroyPending();
  void SweepRoutines();
  void DestroyObjectNow(const std::shared_ptr<Object>& obj);
  void AdvanceClock();
  void SettleBackground();

  EngineOptions options_;
  double time_ = 0, unscaledTime_ = 0, deltaTime_ = 0, fixedAccumulator_ = 0, fixedTime_ = 0;
  double manualStep_ = 0;
  double realStart_ = 0, lastReal_ = 0;
  float timeScale_ = 1.f;
  double fixedDeltaTime_ = 0.02;
  int targetFrameRate_ = 30;
  long long frame_ = 0;
  FrameWork frameWork_;
  bool quit_ = false;
  int exitCode_ = 0;
  bool destroying_ = false;
  bool inFrame_ = false;

  std::vector<std::shared_ptr<GameObject>> roots_;
  std::vector<std::weak_ptr<Component>> components_;
  std::vector<std::shared_ptr<Object>> pendingDestroy_;
  std::vector<std::shared_ptr<RoutineState>> routines_;

  struct Message {
    int kind;  // 0 message, 1 pause, 2 focus
    std::string object, method, arg;
    bool flag;
    int framesLeft = 0;
  };
  std::mutex messageMutex_;
  std::vector<Message> messages_;

  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;

  std::unique_ptr<SettingsStore> prefs_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<QualitySettings> quality_;
  std::unique_ptr<WebClient> web_;
  BackgroundWork background_;
  std::unique_ptr<FrameBuffer> frameBuffer_;
  Engine* previous_ = nullptr;
};

// Shorthands for the engine's clock, as components read it.
namespace Time {
double time();
double deltaTime();
double unscaledTime();
double realtimeSinceStartup();
long long frameCount();
}  // namespace Time

}  // namespace engine
