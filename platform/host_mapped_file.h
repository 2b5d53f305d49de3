// The host's mapping of a file: one declaration for the POSIX and the Windows twin
// (posix_mapped_file.cpp, win_mapped_file.cpp), internal to the host file systems.
//
// The file is opened without waiting and its kind read from the open descriptor or handle, so the
// file refused is the file opened: a regular file is mapped read-only, whole; a FIFO, a pipe, a
// socket or a device is refused with an error line, at once (a FIFO with no writer never holds the
// run at its open). The descriptor or handle is closed as soon as the view stands: the view keeps
// the file's pages by itself. A regular file that the host cannot map is read instead
// (ReadWholeFile), and an empty one, which cannot be mapped, is an empty view.
#ifndef PLATFORM_HOST_MAPPED_FILE_H_
#define PLATFORM_HOST_MAPPED_FILE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mapped_file.h"
#include "platform/status.h"

namespace platform {

#ifdef _WIN32
using HostPath = std::wstring;  // as the host's wide-character calls take it
#else
using HostPath = std::string;
#endif

// Maps the file at the host path `path`, whose error lines name it `shown`; a file larger than
// `largest` gives its size and no bytes.
Status MapHostFile(const HostPath& path, const std::string& shown, std::uint64_t largest,
                   std::unique_ptr<MappedFile>* file);

}  // namespace platform

#endif  // PLATFORM_HOST_MAPPED_FILE_H_
