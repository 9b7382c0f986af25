/*
 * Turns a list of built bundles into the JSON text of a manifest, and reads such text back into a
 * map that answers dependency and hash queries. Build does the graph work: it checks names, hashes
 * and links, then stores the full dependency order beside the direct list. Parse takes both lists
 * as stored, so queries are plain map lookups with no graph walk. Lookups match the name exactly,
 * including its case.
 */
#include "platform/engine/bundle/BundleManifest.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/bundle/BundleFormat.h"

namespace engine {

using nlohmann::json;

std::vector<std::string> BundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (auto& [name, e] : entries_) out.push_back(name);
  return out;
}

std::vector<std::string> BundleManifest::GetAllDependencies(const std::string& bundle) const {
  // An unlisted bundle gives the same empty list as a bundle without dependencies; Contains tells
  // the two apart.
  auto it = entries_.find(bundle);
  return it == entries_.end() ? std::vector<std::string>{} : it->second.all;
}

std::vector<std::string> BundleManifest::GetDirectDependencies(const std::string& bundle) const {
  auto it = entries_.find(bundle);
  return it == entries_.end() ? std::vector<std::string>{} : it->second.direct;
}

std::string BundleManifest::GetAssetBundleHash(const std::string& bundle) const {
  auto it = entries_.find(bundle);
  return it == entries_.end() ? std::string{} : it->second.hash;
}

bool BundleManifest::IsValidHash(std::string_view hash) {
  // Upper-case digits are refused too, so equal hashes are also equal as strings.
  if (hash.size() != 32) return false;
  for (char c : hash)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

namespace {
bool ReadNames(const json& node, const char* key, const std::string& owner, std::vector<std::string>& out,
               std::string& error) {
  // A missing key counts as an empty list; a key with the wrong type is an error.
  if (!node.contains(key)) return true;
  const json& list = node[key];
  if (!list.is_array()) {
    error = "bundle \"" + owner + "\": \"" + key + "\" is not a list";
    return false;
  }
  for (auto& d : list) {
    // The string test must come first, because get<std::string>() throws on other JSON types.
    if (!d.is_string() || !IsValidBundleName(d.get<std::string>())) {
      error = "bundle \"" + owner + "\": invalid dependency name " + d.dump();
      return false;
    }
    out.push_back(d.get<std::string>());
  }
  return true;
}
}  // namespace

bool BundleManifest::Parse(std::string_view stored, std::string& error) {
  // The old content goes first and the new content is gathered in a local map, so a failed parse
  // leaves the manifest empty rather than half filled.
  entries_.clear();
  // With exceptions turned off, malformed text yields a discarded value, which the next test
  // catches.
  json root = json::parse(stored, nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("bundles") || !root["bundles"].is_array()) {
    error = "manifest is not a JSON object with a \"bundles\" list";
    return false;
  }
  std::map<std::string, Entry> entries;
  for (auto& b : root["bundles"]) {
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
      error = "manifest entry without a name";
      return false;
    }
    std::string name = b["name"];
    if (!IsValidBundleName(name)) {
      error = "invalid bundle name \"" + name + "\"";
      return false;
    }
    Entry e;
    if (!b.contains("hash") || !b["hash"].is_string() || !IsValidHash(b["hash"].get<std::string>())) {
      error = "bundle \"" + name + "\": missing or invalid hash";
      return false;
    }
    e.hash = b["hash"];
    if (!ReadNames(b, "dependencies", name, e.direct, error) || !ReadNames(b, "allDependencies", name, e.all, error))
      return false;
    if (!entries.emplace(name, std::move(e)).second) {
      error = "bundle \"" + name + "\" is listed twice";
      return false;
    }
  }
  entries_ = std::move(entries);
  return true;
}

std::optional<std::string> BundleManifest::Build(const std::vector<Input>& bundles, std::string& error) {
  // Holds pointers into `bundles`, which stays unchanged during the call. The key order also makes
  // the output independent of the order of the input bundles.
  std::map<std::string, const Input*> byName;
  for (auto& b : bundles) {
    if (!IsValidBundleName(b.name) || b.name != ToLowerAscii(b.name)) {
      error = "invalid bundle name \"" + b.name + "\" (names are relative, lower case, without \"..\")";
      return std::nullopt;
    }
    if (!IsValidHash(b.hash)) {
      error = "bundle \"" + b.name + "\": invalid hash \"" + b.hash + "\"";
      return std::nullopt;
    }
    if (!byName.emplace(b.name, &b).second) {
      error = "bundle \"" + b.name + "\" is listed twice";
      return std::nullopt;
    }
  }
  // This needs a second pass, because a bundle may depend on one that comes later in the list.
  for (auto& b : bundles) {
    std::set<std::string> seen;
    for (auto& d : b.dependencies) {
      if (d == b.name) {
        error = "bundle \"" + b.name + "\" depends on itself";
        return std::nullopt;
      }
      // The walk below relies on this check: byName.at(n) would throw for an unknown name.
      if (!byName.count(d)) {
        error = "bundle \"" + b.name + "\" depends on unknown bundle \"" + d + "\"";
        return std::nullopt;
      }
      if (!seen.insert(d).second) {
        error = "bundle \"" + b.name + "\" lists dependency \"" + d + "\" twice";
        return std::nullopt;
      }
    }
  }

  // Depth-first, post-order: a dependency's own dependencies come before it.
  enum class Mark { None, Visiting, Done };
  json list = json::array();
  // Each bundle gets its own walk with fresh marks, since its list must be complete by itself.
  // With a -> b, c and b -> c, the walk from a finishes c, then b, then meets c again as Done,
  // giving [c, b].
  for (auto& [bundleName, input] : byName) {
    const std::string& name = bundleName;  // lambdas capture a plain reference, not a binding
    std::map<std::string, Mark> marks;
    std::vector<std::string> all;
    std::vector<std::string> path;
    bool cycle = false;
    auto visit = [&](auto&& self, const std::string& n) -> void {
      // Once a cycle is found the remaining calls return at once, so the first error text is kept.
      if (cycle) return;
      Mark& m = marks[n];
      if (m == Mark::Done) return;
      // Meeting a bundle that is still on the current path means a loop. For a -> b -> a the path
      // holds a and b, and the message ends in "a -> b -> a".
      if (m == Mark::Visiting) {
        cycle = true;
        std::string chain;
        for (auto& p : path) chain += p + " -> ";
        error = "dependency cycle: " + chain + n;
        return;
      }
      m = Mark::Visiting;
      path.push_back(n);
      for (auto& d : byName.at(n)->dependencies) self(self, d);
      path.pop_back();
      marks[n] = Mark::Done;
      // The starting bundle is left out of its own list.
      if (n != name) all.push_back(n);
    };
    visit(visit, name);
    if (cycle) return std::nullopt;
    list.push_back({{"name", name}, {"hash", input->hash}, {"dependencies", input->dependencies}, {"allDependencies", all}});
  }
  return json{{"bundles", list}}.dump(1);
}

}  // namespace engine
