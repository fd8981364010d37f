/*
 * Moves the configuration record between memory and disk as one block of bytes: a file that will
 * not open yields the defaults, while a failed read or replacement raises a run-time error.
 */
#include "config/configfile.h"

#include "data/filereplace.h"
#include "data/recordfile.h"
#include "program/runtimeerror.h"

namespace nv {

ConfigRecord LoadConfig(const std::string& path) {
    RecordFile file;
    if (file.OpenExisting(path) != 0) return DefaultConfigRecord();
    ConfigRecord record;
    if (const int error = file.Read(0, record.bytes)) RaiseRuntimeError(error);
    return record;
}

void SaveConfig(const ConfigRecord& record, const std::string& path) {
    if (const int error = ReplaceFileContents(path, record.bytes)) RaiseRuntimeError(error);
}

}  // namespace nv
