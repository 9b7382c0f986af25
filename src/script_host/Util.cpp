#include "script_host/Util.h"

#include <openssl/evp.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>

#include "framework/AppConst.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileUtil.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Text.h"

namespace AppFramework {

Stopwatch Util::MWatch;

namespace {

engine::Ptr<engine::Component> g_luaHost;

const engine::DeviceProfile& Device() { return engine::Engine::Current().device(); }

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Nearest integer, exact halves to the even neighbour, whatever the floating-point rounding mode.
double RoundHalfEven(double x) {
  double f = std::floor(x);
  double diff = x - f;  // exact for every finite double
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

template <class I>
I RoundToInteger(double o, const char* typeName) {
  double r = std::isfinite(o) ? RoundHalfEven(o) : o;
  // 2^(bits-1) is exact in a double; the range is [-2^(bits-1), 2^(bits-1)).
  const double limit = std::ldexp(1.0, std::numeric_limits<I>::digits);
  if (!(r >= -limit && r < limit))
    throw std::overflow_error(std::string("Value was either too large or too small for an ") + typeName + ".");
  return static_cast<I>(r);
}

[[noreturn]] void ThrowFormat(std::string_view text) {
  throw std::invalid_argument("Input string was not in a correct format: \"" + std::string(text) + "\"");
}

// The trimmed number with a leading "+" dropped (the parser takes only "-"); one sign at most.
std::string_view WithoutPlus(std::string_view text) {
  std::string_view s = engine::TrimView(text);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) ThrowFormat(text);
  }
  if (s.empty()) ThrowFormat(text);
  return s;
}

// A whole number in decimal digits with an optional sign and surrounding white space.
template <class I>
I ParseInteger(std::string_view text, const char* typeName) {
  engine::IntError error;
  if (auto value = engine::ParseInt<I>(engine::TrimView(text), &error)) return *value;
  if (error == engine::IntError::Range)
    throw std::overflow_error(std::string("Value was either too large or too small for an ") + typeName + ".");
  ThrowFormat(text);
}

double ParseNumber(std::string_view text) {
  std::string_view s = WithoutPlus(text);
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  if (ec != std::errc() || end != s.data() + s.size()) ThrowFormat(text);
  return value;
}

std::string NumberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string ValueText(const luab::Value& v) {
  switch (v.kind()) {
    case luab::Value::Kind::Nil: return "";
    case luab::Value::Kind::Boolean: return v.AsBool() ? "True" : "False";
    case luab::Value::Kind::Number: return NumberText(v.AsNumber());
    case luab::Value::Kind::String: return v.AsString();
    case luab::Value::Kind::Function: return "function";
    case luab::Value::Kind::Table: return "table";
    case luab::Value::Kind::Other: return "userdata";
  }
  return "";
}

[[noreturn]] void ThrowNil(const char* member) {
  throw std::invalid_argument(std::string("Util.") + member + ": the object is nil or destroyed");
}

}  // namespace

// ---- stopwatch ----

void Stopwatch::Start() {
  if (running_) return;
  started_ = Clock::now();
  running_ = true;
}

void Stopwatch::Stop() {
  if (!running_) return;
  elapsed_ += Clock::now() - started_;
  running_ = false;
}

void Stopwatch::Reset() {
  elapsed_ = {};
  running_ = false;
}

int64_t Stopwatch::ElapsedMilliseconds() const {
  auto total = elapsed_ + (running_ ? Clock::now() - started_ : Clock::duration{});
  return std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
}

// ---- folders ----

std::string Util::PersistDataPath() {
  const auto& d = Device();
  std::string name = Lower(AppConst::AppName());
  if (d.isMobilePlatform) return d.persistentDataPath + "/" + name + "/";
  if (AppConst::DebugMode()) return d.dataPath + "/StreamingAssets/";
  std::string base = "c:/";
  if (d.platform == engine::platform_code::OSXEditor) {
    auto slash = d.dataPath.rfind('/');
    base = slash == std::string::npos ? std::string() : d.dataPath.substr(0, slash + 1);
  }
  return base + name + "/";
}

std::string Util::StreamAssetPath() {
  const auto& d = Device();
  switch (d.platform) {
    case engine::platform_code::IPhonePlayer:
    case engine::platform_code::OSXEditor: return "file://" + d.streamingAssetsPath + "/";
    case engine::platform_code::Android: return "jar:file://" + d.dataPath + "!/assets/";
    default: return d.dataPath + "/StreamingAssets/";
  }
}

std::string Util::GetRelativePath() {
  const auto& d = Device();
  if (d.isEditor) {
    std::string cwd = std::filesystem::current_path().string();
    for (char& c : cwd)
      if (c == '\\') c = '/';
    return "file://" + cwd + "/Assets/StreamingAssets/";
  }
  if (d.isMobilePlatform || d.isConsolePlatform) return "file:///" + PersistDataPath();
  return "file://" + d.streamingAssetsPath + "/";
}

// ---- numbers, text and time ----

int32_t Util::Int(double o) { return RoundToInteger<int32_t>(o, "Int32"); }
int32_t Util::Int(std::string_view o) { return ParseInteger<int32_t>(o, "Int32"); }
int64_t Util::Long(double o) { return RoundToInteger<int64_t>(o, "Int64"); }
int64_t Util::Long(std::string_view o) { return ParseInteger<int64_t>(o, "Int64"); }

float Util::Float(double o) {
  double single = static_cast<float>(o);
  if (!std::isfinite(single)) return static_cast<float>(single);
  return static_cast<float>(RoundHalfEven(single * 100.0) / 100.0);
}

