// Any bytes a terminal could send, in pieces with pauses between them, read by the key decoder's
// pure part (what follows an Esc, the sequences of our tables) on a simulated clock: the pauses
// are data, nothing sleeps and no terminal is made. The decoder must not crash, hang or grow
// without bound; every key it gives is one of ours, no more keys come than bytes went in, and
// no Esc comes but from an ESC byte. A byte 0x00 followed by n is a pause of n ms, so that
// pauses fall on both sides of the escape delay.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console/keysequence.h"

namespace {

// The bytes as they arrive, each at its time, and the clock of whoever reads them.
class SimulatedLink {
public:
    SimulatedLink(const std::uint8_t* data, std::size_t size) {
        int time = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == 0 && i + 1 < size) {
                time += data[++i];
            } else {
                arrivals_.push_back({time, data[i]});
            }
        }
    }
    bool Ended() const { return putBack_ < 0 && at_ >= arrivals_.size(); }
    std::size_t Bytes() const { return arrivals_.size(); }
    // The next byte, waiting for it as long as it takes.
    int Next() { return NextWithin(-1); }
    // The next byte if it comes within ms; -1 when none does (the clock has moved on by ms).
    int NextWithin(int ms) {
        if (putBack_ >= 0) return std::exchange(putBack_, -1);
        if (at_ >= arrivals_.size() || (ms >= 0 && arrivals_[at_].time > clock_ + ms)) {
            if (ms > 0) clock_ += ms;
            return -1;
        }
        clock_ = std::max(clock_, arrivals_[at_].time);
        return arrivals_[at_++].byte;
    }
    void PutBack(int byte) { putBack_ = byte; }

private:
    struct Arrival {
        int time;
        std::uint8_t byte;
    };
    std::vector<Arrival> arrivals_;
    std::size_t at_ = 0;
    int clock_ = 0;
    int putBack_ = -1;
};

bool IsOurs(const nv::Key& key) {
    if (key.code == nv::kKeyClick || key.code == nv::kKeyWheelUp || key.code == nv::kKeyWheelDown) {
        return key.x >= 1 && key.y >= 1;
    }
    return key.code >= 0 && key.code <= nv::kKeyRefused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SimulatedLink link(data, size);
    std::size_t keys = 0, escs = 0, escBytes = 0;
    const nv::NextByte now = [&] { return link.NextWithin(0); };
    const nv::NextByte inTime = [&] { return link.NextWithin(nv::kEscDelayMs); };
    while (!link.Ended()) {
        const int byte = link.Next();
        std::optional<nv::Key> key;
        if (byte == nv::kKeyEsc) {
            ++escBytes;
            // The terminal waits the escape delay for what may follow, then reads it at once.
            const int first = link.NextWithin(nv::kEscDelayMs);
            if (first < 0) {
                key = nv::Key{nv::kKeyEsc, 0, 0};
            } else {
                const nv::KeySequenceRead read = nv::ReadAfterEscape(first, now, inTime);
                if (read.leftOver >= 0) link.PutBack(read.leftOver);
                key = read.key;
            }
        } else {
            key = nv::Key{byte, 0, 0};
        }
        if (!key) continue;
        if (!IsOurs(*key)) std::abort();
        ++keys;
        escs += key->code == nv::kKeyEsc;
    }
    if (keys > link.Bytes() || escs > escBytes) std::abort();
    return 0;
}
