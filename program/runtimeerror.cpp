/*
 * Makes the run-time error line from a code and a source place, and ends the program with that
 * code as its status.
 */
#include "program/runtimeerror.h"

#include <cstdio>
#include <string_view>

namespace nv {

namespace {

std::uint16_t FileNumber(std::string_view path) {
    const auto slash = path.find_last_of('/');
    // The folders are dropped, so the number does not depend on where the source tree lies.
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;  // FNV-1a, folded to 16 bits
    for (const char c : path) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

std::string FormatRuntimeError(int code, SourcePlace where) {
    char line[48];
    std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.", code,
                  static_cast<unsigned>(FileNumber(where.file_name())),
                  static_cast<unsigned>(where.line() & 0xFFFF));
    return line;
}

RunEnd RuntimeErrorEnd(int code, SourcePlace where) { return {code, FormatRuntimeError(code, where) + "\r\n"}; }

void RaiseRuntimeError(int code, SourcePlace where) {
    const RunEnd end = RuntimeErrorEnd(code, where);
    EndProgram(end.status, end.lastLine);
}

}  // namespace nv
