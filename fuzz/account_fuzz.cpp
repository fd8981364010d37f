// Servicing one account of any 308 bytes: either only the balance, the safe deposit and the
// daily turns change, to what the checked arithmetic gives, or an overflow stops the servicing
// with the record untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "record/accountrecord.h"
#include "maint/accountnight.h"
#include "testing/scriptedkeys.h"
#include "testing/nulldisplay.h"

namespace {

constexpr nv::Real6 kSafeChargeRate{{0x7C, 0x71, 0x3D, 0x0A, 0xD7, 0x23}};  // 0.04

// The three fields as the nightly run must leave them; nothing when a sum overflows.
bool Expected(const nv::AccountRecord& in, nv::AccountRecord& out) {
    using namespace nv;
    using namespace nv::account_field;
    const Real6 zero{};
    Real6 balance = GetReal6(in.bytes, kBalance);
    const Real6Result interest = Real6CheckedMul(balance, GetReal6(in.bytes, kInterestRate));
    if (interest.fault != Real6Fault::none) return false;
    if (Real6Compare(balance, zero) > 0) {
        const Real6Result sum = Real6CheckedAdd(balance, interest.value);
        if (sum.fault != Real6Fault::none) return false;
        balance = sum.value;
    }
    Real6 safe = GetReal6(in.bytes, kSafeDeposit);
    if (Real6Compare(safe, zero) > 0) {
        const Real6Result charge = Real6CheckedMul(safe, kSafeChargeRate);
        if (charge.fault != Real6Fault::none) return false;
        const Real6Result rest = Real6CheckedSub(safe, charge.value);
        if (rest.fault != Real6Fault::none) return false;
        safe = rest.value;
    }
    out = in;
    SetReal6(out.bytes, kBalance, balance);
    SetReal6(out.bytes, kSafeDeposit, safe);
    SetDailyTurns(out, 0);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < nv::AccountRecord::kSize) return 0;
    nv::AccountRecord original;
    std::memcpy(original.bytes.data(), data, original.bytes.size());
    nv::AccountRecord expected;
    const bool completes = Expected(original, expected);

    nv::Screen screen;
    nv::ScriptedKeys keys;
    nv::NullDisplay display;
    nv::Console console(screen, keys, display);
    nv::AccountRecord record = original;
    const bool overflowed = nv::ServiceAccount(console, record).overflow != nv::AccountNight::Overflow::none;
    if (overflowed == completes || record.bytes != (completes ? expected : original).bytes) std::abort();
    return 0;
}
