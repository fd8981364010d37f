#include "maint/accountnight.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace nv {

namespace {

constexpr Real6 kSafeChargeRate{{0x7C, 0x71, 0x3D, 0x0A, 0xD7, 0x23}};  // 0.04
constexpr Real6 kZero{};

// One step of the checked arithmetic: false, with the step noted, when it overflows.
bool Step(Real6Result result, Real6& into, AccountNight& night, AccountNight::Overflow step) {
    if (result.fault != Real6Fault::none) {
        night.overflow = step;
        return false;
    }
    into = result.value;
    return true;
}

// A line of the report in one colour, its parts put one after another on the stack, the numbers
// in their text forms where they go, and written to the console at once.
class ReportLine {
public:
    ReportLine& Text(std::string_view text) {
        const std::size_t n = std::min(text.size(), chars_.size() - length_);
        std::copy_n(text.data(), n, End());
        length_ += n;
        return *this;
    }
    ReportLine& Amount(Real6 x) { return Number(x, 10, 2); }
    ReportLine& Rate(Real6 x) { return Number(x, 7, 5); }
    void Say(Console& console, PcColour colour) const {
        console.SetForeColor(colour);
        console.WriteLine({chars_.data(), length_});
    }

private:
    // Left out where the line has no room for it, which none of the report's lines comes near.
    ReportLine& Number(Real6 x, std::int16_t width, std::int16_t decimals) {
        const std::size_t room = std::max<std::size_t>(static_cast<std::size_t>(width), kReal6TextMax);
        if (chars_.size() - length_ >= room) {
            length_ = static_cast<std::size_t>(Real6ToChars(x, width, decimals, End()) - chars_.data());
        }
        return *this;
    }
    char* End() { return chars_.data() + length_; }

    std::array<char, 2 * Screen::kWidth> chars_{};
    std::size_t length_ = 0;
};

}  // namespace

AccountNight WorkOutNight(const AccountRecord& record) {
    using namespace account_field;
    using Overflow = AccountNight::Overflow;
    AccountNight n;
    n.balance = n.newBalance = GetReal6(record.bytes, kBalance);
    n.rate = GetReal6(record.bytes, kInterestRate);
    n.safeDeposit = n.newSafeDeposit = GetReal6(record.bytes, kSafeDeposit);
    if (!Step(Real6CheckedMul(n.balance, n.rate), n.interest, n, Overflow::interest)) return n;
    if (Real6Compare(n.balance, kZero) > 0 &&
        !Step(Real6CheckedAdd(n.balance, n.interest), n.newBalance, n, Overflow::newBalance)) {
        return n;
    }
    n.charged = Real6Compare(n.safeDeposit, kZero) > 0;
    if (n.charged) {
        if (!Step(Real6CheckedMul(n.safeDeposit, kSafeChargeRate), n.charge, n, Overflow::charge)) return n;
        Step(Real6CheckedSub(n.safeDeposit, n.charge), n.newSafeDeposit, n, Overflow::newSafeDeposit);
    }
    return n;
}

std::optional<AccountRecord> ServedRecord(const AccountRecord& record) {
    const AccountNight night = WorkOutNight(record);
    if (night.overflow != AccountNight::Overflow::none) return std::nullopt;
    AccountRecord served = record;
    SetReal6(served.bytes, account_field::kBalance, night.newBalance);
    SetReal6(served.bytes, account_field::kSafeDeposit, night.newSafeDeposit);
    SetDailyTurns(served, 0);
    return served;
}

AccountNight ServiceAccount(Console& console, AccountRecord& record) {
    using Overflow = AccountNight::Overflow;
    const AccountNight n = WorkOutNight(record);
    // The report goes as far as the sums do: it stops where an amount overflows.
    const auto overflows = [&](Overflow step) { return n.overflow == step; };
    ReportLine().Text("Account: ").Text(AccountName(record)).Say(console, kCyan);
    ReportLine().Text("Cnt Balance      : ").Amount(n.balance).Say(console, kGreen);
    if (overflows(Overflow::interest)) return n;
    ReportLine().Rate(n.rate).Text(" % Interest: ").Amount(n.interest).Say(console, kWhite);
    if (overflows(Overflow::newBalance)) return n;
    ReportLine().Text("New Balance      : ").Amount(n.newBalance).Say(console, kYellow);
    ReportLine().Text("Safe Deposit Bal : ").Amount(n.safeDeposit).Say(console, kLightGreen);
    if (n.charged) {
        if (overflows(Overflow::charge)) return n;
        ReportLine().Text("Safe Charge      : ").Amount(n.charge).Say(console, kLightGrey);
        if (overflows(Overflow::newSafeDeposit)) return n;
    }
    ReportLine().Text("Resetting Daily Turns to 0").Say(console, kGreen);

    // Only now, with every sum worked out, does the buffer change.
    SetReal6(record.bytes, account_field::kBalance, n.newBalance);
    SetReal6(record.bytes, account_field::kSafeDeposit, n.newSafeDeposit);
    SetDailyTurns(record, 0);
    return n;
}

}  // namespace nv
