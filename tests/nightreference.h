// What a night must make of a player file, worked out apart from the program: the six-byte
// real's sum, difference and product read once more from the number format's rules, in plain
// integers, and the night's steps applied with them. The tests of the night compare the file a
// run leaves with this, never with another run; the arithmetic itself is held to every line of
// the reference results (real6_vectors_test).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "number/real6.h"

namespace nv::test {

// Nothing on an overflow.
std::optional<Real6> ReferenceAdd(Real6 a, Real6 b);
std::optional<Real6> ReferenceSub(Real6 a, Real6 b);
std::optional<Real6> ReferenceMul(Real6 a, Real6 b);

// The player file after one night: every whole record in service gets its interest, its
// safe-deposit charge and its turns back to 0; every other byte as it was. Nothing when an
// amount overflows.
std::optional<std::string> ReferenceNight(std::string_view file);

// 24 accounts of amounts and rates that do not survive rounding (cents and fractions of cents,
// several rates, negative and zero balances and safe deposits), unserviced states, names with
// code page 437 letters; every byte not a field's is a pattern of its own. Laid by hand from
// the stored bytes of each value.
std::string NightFixture();

}  // namespace nv::test
