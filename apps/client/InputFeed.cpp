#include "InputFeed.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace client {

std::optional<std::vector<TimedAction>> LoadInput(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<TimedAction>> {
    *error = path + ": " + why;
    return std::nullopt;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) return fail("is not a JSON list");
  std::vector<TimedAction> actions;
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    const std::string at = "entry " + std::to_string(i) + " ";
    if (!e.is_object()) return fail(at + "is not an object");
    auto number = [&](const char* key, double& out) {
      if (!e.contains(key) || !e[key].is_number()) return false;
      out = e[key].get<double>();
      return std::isfinite(out);
    };
    TimedAction a;
    double x = 0, y = 0;
    if (!number("t", a.t) || a.t < 0) return fail(at + "needs \"t\", a number of seconds from 0");
    if (!number("x", x) || !number("y", y)) return fail(at + "needs numbers \"x\" and \"y\"");
    const std::string kind = e.contains("action") && e["action"].is_string() ? e["action"].get<std::string>() : "";
    if (kind == "down") a.action.kind = engine::PointerAction::Kind::Down;
    else if (kind == "move") a.action.kind = engine::PointerAction::Kind::Move;
    else if (kind == "up") a.action.kind = engine::PointerAction::Kind::Up;
    else return fail(at + "needs \"action\": down, move or up");
    a.action.position = {static_cast<float>(x), static_cast<float>(y)};
    actions.push_back(a);
  }
  std::stable_sort(actions.begin(), actions.end(), [](const TimedAction& l, const TimedAction& r) { return l.t < r.t; });
  return actions;
}

void InputFeed::Frame(double now) {
  if (done() || actions_[next_].t > now) return;
  auto es = engine::EventSystem::current();
  if (!es) es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  while (!done() && actions_[next_].t <= now) es->Feed(actions_[next_++].action);
}

}  // namespace client
