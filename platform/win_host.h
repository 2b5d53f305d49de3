// What the Windows host sources share: text at the host's calls and the failure of a host call.
//
// The programs carry names as UTF-8; Windows takes them in UTF-16 through its wide-character calls.
// A failed call becomes a Status with the system's own message as the reason and the kind that
// the portable code tests (not found for a missing file or directory). Internal to the Windows
// host.
#ifndef PLATFORM_WIN_HOST_H_
#define PLATFORM_WIN_HOST_H_

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD, as the host's own conversion does.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The kind of failure that a Windows error code is: not found for a name that names nothing, else
// a host error.
StatusKind KindOfError(DWORD error);

// The failure "`operation` failed for `file`: <the system's message for `error`>", without the
// message's closing period, as POSIX reasons have none.
Status HostFailure(std::string_view operation, std::string_view file, DWORD error);

// Owns one handle and closes it when it goes away.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  ~UniqueHandle();
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle& operator=(UniqueHandle&& other) noexcept;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  // Gives the handle up to the caller, who closes it.
  HANDLE release();

 private:
  HANDLE handle_;
};

}  // namespace platform

#endif  // PLATFORM_WIN_HOST_H_
