// Lines for the system log (syslog(3)): the programs' own record of what they did, read with
// `journalctl -t TAG`. A sink is one connection, opened when it is made, for all its lines.
#pragma once

#include <functional>
#include <string>

namespace nv {

using LineSink = std::function<void(const std::string& line)>;

// The system log under `tag` (a literal: syslog keeps the pointer), each line a notice.
LineSink SystemLog(const char* tag);

}  // namespace nv
