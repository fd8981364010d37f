/*
 * Moves the configuration record between memory and its file.
 */
#include "config/configfile.h"

#include "store/filereplace.h"
#include "store/recordfile.h"

namespace nv {

LoadedConfig LoadConfig(const std::string& path) {
    RecordFile file;
    // A file that cannot be opened is no failure here: failed stays empty and the caller goes on
    // with defaults.
    if (!Succeeded(file.OpenExisting(path))) return {DefaultConfigRecord(), std::nullopt};
    LoadedConfig loaded;
    loaded.failed = file.Read(0, loaded.record.bytes);
    return loaded;
}

Failed SaveConfig(const ConfigRecord& record, const std::string& path) { return ReplaceFileContents(path, record.bytes); }

}  // namespace nv
