// IoBuffer: the buffer of a file reader or writer, whose bytes are left as they are until the
// reader or writer puts data there.
//
// A buffer of a megabyte that is filled before it is used costs its pages only once that way,
// not a second time for zeros. It owns its storage; nothing is read from it before it is written.
#ifndef PLATFORM_IO_BUFFER_H_
#define PLATFORM_IO_BUFFER_H_

#include <cstddef>
#include <memory>

namespace platform {

class IoBuffer {
 public:
  explicit IoBuffer(std::size_t size) : bytes_(new char[size]), size_(size) {}

  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  char& operator[](std::size_t i) { return bytes_[i]; }
  char operator[](std::size_t i) const { return bytes_[i]; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

}  // namespace platform

#endif  // PLATFORM_IO_BUFFER_H_
