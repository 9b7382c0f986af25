// Description texts of enumeration values. C++ enumerations carry no names or attributes, so each
// enumeration that needs them registers its values once, in declaration order:
//
//   enum class Quality { Low = 1, High = 2, Extra = 3 };
//   const bool kQualityNames = Common::EnumDescriptions::Register<Quality>(
//       {{Quality::Low, "Low", "低画质"}, {Quality::High, "High", "高画质"}, {Quality::Extra, "Extra"}});
//
// A value may have no description; `GetItems` then refuses the whole enumeration.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Common {

struct EnumValueInfo {
  int64_t value = 0;
  std::string name;
  std::optional<std::string> description;
};

class EnumDescriptions {
 public:
  template <class E>
  struct Item {
    Item(E v, std::string n, std::optional<std::string> d = std::nullopt)
        : value(v), name(std::move(n)), description(std::move(d)) {}
    E value;
    std::string name;
    std::optional<std::string> description;
  };

  // Replaces what was registered for E. Returns true so it can initialise a constant.
  template <class E>
    requires std::is_enum_v<E>
  static bool Register(const std::vector<Item<E>>& items) {
    std::vector<EnumValueInfo> values;
    values.reserve(items.size());
    for (const auto& item : items)
      values.push_back({static_cast<int64_t>(item.value), item.name, item.description});
    Store(std::type_index(typeid(E)), std::move(values));
    return true;
  }

  // The registered values of E in declaration order; none when E was never registered.
  template <class E>
  static std::optional<std::vector<EnumValueInfo>> Values() {
    return Lookup(std::type_index(typeid(E)));
  }

 private:
  static void Store(std::type_index type, std::vector<EnumValueInfo> values);
  static std::optional<std::vector<EnumValueInfo>> Lookup(std::type_index type);
};

}  // namespace Common
