// The error numbers of the conventions for what the operating system reports. The programs
// test their file operations where they make them; no failure waits anywhere to be tested.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "program/failure.h"

namespace nv {

// The number of the conventions for an operating-system errno.
int IoErrorFromErrno(int error);

// The system's words for an errno, as a sysop reads them in a sentence: "permission denied".
std::string ErrnoText(int error);

// A system call made again for as long as a signal cuts it short (-1 with EINTR); its result.
template <typename Call>
auto RetryInterrupted(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

// The bytes written to fd whole; the failure of a write that failed or moved nothing (a closed
// reader, a full disk).
Failed WriteAll(int fd, std::string_view bytes);

}  // namespace nv
