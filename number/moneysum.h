// Six-byte reals added exactly, for the totals the sysop reads (money in the game, a night's
// interest): in fixed point with 64 bits after the point, where every six-byte real from 2^-24
// (six hundred-millionths of a cent) up to 2^62 is exact, so that a total of any number of
// accounts is their exact sum; a smaller amount is taken to the nearest 2^-64. A value of 2^62
// or more makes the sum past what it can hold, which it says.
#pragma once

#include <compare>
#include <string>

#include "number/real6.h"

namespace nv {

class MoneySum {
public:
    void Add(Real6 x);
    void Subtract(Real6 x);
    MoneySum& operator+=(const MoneySum& other);
    // The sum with `decimals` decimals, rounded half away from zero ("-1234.57"); "past
    // 4.6E18" when a value was too large to hold.
    std::string Text(int decimals = 2) const;
    bool Past() const { return past_; }
    // Sums in the order of their exact values; one past what it can hold comes after every
    // other, as its amount is no longer known.
    std::strong_ordering operator<=>(const MoneySum& other) const;

private:
    void AddFixed(Real6 x, bool negate);
    __int128 fixed_ = 0;
    bool past_ = false;
};

// An amount as the file holds it with `decimals` decimals, rounded half away from zero from its
// exact value: every digit true, also where the text form's twelve digits end (a balance of
// ten whole digits and its cents). nvdump, its summary and the account editor show amounts so.
std::string Real6ToRoundedText(Real6 x, int decimals);

}  // namespace nv
