// What nvdump reads: a file, or a stream (a pipe, a FIFO, a process substitution, a character
// device, or standard input named "-"), read once from front to back, a record at a time, so
// that a file of any size needs no more memory than a small one.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace nv {

class DumpInput {
public:
    DumpInput() = default;
    ~DumpInput();
    DumpInput(const DumpInput&) = delete;
    DumpInput& operator=(const DumpInput&) = delete;

    // Opens the path for reading ("-" is standard input). False, with the reason said on `err`,
    // for what cannot be opened and for what is neither a file nor a stream (a folder).
    bool Open(const std::string& path, std::ostream& err);
    // Fills the span, or as much of it as the input still holds; the number of bytes read, or
    // -1 when reading failed (said on `err`).
    std::int64_t Read(std::span<std::uint8_t> bytes, std::ostream& err);
    // A stream: what is printed is sent on before each read, so that its first accounts show
    // before its end is read.
    bool IsStream() const { return stream_; }

private:
    // The one line that says why the input cannot be read; false.
    bool CannotRead(std::ostream& err, std::string_view why) const;
    int fd_ = -1;
    bool ownFd_ = false;
    bool stream_ = false;
    std::string shownPath_;
};

}  // namespace nv
