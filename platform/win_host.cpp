/*
 * Carries text and errors between the portable code and Windows calls, and closes owned handles.
 * HostFailure fetches the system's UTF-16 message, passes it through Narrow and takes the kind
 * from KindOfError. It works from the error code it is given, so a caller must read GetLastError
 * before another call can change it.
 */
#include "platform/win_host.h"

namespace platform {

std::wstring Widen(std::string_view text) {
  if (text.empty()) return std::wstring();
  int length = static_cast<int>(text.size());
  // The null buffer asks only for the size. The explicit length leaves out a terminator: the two
  // bytes of "é" give size 1.
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return std::string();
  int length = static_cast<int>(text.size());
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

StatusKind KindOfError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return StatusKind::kNotFound;
    default:
      return StatusKind::kHostError;
  }
}

Status HostFailure(std::string_view operation, std::string_view file, DWORD error) {
  wchar_t* message = nullptr;
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS;
  // With ALLOCATE_BUFFER the system stores a buffer of its own in `message`, hence the cast and
  // the LocalFree below.
  DWORD length = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0,
                                nullptr);
  std::string reason = length != 0 ? Narrow(std::wstring_view(message, length))
                                   : "Windows error " + std::to_string(error);
  if (message != nullptr) LocalFree(message);
  // The system's messages end with a period and CR LF; neither ends an error line on any host.
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return Status::Failure(KindOfError(error), operation, file, reason);
}

UniqueHandle::~UniqueHandle() {
  if (valid()) CloseHandle(handle_);
}

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept {
  // Without this test a self-move would close the handle and then keep its dead value.
  if (this != &other) {
    if (valid()) CloseHandle(handle_);
    handle_ = other.release();
  }
  return *this;
}

HANDLE UniqueHandle::release() {
  HANDLE handle = handle_;
  // Leaves the destructor nothing to close.
  handle_ = INVALID_HANDLE_VALUE;
  return handle;
}

}  // namespace platform
