// What the users of the two hosts meet differently, beyond names and files: the shell that the
// help's examples are written for (and how the help is asked for there), the directory of the
// host's system-wide configuration files, and whether names of devices are reserved.
//
// Both hosts' conventions are plain data here, so that the texts of either can be checked on any
// host; ThisHost() gives the build's own (posix_conventions.cpp, win_conventions.cpp).
#ifndef PLATFORM_HOST_CONVENTIONS_H_
#define PLATFORM_HOST_CONVENTIONS_H_

#include <cstdint>
#include <string_view>

namespace platform {

enum class Shell : std::uint8_t {
  kPosix,  // sh: "$AREA", "if ...; then", the manual through man; "/?" is a name
  kCmd,    // cmd.exe: "%AREA%", "if errorlevel 1", the manual as a text file; "/?" asks for help
};

struct HostConventions {
  Shell shell;
  // The directory of the host's system-wide configuration files; empty where the host has none.
  std::string_view config_root;
  // Names such as CON, NUL.KEY or AUX: reach the host's devices, never a file (IsDeviceName).
  bool device_names;
};

inline constexpr HostConventions kPosixConventions = {Shell::kPosix, "/etc", false};
inline constexpr HostConventions kWindowsConventions = {Shell::kCmd, "", true};

// The conventions of the host that the programs were built for.
const HostConventions& ThisHost();

}  // namespace platform

#endif  // PLATFORM_HOST_CONVENTIONS_H_
