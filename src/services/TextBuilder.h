// A growable text buffer as the scripts see one: appending, clearing and reading the text. Copies
// share the text, so a builder handed to the scripts over the request diary is the diary itself.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace AppFramework {

class TextBuilder {
 public:
  TextBuilder() : text_(std::make_shared<std::string>()) {}
  // A builder over text that outlives every builder made over it (a static buffer).
  static TextBuilder Over(std::string& text) { return TextBuilder(std::shared_ptr<std::string>(std::shared_ptr<std::string>(), &text)); }

  void Append(const std::string& s) const { *text_ += s; }
  void Clear() const { text_->clear(); }
  int32_t Length() const { return static_cast<int32_t>(text_->size()); }  // in bytes of UTF-8
  std::string ToString() const { return *text_; }
  bool SameText(const TextBuilder& other) const { return text_ == other.text_; }

 private:
  explicit TextBuilder(std::shared_ptr<std::string> text) : text_(std::move(text)) {}
  std::shared_ptr<std::string> text_;
};

}  // namespace AppFramework
