/*
 * Builds the player file in memory, filling each record with random bytes and then writing the
 * fields over them. All draws come from one seeded sequence, so adding, dropping or reordering one
 * changes what later draws yield.
 */
#include "tools/variedfile.h"

#include <cmath>
#include <random>

#include "record/accountrecord.h"
#include "number/real6.h"
#include "record/recordfield.h"
#include "record/shortstring.h"

namespace nv::tools {

std::string VariedPlayerFile(int records) {
    std::mt19937 random(20261225);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Rates of a night, as the game pays them: a benchmark runs hundreds of nights on the file.
    static constexpr const char* kRates[] = {"0.00157", "0.005", "0.0001", "0.00314", "0.003", "0.0025", "0"};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ\x81\x82\x84\x87\x94\x9d\xa4";
    const auto amount = [&] {
        // Drawing the exponent, not the amount, gives small and large sums equal weight: a pick of
        // 250 gives 10^2.5 - 1, so 315 before the fraction is added.
        const double whole = std::pow(10.0, pick(1000) / 100.0) - 1;  // 0 to 10^10, every size
        return nv::Real6FromText(std::to_string(static_cast<long long>(whole)) + "." + std::to_string(pick(100))).value;
    };
    std::string file;
    nv::AccountRecord record;
    for (int i = 0; i < records; ++i) {
        for (auto& b : record.bytes) b = static_cast<std::uint8_t>(random());
        std::string name;
        // Names have 1 to 25 characters; the - 1 on sizeof leaves out the array's closing null.
        for (int n = 1 + pick(25); n > 0; --n) name += kLetters[pick(static_cast<int>(sizeof kLetters) - 1)];
        using namespace nv::account_field;
        nv::SetShortString(record.bytes, kAccountName, name);
        nv::Real6 balance = amount();
        // Sets the sign bit alone, so the amount's size stays as drawn.
        if (pick(10) == 0) balance.bytes[5] |= 0x80;  // owes money
        nv::SetReal6(record.bytes, kBalance, balance);
        nv::SetReal6(record.bytes, kSafeDeposit, pick(10) < 3 ? nv::Real6{} : amount());
        nv::SetReal6(record.bytes, kInterestRate, nv::Real6FromText(kRates[pick(std::size(kRates))]).value);
        // A state other than 0 falls in 1 to 127, so it never reads as negative in a signed byte.
        record.bytes[kAccountState.offset] = static_cast<std::uint8_t>(pick(7) == 0 ? 0 : 1 + pick(127));
        file.append(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size());
    }
    return file;
}

}  // namespace nv::tools
