/*
 * Finds built-in files by name under one root and turns them into text, JSON or object trees.
 * Names pass through PathFor, which refuses unsafe ones before touching the disk. A prefab is
 * parsed, checked as a whole by CheckTree and then built recursively by Build, which asks the
 * component registry for each component. Factories therefore have to be registered before a prefab
 * that uses them is instantiated. Failures are returned as empty results, and those of reading or
 * parsing are also logged.
 */
#include "platform/engine/Resources.h"

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/FileUtil.h"
#include "platform/engine/Log.h"

namespace engine {

using nlohmann::json;

namespace {
// A function-local static is created on first use, so factories can be registered from other
// files' static initialisers whatever their order.
std::map<std::string, ComponentFactory>& Factories() {
  static std::map<std::string, ComponentFactory> f;
  return f;
}
}  // namespace

// Registering a type again replaces its earlier factory.
void ComponentRegistry::Register(const std::string& type, ComponentFactory factory) { Factories()[type] = std::move(factory); }
bool ComponentRegistry::Has(const std::string& type) { return Factories().count(type) > 0; }
Ptr<Component> ComponentRegistry::Create(const std::string& type, GameObject& go, const json& fields) {
  auto it = Factories().find(type);
  if (it == Factories().end()) return {};
  return it->second(go, fields);
}

bool IsSafeRelativeName(const std::string& name) {
  if (name.empty() || name.size() > 1024) return false;
  if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
  if (name[0] == '/') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // drive letters
  size_t start = 0;
  // The bound is <= so that a trailing slash is seen as an empty last segment: for "ui/" the
  // second pass starts at 3, the size, and refuses it. Without a trailing slash, start ends at
  // size + 1 and the loop stops.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string seg = name.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
  }
  return true;
}

Resources::Resources(std::string root) : root_(std::move(root)) {}

// Tries the suffixes in the order given and returns the first regular file. A refused name is
// logged here, but a missing file is not, so a caller that wants that reported does it itself.
std::optional<std::string> Resources::PathFor(const std::string& name, const std::vector<std::string>& suffixes) const {
  if (!IsSafeRelativeName(name)) {
    Log::Error("Built-in resource name refused: \"" + name + "\"");
    return std::nullopt;
  }
  for (auto& s : suffixes) {
    auto p = std::filesystem::path(root_) / (name + s);
    // The error_code overload reports file system errors without throwing; such a path counts as
    // not found and the next suffix is tried.
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
  // The empty suffix comes last, so a name with its extension also works: "a.txt" is tried as
  // "a.txt.txt", "a.txt.json" and "a.txt.bytes" before "a.txt" itself.
  auto path = PathFor(name, {".txt", ".json", ".bytes", ""});
  if (!path) return std::nullopt;
  auto bytes = ReadFileBytes(*path);
  if (!bytes) Log::Error("Built-in resource " + *path + " cannot be read");
  return bytes;
}

std::optional<json> Resources::LoadJson(const std::string& name) const {
  auto path = PathFor(name, {".json", ""});
  if (!path) return std::nullopt;
  auto bytes = ReadFileBytes(*path);
  if (!bytes) {
    Log::Error("Built-in resource " + *path + " cannot be read");
    return std::nullopt;
  }
  try {
    return json::parse(*bytes);
  } catch (const json::exception& e) {  // parse errors, and numbers no type holds
    Log::Error("Built-in resource " + *path + " is not valid JSON: " + e.what());
    return std::nullopt;
  }
}

Ptr<GameObject> Resources::InstantiatePrefab(const std::string& name, const Ptr<GameObject>& parent) const {
  auto path = PathFor(name, {".prefab.json"});
  if (!path) {
    Log::Error("Prefab \"" + name + "\" not found in " + root_);
    return {};
  }
  auto bytes = ReadFileBytes(*path);
  if (!bytes) {
    Log::Error("Prefab " + *path + " cannot be read");
    return {};
  }
  // With exceptions turned off, a parse error gives a discarded value, which is tested next.
  json tree = json::parse(*bytes, nullptr, false);
  if (tree.is_discarded()) {
    Log::Error("Prefab " + *path + " is not valid JSON");
    return {};
  }
  return Instantiate(tree, parent, *path);
}

namespace {
// Checks the whole tree first so a malformed prefab creates nothing.
bool CheckTree(const json& node, const std::string& source, const std::string& where) {
  if (!node.is_object()) {
    Log::Error("Prefab " + source + ": " + where + " is not an object");
    return false;
  }
  if (!node.contains("name") || !node["name"].is_string()) {
    Log::Error("Prefab " + source + ": " + where + " field \"name\" missing or not text");
    return false;
  }
  // Grows into a path for the error lines: a child "Icon" of the root "Panel" is reported as
  // "/Panel/Icon".
  std::string here = where + "/" + node["name"].get<std::string>();
  if (node.contains("active") && !node["active"].is_boolean()) {
    Log::Error("Prefab " + source + ": " + here + " field \"active\" is not a flag");
    return false;
  }
  if (node.contains("components")) {
    if (!node["components"].is_array()) {
      Log::Error("Prefab " + source + ": " + here + " field \"components\" is not a list");
      return false;
    }
    for (auto& c : node["components"]) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        Log::Error("Prefab " + source + ": " + here + " has a component without a \"type\"");
        return false;
      }
    }
  }
  if (node.contains("children")) {
    if (!node["children"].is_array()) {
      Log::Error("Prefab " + source + ": " + here + " field \"children\" is not a list");
      return false;
    }
    for (auto& ch : node["children"])
      if (!CheckTree(ch, source, here)) return false;
  }
  return true;
}

// Leaves out as it was when the field is absent or not an array of three, so the object keeps its
// default placement.
void ReadVec3(const json& node, const char* key, Vec3& out) {
  if (node.contains(key) && node[key].is_array() && node[key].size() == 3) {
    out = {node[key][0].get<float>(), node[key][1].get<float>(), node[key][2].get<float>()};
  }
}

// Relies on CheckTree having passed: the name, the component types and the list shapes are read
// here without another test.
Ptr<GameObject> Build(const json& node, const Ptr<GameObject>& parent, const std::string& source) {
  auto go = Engine::Current().CreateObject(node["name"].get<std::string>(), parent);
  // Built inactive-first so components see their fields before they are awoken.
  bool active = node.value("active", true);
  go->SetActive(false);
  ReadVec3(node, "position", go->localPosition);
  ReadVec3(node, "scale", go->localScale);
  ReadVec3(node, "rotation", go->localEulerAngles);
  if (node.contains("components")) {
    for (auto& c : node["components"]) {
      std::string type = c["type"];
      if (!ComponentRegistry::Has(type)) {
        Log::Error("Prefab " + source + ": unknown component type \"" + type + "\" on " + go->name());
        // An unknown type costs only that component; the object, its other components and its
        // children are still built.
        continue;
      }
      ComponentRegistry::Create(type, *go, c);
    }
  }
  if (node.contains("children"))
    for (auto& ch : node["children"]) Build(ch, go, source);
  // Set after the children are built, so each object gets its flag later than everything below it,
  // and the root gets its flag last.
  go->SetActive(active);
  return go;
}
}  // namespace

Ptr<GameObject> Resources::Instantiate(const json& tree, const Ptr<GameObject>& parent, const std::string& source) {
  if (!CheckTree(tree, source, "")) return {};
  return Build(tree, parent, source);
}

}  // namespace engine
