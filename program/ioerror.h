// The error numbers of the conventions for what the operating system reports. The programs
// test their file operations where they make them; no failure waits anywhere to be tested.
#pragma once

#include <string>

namespace nv {

// The number of the conventions for an operating-system errno.
int IoErrorFromErrno(int error);

// The system's words for an errno, as a sysop reads them in a sentence: "permission denied".
std::string ErrnoText(int error);

}  // namespace nv
