// What each program does first, before it opens any file.
#pragma once

namespace nv {

// Descriptors 0, 1 and 2 are made open, on /dev/null where they were closed, so that no data
// file can ever become a standard stream.
void PrepareStandardStreams();

}  // namespace nv
