// ShortString: the fixed-capacity text of every record and text field.
//
// A ShortString<N> holds a length byte followed by up to N bytes of text (N at most 255). Storing a
// longer text keeps its first N bytes. Its layout is exactly that of the stored records: a length
// byte then N text bytes, sizeof == N + 1, so a ShortString<75> is a 76-byte tag record and can be
// copied in and out of record buffers as raw bytes. Bytes past the length are not significant.
//
// Texts compare byte by byte as unsigned values over the shorter length, then the shorter first.
#ifndef TOOLKIT_SHORT_STRING_H_
#define TOOLKIT_SHORT_STRING_H_

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace toolkit {

template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr ShortString() = default;
  explicit ShortString(std::string_view text) { Assign(text); }

  // Replaces the text; a text longer than N keeps its first N bytes.
  void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
    if (length_ > 0) std::memcpy(text_, text.data(), length_);
  }
  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  // Appends as much of the text as still fits; returns false when something was cut off.
  bool Append(std::string_view text) {
    std::size_t room = N - length_;
    std::size_t take = text.size() < room ? text.size() : room;
    if (take > 0) std::memcpy(text_ + length_, text.data(), take);
    length_ = static_cast<std::uint8_t>(length_ + take);
    return take == text.size();
  }
  bool Append(char c) { return Append(std::string_view(&c, 1)); }

  void Clear() { length_ = 0; }
  // Keeps the first n characters (no change when the text is shorter).
  void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint8_t>(n);
  }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return text_; }
  char operator[](std::size_t i) const { return text_[i]; }
  std::string_view view() const { return std::string_view(text_, length_); }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }

  // Reads a short string from raw record bytes (length byte first). A length byte above N is
  // clamped to N, so damaged records never read past the field.
  static ShortString FromBytes(const void* bytes) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t length = p[0] < N ? p[0] : N;
    return ShortString(std::string_view(reinterpret_cast<const char*>(p + 1), length));
  }

  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.view() == b.view();
  }
  friend std::strong_ordering operator<=>(const ShortString& a, const ShortString& b) {
    return a.view() <=> b.view();
  }

 private:
  std::uint8_t length_ = 0;
  char text_[N] = {};
};

using Text255 = ShortString<255>;

}  // namespace toolkit

#endif  // TOOLKIT_SHORT_STRING_H_
