/*
 * Ends the program on a failure: the hook runs first, then one error line goes to standard output,
 * and the error number becomes the exit status. The line names its place by a hash of the file
 * name and the line number.
 */
#include "common/runtimeerror.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace nv {

namespace {

RuntimeErrorHook gHook = nullptr;

std::uint16_t FileNumber(std::string_view path) {
    // The folders are left out, so the number does not depend on where the sources lie.
    const auto slash = path.find_last_of('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;  // FNV-1a, folded to 16 bits
    for (const char c : path) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

void SetRuntimeErrorHook(RuntimeErrorHook hook) { gHook = hook; }

std::string FormatRuntimeError(int code, SourcePlace where) {
    char line[48];
    // Code 5 prints as 005; only the low 16 bits of the line are shown.
    std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.", code,
                  static_cast<unsigned>(FileNumber(where.file_name())),
                  static_cast<unsigned>(where.line() & 0xFFFF));
    return line;
}

void RaiseRuntimeError(int code, SourcePlace where) {
    if (RuntimeErrorHook hook = gHook) {
        gHook = nullptr;  // a failure inside the hook must not come back here
        hook();
    }
    const std::string line = FormatRuntimeError(code, where) + "\r\n";
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    std::exit(code);
}

}  // namespace nv
