// The listings of the inspector. Each reads its file and never writes it, and returns the
// program's exit status: 0, kStatusRefused when something damaged was shown, kStatusCannotRead
// when the file could not be read at all (said on `err`), kStatusJournalRefused when a journal
// that no program applies was shown, or lies beside the player file shown.
#pragma once

#include <iosfwd>
#include <string>

#include "bulletin/bulletin.h"
#include "program/exitstatus.h"
#include "program/failure.h"

namespace nv {

enum class DumpForm { table, json, csv };

// Says on `err` that the path cannot be read, and why; kStatusCannotRead.
int SayUnreadable(std::ostream& err, const std::string& path, const Failure& failure);

int DumpAccounts(const std::string& path, DumpForm form, std::ostream& out, std::ostream& err);
int DumpConfig(const std::string& path, DumpForm form, std::ostream& out, std::ostream& err);
// The economy at a glance: accounts by state, money in the game (sum, median, largest), the ten
// richest, a histogram of balances (`utf8`: its bars in block characters, else in '#'), the
// accounts the form could not take as they are, an unfinished journal.
int DumpSummary(const std::string& path, DumpForm form, bool utf8, std::ostream& out, std::ostream& err);
// A journal of either kind beside USER.NRV: what it is, and its entries.
int DumpJournal(const std::string& path, DumpForm form, std::ostream& out, std::ostream& err);
// The player file's score bulletin, the same bytes as the nightly run's file of that style.
int DumpBulletin(const std::string& path, BulletinStyle style, int top, std::ostream& out, std::ostream& err);
// A bulletin file (SCORES.ANS, SCORES.ASC, any ANSI text) as a terminal of code page 437 shows
// it, in the locale's characters (`utf8`: UTF-8 glyphs, else ASCII and '?'): SGR colours kept,
// other escape sequences dropped, control bytes as their glyphs.
int ShowBulletinFile(const std::string& path, bool utf8, std::ostream& out, std::ostream& err);

}  // namespace nv
