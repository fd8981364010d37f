// Lines for the system log (syslog(3)): the programs' own record of what they did, read with
// `journalctl -t TAG`. A sink is one connection, opened when it is made, for all its lines.
#pragma once

#include <functional>
#include <string>

namespace nv {

using LineSink = std::function<void(const std::string& line)>;

// The system log under `tag` (a literal: syslog keeps the pointer), each line a notice. Where
// no log listens (a container, a machine without a syslog daemon) the lines would vanish: they
// go to what `elsewhere` makes instead (a file of the game's: LogBeside).
LineSink SystemLog(const char* tag, const std::function<LineSink()>& elsewhere);

// Whether a system log listens on its socket now: one that is there but that no daemon reads
// takes no line.
bool SystemLogListens();

}  // namespace nv
