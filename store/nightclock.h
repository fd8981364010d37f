// When a night was paid, as a rerun must judge it: "tonight" holds through a wall clock that is
// wrong or moves (a host without a battery clock starts with last night's time and jumps when
// it syncs). Within one boot the boot-time clock decides, which never jumps; across boots, the
// calendar.
#pragma once

#include <array>
#include <cstdint>

namespace nv {

// The clocks as a run reads them when it begins.
struct NightClock {
    std::int64_t wall = 0;       // seconds since 1970, as the host's clock says
    std::array<std::uint8_t, 16> boot{};  // the boot's id; all zeros where it cannot be told
    std::int64_t sinceBoot = 0;  // seconds of the boot-time clock (suspends included)
    bool BootKnown() const;
};
NightClock ReadNightClock();

// A night begun less than this long before, by the boot-time clock of the same boot, is
// tonight's: a rerun or a second schedule the same night pays nothing. Nights a schedule runs
// lie 23 to 25 hours apart; a sysop's run by hand on the day after a night falls within it.
inline constexpr std::int64_t kTonightSeconds = 20 * 60 * 60;

// Whether a night begun at `then` is tonight's at `now`: within one boot, begun less than
// kTonightSeconds before by the boot-time clock (which never goes back); across boots (or where a boot cannot be told),
// begun on the same local calendar day.
bool SameNight(const NightClock& then, const NightClock& now);

}  // namespace nv
