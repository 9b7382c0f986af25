// Copies of a scene object with its components and children, as pools and panels make them.
//
//   engine::ComponentCopies::Register<Health>();        // once, for each component type to copy
//   auto copy = engine::Instantiate(templateObject, parentObject);   // named "<name>(Clone)"
//
// The copy keeps the template's layer, tag, local transform and active flags, and its children
// keep their names. A component is copied with its copy constructor when its type is registered;
// other components are left out with a warning. Fields that refer to objects are copied as they
// are (a reference to the template's child still names that child, not the copy's). The copy's
// components are created (Awake, OnEnable) once the whole tree is built, when the copy is active.
#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/Component.h"

namespace engine {

class ComponentCopies {
 public:
  using Copier = std::function<std::shared_ptr<Component>(const Component&)>;

  template <class T>
    requires std::is_base_of_v<Component, T> && std::is_copy_constructible_v<T>
  static bool Register() {
    Add(typeid(T), [](const Component& c) -> std::shared_ptr<Component> {
      return std::make_shared<T>(static_cast<const T&>(c));
    });
    return true;
  }
  // A copy of c when its exact type is registered; null otherwise.
  static std::shared_ptr<Component> Copy(const Component& c);

 private:
  static void Add(const std::type_info& type, Copier copier);
};

// Null (and an error line) when the template is missing or destroyed.
Ptr<GameObject> Instantiate(const Ptr<GameObject>& original, const Ptr<GameObject>& parent = {});

}  // namespace engine
