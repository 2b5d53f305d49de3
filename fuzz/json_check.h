// A strict reader of one JSON value, for the fuzz targets that check the programs' JSON output:
// it accepts only what RFC 8259 allows (no raw control byte in a string, no bytes above 0x7F, no
// trailing text) and gives the value as a small tree. A string's escapes \u0000 to \u00ff become
// the byte of that code, as the programs write bytes; a higher code is refused. Containers are
// read with an explicit stack, never by recursion.
#ifndef FUZZ_JSON_CHECK_H_
#define FUZZ_JSON_CHECK_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzzing {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;  // a string's bytes, or a number as written
  std::vector<JsonValue> items;   // an array's values, or an object's
  std::vector<std::string> keys;  // an object's names, one for each of its values

  // The member of that name, or null.
  const JsonValue* Member(std::string_view name) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == name) return &items[i];
    }
    return nullptr;
  }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Reads the whole text as one value; false when it is not exactly one.
  bool Read(JsonValue* value) {
    std::vector<JsonValue*> open;  // the containers being read, innermost last
    if (!ReadValue(value, &open)) return false;
    while (!open.empty()) {
      JsonValue* container = open.back();
      SkipBlanks();
      bool is_object = container->kind == JsonValue::Kind::kObject;
      if (Take(is_object ? '}' : ']')) {
        open.pop_back();
        continue;
      }
      if (!container->items.empty() && !Take(',')) return false;
      if (is_object) {
        std::string key;
        SkipBlanks();
        if (!ReadString(&key)) return false;
        SkipBlanks();
        if (!Take(':')) return false;
        container->keys.push_back(std::move(key));
      }
      container->items.emplace_back();
      if (!ReadValue(&container->items.back(), &open)) return false;
    }
    SkipBlanks();
    return at_ == text_.size();
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                  text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool Take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool TakeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool ReadEscape(std::string* out) {
    if (at_ >= text_.size()) return false;
    char c = text_[at_++];
    const std::string_view shorts = "\"\\/bfnrt";
    const std::string_view bytes = "\"\\/\b\f\n\r\t";
    if (std::size_t which = shorts.find(c); which != std::string_view::npos) {
      out->push_back(bytes[which]);
      return true;
    }
    if (c != 'u' || at_ + 4 > text_.size()) return false;
    int code = 0;
    for (int i = 0; i < 4; ++i) {
      int digit = HexValue(text_[at_++]);
      if (digit < 0) return false;
      code = code * 16 + digit;
    }
    if (code > 0xFF) return false;
    out->push_back(static_cast<char>(code));
    return true;
  }
  bool ReadString(std::string* out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20 || c > 0x7F) return false;
      if (c == '\\') {
        if (!ReadEscape(out)) return false;
      } else {
        out->push_back(static_cast<char>(c));
      }
    }
    return false;
  }
  bool ReadDigits() {
    std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }
  bool ReadNumber(std::string* out) {
    std::size_t start = at_;
    Take('-');
    if (Take('0')) {
      if (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') return false;
    } else if (!ReadDigits()) {
      return false;
    }
    if (Take('.') && !ReadDigits()) return false;
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!ReadDigits()) return false;
    }
    *out = std::string(text_.substr(start, at_ - start));
    return true;
  }
  // Reads a scalar, or opens a container and pushes it.
  bool ReadValue(JsonValue* value, std::vector<JsonValue*>* open) {
    SkipBlanks();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '{' || c == '[') {
      ++at_;
      value->kind = c == '{' ? JsonValue::Kind::kObject : JsonValue::Kind::kArray;
      open->push_back(value);
      return true;
    }
    if (c == '"') {
      value->kind = JsonValue::Kind::kString;
      return ReadString(&value->text);
    }
    if (TakeWord("true") || TakeWord("false")) {
      value->kind = JsonValue::Kind::kBool;
      value->boolean = text_.substr(0, at_).ends_with("true");
      return true;
    }
    if (TakeWord("null")) return true;
    value->kind = JsonValue::Kind::kNumber;
    return ReadNumber(&value->text);
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace fuzzing

#endif  // FUZZ_JSON_CHECK_H_
