// Reversible scrambler of script text (despite the name it computes no digest). Script files stored
// scrambled are made with MD5Encrypt by the content packer and read back with MD5Decrypt by the
// script reader. Self-contained on purpose: the packer compiles this file on its own.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace AppFramework {

class MD5Tools {
 public:
  // Content-obfuscation key of scrambled script files, shared by the packer and the script reader.
  // It keeps script text from casual reading; it is not a security secret and protects nothing.
  // Every unit is below 0x80, so scrambling keeps each character's UTF-8 length and maps a surrogate
  // to a surrogate of the same half: the scrambled form of valid text is valid text, and survives
  // being stored as UTF-8.
  static constexpr std::array<char16_t, 6> SecretKey = {0x5A, 0x13, 0x2E, 0x71, 0x0C, 0x47};
  // A key text and an initialisation-vector text of eight characters each; nothing reads them, so
  // they hold no secret.
  static constexpr std::string_view MD5Key = "scrkey01";
  static constexpr std::string_view MD5IV = "scriv001";

  // Unit i of the result is unit i of the text exclusive-or key unit i mod 6; both directions are
  // the same operation.
  static std::u16string MD5Encrypt(std::u16string_view text);
  static std::u16string MD5Decrypt(std::u16string_view text);
  // The same over UTF-8 bytes, as script files are stored.
  static std::string MD5Encrypt(std::string_view utf8);
  static std::string MD5Decrypt(std::string_view utf8);
};

// UTF-8 to UTF-16 units. Each invalid byte reads as U+FFFD and clears *valid. A surrogate unit
// encoded on its own (3 bytes) is read back as that unit but also counts as invalid UTF-8.
std::u16string Utf8ToUtf16(std::string_view utf8, bool* valid = nullptr);
// UTF-16 units to UTF-8; a surrogate without its partner is written as a 3-byte sequence, so no unit is lost.
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace AppFramework
