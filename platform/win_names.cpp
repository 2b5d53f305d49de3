#include "platform/win_names.h"

#include "platform/dos_name.h"
#include "platform/win_host.h"

namespace platform {
namespace {

constexpr char kNulByte[] = "a name with a NUL byte names nothing on this host";
constexpr char kDevice[] = "a device name (CON, NUL, AUX, PRN, COM1-9, LPT1-9) names no file";
// Paths at least this long take the "\\?\" form, which the host's length limit does not apply to.
constexpr std::size_t kLongPath = MAX_PATH - 12;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAbsolute(std::string_view name) {
  return HasDrivePrefix(name) || (!name.empty() && IsSeparator(name.front()));
}

// The host path of a UTF-8 path: as it is, or in the "\\?\" form when it is long.
std::wstring HostPath(const std::string& joined) {
  std::wstring wide = Widen(joined);
  if (wide.size() < kLongPath || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The spelling of the existing entry that `host_prefix` + `part` names, or `part` itself.
std::string HostSpelling(const std::string& host_prefix, const std::string& part) {
  // The host's search also takes "<", ">" and '"' as wildcards.
  if (part == "." || part == ".." || part.find_first_of("?*<>\"") != std::string::npos) {
    return part;
  }
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(HostPath(host_prefix + part).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return part;
  FindClose(search);
  return Narrow(entry.cFileName);
}

}  // namespace

std::string WindowsNames::Joined(std::string_view name) const {
  // An empty name names nothing, not the current directory.
  if (name.empty() || current_directory_.empty() || IsAbsolute(name)) return std::string(name);
  if (IsSeparator(current_directory_.back())) return current_directory_ + std::string(name);
  return current_directory_ + "\\" + std::string(name);
}

const char* WindowsNames::Resolve(std::string_view name, WindowsName* resolved) const {
  if (name.find('\0') != std::string_view::npos) return kNulByte;
  if (NamesDevice(name)) return kDevice;
  std::string joined = Joined(name);
  std::size_t last = joined.find_last_of("\\/:");
  std::string directory = last == std::string::npos ? std::string(".") : joined.substr(0, last + 1);
  *resolved = WindowsName{HostPath(joined), HostPath(directory),
                          last == std::string::npos ? joined : joined.substr(last + 1)};
  return nullptr;
}

std::string WindowsNames::Spelled(std::string_view name) const {
  std::string prefix = Joined(name);
  prefix.resize(prefix.size() - name.size());  // what the current directory adds in front
  std::string spelled;
  std::size_t at = 0;
  if (HasDrivePrefix(name)) {
    spelled = name.substr(0, 2);
    at = 2;
  }
  while (at < name.size()) {
    if (IsSeparator(name[at])) {
      spelled += name[at++];
      continue;
    }
    std::size_t end = name.find_first_of("\\/", at);
    if (end == std::string_view::npos) end = name.size();
    spelled += HostSpelling(prefix + spelled, std::string(name.substr(at, end - at)));
    at = end;
  }
  return spelled;
}

std::wstring WindowsNames::CurrentDirectory() const {
  return current_directory_.empty() ? std::wstring(L".") : HostPath(current_directory_);
}

std::string WindowsNames::CurrentDirectoryText() const {
  if (!current_directory_.empty()) return current_directory_;
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring directory(size, L'\0');
  DWORD length = GetCurrentDirectoryW(size, directory.data());
  if (length == 0 || length >= size) return ".";
  directory.resize(length);
  return Narrow(directory);
}

}  // namespace platform
