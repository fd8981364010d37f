// The configuration program's run, from the banner to the cleared screen.
#pragma once

#include <string>

#include "config/configrecord.h"
#include "console/console.h"

namespace nv {

// The banner until Enter, the edit screen and its form; on F10 the values are saved to `path`
// and confirmed. The record is the one loaded before anything was shown. How the program is to
// end: 0, the console's stop, or the run-time error of a save that failed.
RunEnd RunConfigProgram(Console& console, ConfigRecord& record, const std::string& path);

}  // namespace nv
