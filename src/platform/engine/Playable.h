// Timeline stand-in: a playable graph driving one behaviour, with the notifications a timeline sends
// (graph start and stop, create, destroy, play, pause, delay, data and frame preparation), assets that
// create behaviours, and exposed references resolved through the playing director's table.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Component.h"

namespace engine {

struct FrameData {
  double deltaTime = 0;
};

class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  virtual void OnGraphStart() {}
  virtual void OnGraphStop() {}
  virtual void OnPlayableCreate() {}
  virtual void OnPlayableDestroy() {}
  virtual void OnBehaviourPlay(const FrameData&) {}
  virtual void OnBehaviourPause(const FrameData&) {}
  virtual void OnBehaviourDelay(const FrameData&) {}
  virtual void PrepareData(const FrameData&) {}
  virtual void PrepareFrame(const FrameData&) {}
};

// Resolves exposed references by name (a director's bindings).
class ExposedTable {
 public:
  void Set(const std::string& name, const Ptr<GameObject>& go) { table_[name] = go; }
  Ptr<GameObject> Resolve(const std::string& name) const {
    auto it = table_.find(name);
    return it == table_.end() ? Ptr<GameObject>() : it->second;
  }

 private:
  std::map<std::string, Ptr<GameObject>> table_;
};

template <class T>
struct ExposedReference {
  std::string exposedName;
  Ptr<T> Resolve(const ExposedTable& table) const { return table.Resolve(exposedName); }
};

class PlayableAsset {
 public:
  virtual ~PlayableAsset() = default;
  // The behaviour this asset plays, created for the director's object `owner`.
  virtual std::shared_ptr<PlayableBehaviour> CreatePlayable(const ExposedTable& resolver, const Ptr<GameObject>& owner) = 0;
};

// Plays one asset on its object: Play creates the behaviour and starts the graph, each frame prepares
// data and the frame with the frame time, Pause and Stop send their notifications.
class PlayableDirector : public Component {
 public:
  std::string TypeName() const override { return "PlayableDirector"; }
  std::shared_ptr<PlayableAsset> playableAsset;
  ExposedTable bindings;
  void Play();
  void Pause();
  void Stop();
  // Tells the behaviour that its start waits (a delayed clip).
  void Delay();
  bool playing() const { return playing_; }
  const std::shared_ptr<PlayableBehaviour>& behaviour() const { return behaviour_; }
  void Update() override;
  void OnDestroy() override { Stop(); }

 private:
  std::shared_ptr<PlayableBehaviour> behaviour_;
  bool playing_ = false;
};

}  // namespace engine
