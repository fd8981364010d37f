// The programs' log where no system log listens: AUDIT.LOG beside USER.NRV, so that who changed
// which account, and what each night paid, is never lost without a word. It has USER.NRV's
// owner, group and mode, as the journals have; each line is appended as it is said, with the
// time and the program that said it, the run's lines flushed together at its end, and the run
// says once where its lines went.
#pragma once

#include <string>

#include "program/systemlog.h"

namespace nv {

inline constexpr const char* kLogFileName = "AUDIT.LOG";

// The log file beside the account file.
std::string LogFileBeside(const std::string& accountPath);

// The system log under `tag`, or where none listens, AUDIT.LOG beside the account file (made
// at its first line, never for a run that says nothing). A line that cannot be written there
// is told on standard error at the end, with the line itself, rather than lost.
LineSink LogBeside(const char* tag, const std::string& accountPath);

// AUDIT.LOG beside the account file, whatever the system log: what LogBeside falls back on.
LineSink LogFile(const char* tag, const std::string& accountPath);

}  // namespace nv
