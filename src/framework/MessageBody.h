// The body of a message: any value, with the text form Message::ToString shows for it.
#pragma once
#include <any>
#include <charconv>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace AppFramework {

namespace detail {
std::string TypeNameText(const std::type_info& type);
std::string FloatText(double v, bool single);

// True when ToString() can be called on a const T; a non-const ToString does not count, since the
// probe uses const T&.
template <class T, class = void>
struct HasToString : std::false_type {};
template <class T>
struct HasToString<T, std::void_t<decltype(std::declval<const T&>().ToString())>> : std::true_type {};

// The order of the branches matters: bool is also integral, so it has to be caught before the
// integer branch or true would print as 1. A type that fits no branch shows only its type name.
template <class T>
std::string BodyText(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? "True" : "False";
  } else if constexpr (std::is_integral_v<T>) {
    // A char is integral too, so 'A' prints as 65.
    return std::to_string(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return FloatText(static_cast<double>(v), std::is_same_v<T, float>);
  } else if constexpr (HasToString<T>::value) {
    return std::string(v.ToString());
  } else {
    return TypeNameText(typeid(T));
  }
}
}  // namespace detail

class MessageBody {
 public:
  MessageBody() = default;
  MessageBody(std::nullptr_t) {}
  // A null char pointer becomes an empty string that counts as a value, so ToString gives an empty
  // text, whereas a literal nullptr leaves the body empty and gives null.
  MessageBody(const char* text) : MessageBody(std::string(text ? text : "")) {}
  // Stores the decayed type, and As has to name exactly that type: a body made from an int gives
  // nullptr for As<long>(). The text is made once, here, so changing the value through the
  // non-const As does not change it.
  template <class T, class D = std::decay_t<T>,
            class = std::enable_if_t<!std::is_same_v<D, MessageBody> && !std::is_same_v<D, std::nullptr_t> &&
                                     !std::is_same_v<D, std::any> && !std::is_same_v<D, const char*> &&
                                     !std::is_same_v<D, char*>>>
  MessageBody(T&& value) : value_(std::forward<T>(value)), text_(Text(std::any_cast<const D&>(value_))) {}

  bool has_value() const { return value_.has_value(); }
  const std::any& value() const { return value_; }
  // The value when it holds a T, else nullptr.
  template <class T>
  const T* As() const { return std::any_cast<T>(&value_); }
  template <class T>
  T* As() { return std::any_cast<T>(&value_); }
  // The value's own text form, "null" when there is none.
  const std::string& ToString() const { return has_value() ? text_ : Null(); }

 private:
  template <class D>
  static std::string Text(const D& v) {
    // Pairs recurse, so a pair of 7 and a null shared_ptr gives [7, null].
    if constexpr (requires { v.first; v.second; }) {
      return "[" + Text(v.first) + ", " + Text(v.second) + "]";
    } else if constexpr (requires { v.get(); v == nullptr; }) {
      if (v == nullptr) return "null";
      using E = std::remove_cvref_t<decltype(*v)>;
      // This test has to come first, since typeid does not compile on an incomplete type.
      if constexpr (!requires { sizeof(E); }) return "object";  // only declared where the body was made
      else if constexpr (detail::HasToString<E>::value) return std::string(v->ToString());
      else return detail::TypeNameText(typeid(E));
    } else {
      return detail::BodyText(v);
    }
  }
  static const std::string& Null();

  // Declared before text_ because the constructor reads it to build the text.
  std::any value_;
  std::string text_;
};

}  // namespace AppFramework
