// The client's part in showing the game's screen services: once the scripts run it opens the
// sample's panel "ui/hello" on the UI layer (the panel manager has no script binding), and at the
// end it prints what is heard as state (music and effect channels: clip, playing, volume).
#pragma once
#include <functional>
#include <string>

namespace client {

class ServicesReport {
 public:
  explicit ServicesReport(std::function<void(const std::string&)> note) : note_(std::move(note)) {}
  // Once per frame.
  void Frame();
  // The sound state line; empty without a sound manager.
  static std::string SoundState();
  void PrintSoundState() const;

 private:
  std::function<void(const std::string&)> note_;
  bool panelOpened_ = false;
};

}  // namespace client
