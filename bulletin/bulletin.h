// The score bulletins a BBS shows its callers (in a bulletin menu, at a logon event): the top
// players by net worth, in code page 437 with CR LF line ends, as an ANSI file (SGR colours,
// box-drawing rules) and a plain one of the same content. The nightly run writes both beside
// USER.NRV; nvdump writes either on standard output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/accountfile.h"
#include "number/moneysum.h"
#include "number/real6.h"
#include "program/failure.h"

namespace nv {

enum class BulletinStyle { ansi, ascii };

inline constexpr const char* kAnsiBulletinName = "SCORES.ANS";
inline constexpr const char* kAsciiBulletinName = "SCORES.ASC";
inline constexpr int kBulletinTop = 10;         // a screen's worth with the title and the totals
inline constexpr int kMostBulletinTop = 999;    // the rank's column holds three digits

// One serviced account as the bulletin ranks it.
struct Standing {
    std::int64_t record = 0;
    std::string name;  // code page 437, as stored
    Real6 balance{}, safeDeposit{};
    MoneySum worth;  // balance and safe deposit, added exactly
};

// The serviced accounts' top `top` by net worth, ties by name (case aside, then as stored, then
// by record); how many players there are, and the money in the game (every account's balance
// and safe deposit, as the night's line in the system log adds it).
class Standings {
public:
    explicit Standings(int top) : most_(static_cast<std::size_t>(top)) {}
    void Take(std::int64_t record, const AccountRecord& r);
    const std::vector<Standing>& Top() const { return top_; }
    std::int64_t Players() const { return players_; }
    const MoneySum& Money() const { return money_; }

private:
    std::size_t most_;
    std::vector<Standing> top_;  // in rank order
    std::int64_t players_ = 0;
    MoneySum money_;
};

// Every whole record of the file: one opened as a stream read to its end, any other read whole.
Failed TakeAccounts(AccountFile& file, Standings& standings);

// What the title says: the BBS's name (code page 437, from CONFIG.NRV; empty when there is
// none) and the date.
struct BulletinHeading {
    std::string bbsName;
    std::string date;
};
// CONFIG.NRV's BBS name, the file found as DOS finds it beside the account file and only read;
// today's date, as 2027-01-04. `program` names the one telling of several such files.
BulletinHeading HeadingBeside(const std::string& accountPath, std::string_view program);

// The bulletin's bytes: the title, a rule, the header, a rule, a line a player, a rule, and the
// players and money in the game; an empty game says so in one line under the title. At most 79
// columns, CR LF; in ANSI each line's colours reset at its end and once more at the file's end.
std::string BulletinText(const Standings& standings, BulletinStyle style, const BulletinHeading& heading);

// Where the nightly run writes the bulletins (empty: beside USER.NRV) and how many players
// they rank.
struct BulletinOptions {
    std::string folder;
    int top = kBulletinTop;
};

// After a night: SCORES.ANS and SCORES.ASC replaced whole (ReplaceFileLike, as USER.NRV's owner,
// group and mode). A bulletin that cannot be written is one line on standard error; the night
// is done all the same.
void WriteBulletins(AccountFile& file, const BulletinOptions& options);

}  // namespace nv
