// What the engine knows of the device it runs on; the client sets it from options, tests set it directly.
#pragma once
#include <stdexcept>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// Numeric platform codes the system tests.
namespace platform_code {
constexpr int OSXEditor = 0;
constexpr int OSXPlayer = 1;
constexpr int WindowsPlayer = 2;
constexpr int WindowsEditor = 7;
constexpr int IPhonePlayer = 8;
constexpr int Android = 11;
constexpr int LinuxPlayer = 13;
constexpr int LinuxEditor = 16;
}  // namespace platform_code

struct DeviceProfile {
  int platform = platform_code::Android;
  bool isMobilePlatform = true;
  bool isConsolePlatform = false;
  bool isEditor = false;
  std::string persistentDataPath = "./data";
  std::string dataPath = "./client.apk";          // on the Android player: the package archive
  std::string streamingAssetsPath = "jar:file://./client.apk!/assets";
  std::string temporaryCachePath = "./cache";
  int screenWidth = 1920;
  int screenHeight = 1080;
  std::string systemLanguage = "English";  // engine language names: "English", "ChineseSimplified", ...
  int processorCount = 8;
  int systemMemorySize = 4096;    // MB
  int graphicsMemorySize = 1024;  // MB
  int graphicsDeviceVendorID = 0x5143;
  std::string deviceModel = "Headless";
  std::string deviceUniqueIdentifier = "headless-device";
  std::string applicationIdentifier = "com.k7.quenra";  // the app's package name
  std::string operatingSystem = "Android OS 12";
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  // Tests: when set, reading the processor and memory figures fails with this text, as on a device
  // whose system information cannot be read.
  std::string systemInfoError;
};

// The processor and memory figures of the device; throws std::runtime_error when they cannot be read.
struct SystemFigures {
  int processorCount = 0;
  int graphicsMemorySize = 0;  // MB
  int systemMemorySize = 0;    // MB
};
inline SystemFigures ReadSystemFigures(const DeviceProfile& d) {
  if (!d.systemInfoError.empty()) throw std::runtime_error(d.systemInfoError);
  return {d.processorCount, d.graphicsMemorySize, d.systemMemorySize};
}

}  // namespace engine