float Util::Float(std::string_view o) { return Float(ParseNumber(o)); }

int Util::Random(int min, int max) { return engine::Random::Range(min, max); }
float Util::Random(float min, float max) { return engine::Random::Range(min, max); }

std::string Util::Uid(const std::string& uid) {
  auto at = uid.rfind('_');
  return at == std::string::npos ? uid : uid.substr(at + 1);
}

int64_t Util::GetTime() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool Util::NetAvailable() {
  return engine::Engine::Current().reachability() != engine::NetworkReachability::NotReachable;
}

bool Util::IsWifi() {
  return engine::Engine::Current().reachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// ---- scene objects ----

void Util::SetActive(const engine::Ptr<engine::GameObject>& go, bool isAcitve) {
  if (!go) ThrowNil("SetActive");
  if (go->activeSelf() != isAcitve) go->SetActive(isAcitve);
}

engine::Ptr<engine::GameObject> Util::Child(const engine::Ptr<engine::GameObject>& go, const std::string& subnode) {
  if (!go) ThrowNil("Child");
  return go->FindChild(subnode);
}

engine::Ptr<engine::GameObject> Util::Peer(const engine::Ptr<engine::GameObject>& go, const std::string& subnode) {
  if (!go) ThrowNil("Peer");
  auto parent = go->parent();
  // A root object has no parent to look below.
  return parent ? parent->FindChild(subnode) : engine::Ptr<engine::GameObject>();
}

void Util::ClearChild(const engine::Ptr<engine::GameObject>& go) {
  if (!go) return;
  for (int i = go->childCount() - 1; i >= 0; --i)
    if (auto child = go->GetChild(i)) child->Destroy();
}

engine::Ptr<engine::GameObject> Util::RequiredChild(const engine::Ptr<engine::Component>& go,
                                                    const std::string& subnode) {
  if (!go || !go->gameObject()) ThrowNil("Get");
  auto found = go->gameObject()->FindChild(subnode);
  if (!found) throw std::runtime_error("Util.Get: no object \"" + subnode + "\" below " + go->gameObject()->name());
  return found;
}

// ---- files ----

std::string Util::MD5File(const std::string& file) {
  auto fail = [](const std::string& why) { return std::runtime_error("md5file() fail, error:" + why); };
  std::ifstream in(file, std::ios::binary);
  if (!in) throw fail("Could not open file '" + file + "': " + std::strerror(errno));

  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) throw fail("MD5 is not available");
  char buf[64 * 1024];
  while (in) {
    in.read(buf, sizeof buf);
    if (in.gcount() > 0 && EVP_DigestUpdate(ctx.get(), buf, static_cast<size_t>(in.gcount())) != 1)
      throw fail("MD5 update failed");
  }
  if (in.bad()) throw fail("Could not read file '" + file + "'");
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1) throw fail("MD5 final failed");

  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xF]);
  }
  return hex;
}

int64_t Util::FileSize(const std::string& file) { return static_cast<int64_t>(std::filesystem::file_size(file)); }

std::string Util::GetFileText(const std::string& path) {
  auto bytes = engine::ReadFileBytes(path);
  if (!bytes) throw std::runtime_error("Could not find file '" + path + "'");
  return *bytes;
}

int Util::CheckRuntimeFile() {
  namespace fs = std::filesystem;
  const auto& d = Device();
  if (!d.isEditor) return 0;
  std::error_code ec;
  auto hasFiles = [&ec](const fs::path& dir) {
    if (!fs::is_directory(dir, ec)) return false;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (entry.is_regular_file(ec)) return true;
    return false;
  };
  fs::path streamDir = d.dataPath + "/StreamingAssets/";
  if (!hasFiles(streamDir) || !fs::is_regular_file(streamDir / "files.txt", ec)) return -1;
  // The folder the binding generator writes the class registrations into.
  fs::path generated = AppConst::FrameworkRoot() + "/LuaBinding/Generate/";
  if (!hasFiles(generated)) return -2;
  return 0;
}

// ---- memory, logging, timing ----

void Util::ClearMemory() {
  // Engine assets go with their last handle, so only the interpreter has garbage to collect here.
  if (auto* host = LuaHost()) host->LuaGC();
}

void Util::Log(const std::string& str) { engine::Log::Info(str); }
void Util::Log(const luab::Value& str) { engine::Log::Info("<color=#EE6A50>" + ValueText(str) + "</color>"); }
void Util::LogWarning(const std::string& str) { engine::Log::Warning(str); }
void Util::LogError(const std::string& str) { engine::Log::Error(str); }

void Util::TimeCountStart() {
  MWatch.Reset();
  MWatch.Start();
}

void Util::TimeCountEnd(const std::string& make) {
  MWatch.Stop();
  engine::Log::Info(make + " 代码执行时间：" + std::to_string(MWatch.ElapsedMilliseconds()) + "(毫秒)");
}

// ---- script calls ----

std::optional<std::vector<luab::Value>> Util::CallMethod(const std::string& module, const std::string& func,
                                                         const std::vector<luab::Value>& args) {
  auto* host = LuaHost();
  if (!host) return std::nullopt;
  return host->CallFunction(module + "." + func, args);
}

void Util::SetLuaHost(const engine::Ptr<engine::Component>& host) { g_luaHost = host; }

LuaHostLink* Util::LuaHost() { return g_luaHost ? dynamic_cast<LuaHostLink*>(g_luaHost.get()) : nullptr; }

}  // namespace AppFramework
