// Built-in resources loaded by name from one folder: text assets, JSON assets and prefabs
// (JSON object trees with components and fields, instantiated through a registry of factories).
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/engine/Component.h"

namespace engine {

// Makes a component on an object from a prefab entry's fields; fields it does not know are ignored.
using ComponentFactory = std::function<Ptr<Component>(GameObject& go, const nlohmann::json& fields)>;

class ComponentRegistry {
 public:
  static void Register(const std::string& type, ComponentFactory factory);
  static bool Has(const std::string& type);
  static Ptr<Component> Create(const std::string& type, GameObject& go, const nlohmann::json& fields);
};

class Resources {
 public:
  explicit Resources(std::string root);
  const std::string& root() const { return root_; }
  void set_root(std::string r) { root_ = std::move(r); }

  // "<name>.txt", "<name>.json" or "<name>" under the root; nothing for unsafe names.
  std::optional<std::string> LoadText(const std::string& name) const;
  // A JSON asset; a parse error is logged with the file and position.
  std::optional<nlohmann::json> LoadJson(const std::string& name) const;
  // "<name>.prefab.json" instantiated under parent; an empty handle when missing or malformed.
  Ptr<GameObject> InstantiatePrefab(const std::string& name, const Ptr<GameObject>& parent = {}) const;
  // Builds an object tree; `source` names the file in error lines.
  static Ptr<GameObject> Instantiate(const nlohmann::json& tree, const Ptr<GameObject>& parent,
                                     const std::string& source = "prefab");

 private:
  std::optional<std::string> PathFor(const std::string& name, const std::vector<std::string>& suffixes) const;
  std::string root_;
};

// True for a relative name made of plain segments (no "..", no absolute path, no backslash, no NUL).
bool IsSafeRelativeName(const std::string& name);

}  // namespace engine
