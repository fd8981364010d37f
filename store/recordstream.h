// A file or a stream (a pipe, a FIFO, a process substitution, a character device, or standard
// input named "-") read once from front to back, a record at a time, so that input of any size
// needs no more memory than a small one. The input is read 64 KiB at a time (as much as a stream
// holds then): a read a record would cost more than the work on it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "program/failure.h"

namespace nv {

class RecordStream {
public:
    RecordStream() = default;
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // Opens the path for reading ("-" is standard input). It fails ("it is a folder", "no such
    // file or directory") for what cannot be opened and for what is neither a file nor a stream.
    Failed Open(const std::string& path);
    // Fills the span, or as much of it as the input still holds, and says how many bytes that
    // was in `got`.
    Failed Read(std::span<std::uint8_t> bytes, std::int64_t& got);
    // A stream, not a file: whoever shows what was read sends it on before each read, so that
    // the first records show before the stream's end is read.
    bool IsStream() const { return stream_; }

private:
    static constexpr std::size_t kChunk = 64 * 1024;
    int fd_ = -1;
    bool ownFd_ = false;
    bool stream_ = false;
    std::vector<std::uint8_t> chunk_;  // read, and not yet given from `at_` on
    std::size_t at_ = 0;
};

}  // namespace nv
