/*
 * Reads the wall clock, the boot-time clock and the boot's id into one reading, and compares two
 * readings to tell whether they belong to one night. Equal, known boot ids let the elapsed seconds
 * decide. An all-zero id means an unknown boot and leaves the decision to the local calendar day.
 */
#include "store/nightclock.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <string>

namespace nv {

namespace {

// The kernel's id of this boot: 32 hex digits with dashes between.
std::array<std::uint8_t, 16> BootId() {
    std::array<std::uint8_t, 16> id{};
    std::string text;
    std::ifstream("/proc/sys/kernel/random/boot_id") >> text;
    std::size_t digits = 0;
    for (const char c : text) {
        if (c == '-') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)) || digits == 32) return {};
        const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        // Two digits make a byte, the first its high half: "3f" gives 0x03, then 0x3f.
        id[digits / 2] = static_cast<std::uint8_t>(id[digits / 2] << 4 | value);
        ++digits;
    }
    return digits == 32 ? id : std::array<std::uint8_t, 16>{};
}

bool SameDay(std::int64_t a, std::int64_t b) {
    const auto day = [](std::int64_t seconds, std::tm& local) {
        const time_t t = static_cast<time_t>(seconds);
        return ::localtime_r(&t, &local) != nullptr;
    };
    std::tm x{}, y{};
    // The day of the year comes round again, so the year must match too.
    return day(a, x) && day(b, y) && x.tm_year == y.tm_year && x.tm_yday == y.tm_yday;
}

}  // namespace

bool NightClock::BootKnown() const {
    return std::any_of(boot.begin(), boot.end(), [](std::uint8_t b) { return b != 0; });
}

NightClock ReadNightClock() {
    NightClock clock;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    clock.wall = now.tv_sec;
    // Without this clock the id stays zero as well, so a known boot always comes with its seconds.
    if (::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        clock.boot = BootId();
        clock.sinceBoot = now.tv_sec;
    }
    return clock;
}

bool SameNight(const NightClock& then, const NightClock& now) {
    if (then.BootKnown() && now.BootKnown() && then.boot == now.boot) {
        // The boot-time clock never goes back: a reading behind the night's is no later night.
        return now.sinceBoot - then.sinceBoot < kTonightSeconds;
    }
    return SameDay(then.wall, now.wall);
}

}  // namespace nv
