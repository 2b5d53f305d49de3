/*
 * Selects the POSIX conventions as those of the running host.
 */
#include "platform/host_conventions.h"

namespace platform {

const HostConventions& ThisHost() { return kPosixConventions; }

}  // namespace platform
