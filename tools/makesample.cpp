// Writes a sample "USER.NRV" into the current folder: accounts that show every case of the
// nightly run (serviced and skipped states, zero and negative balances, safe deposits with and
// without a charge, names with code page 437 letters); or, with a count, a file of that many
// accounts like a real one's (the benchmarks' file).
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "record/accountrecord.h"
#include "number/real6.h"
#include "record/shortstring.h"
#include "program/programinfo.h"
#include "tools/variedfile.h"

namespace {

// Amounts stay decimal text until SampleFile turns them into Real6 values, so no binary double
// comes between the table and the record.
struct SampleAccount {
    const char* name;  // code page 437
    int state;
    const char* balance;
    const char* safeDeposit;
    const char* rate;
    int turns;
};

// The hex escapes are code page 437 letters. An escape takes in every hex digit after it, so a
// letter from a to f that follows one must start a new literal, as in "\xA4" "ez"; joined, the e
// would become part of the escape.
constexpr SampleAccount kAccounts[] = {
    {"Aldric the Bold", 1, "45000", "100", "0.00157", 12},
    {"Brynja Stormhand", 1, "200", "0", "0.005", 3},
    {"Ca\x87imir of Vel", 1, "0", "2500.50", "0.00157", 20},
    {"D\x94rte Ironfoot", 1, "-50", "-10", "0.01", 7},
    {"Retired Ghost", 0, "999", "999", "0.00157", 9},
    {"Banished Rogue", -1, "12", "34", "0.002", 5},
    {"Deleted Entry", -128, "0", "0", "0", 0},
    {"Elspeth Dawnrider", 1, "1234567.89", "98765.43", "0.00157", 25},
    {"Fenwick", 127, "0.01", "0.01", "0.00157", 1},
    {"Gr\x81nwald the Grey", 2, "301.75", "1000", "0.003", 15},
    {"H\x82l\x8Ane Marchand", 1, "99.995", "50", "0.0001", 2},
    {"Ingrid", 1, "10000000", "0", "0.00157", 30},
    {"Jorund \x9D Halfhand", 1, "5", "5", "0.1", 4},
    {"Kestrel", 0, "45000", "100", "0.00157", 12},
    {"Lorcan Ashgrove", 1, "77.7", "123.45", "0.00157", 6},
    {"Mira \x84lvesdottir", 1, "0.5", "0.04", "0.00157", 8},
    {"Nessa", 1, "2500", "2500", "0", 10},
    {"Osric the Unlucky", 1, "-1000", "0", "0.00157", 11},
    {"Perrin Blackwater", 1, "450.25", "75.10", "0.002", 13},
    {"Quenby", 3, "88888.88", "4444.44", "0.00157", 14},
    {"Rowan \xA4" "u\xA4" "ez", 1, "1", "1", "0.00157", 16},
    {"Sigrun Frostvale", 1, "31337", "271.82", "0.00314", 17},
    {"Thorne", -5, "1", "1", "0.5", 18},
    {"Ulla Wyrmbane", 1, "65000.01", "0.99", "0.00157", 19},
};

// Only the value of the conversion is used, so a text added to kAccounts must be one that
// Real6FromText accepts.
nv::Real6 Value(const char* text) { return nv::Real6FromText(text).value; }

// The 24 is typed out here, not taken from kAccounts: it must be changed when a row is added or
// removed.
constexpr const char* kUsage =
    "Usage: nvsample [-a N | --accounts N] [FILE] | -h | --help\n"
    "Writes a sample player file, USER.NRV unless FILE is named: 24 accounts that show every\n"
    "case of the nightly run, or with --accounts N a file of N accounts like a real one's\n"
    "(names of every length, amounts of every size, several rates, accounts not in service).\n";

// The sample's 24 accounts, each record's other bytes a pattern of its own.
std::string SampleFile() {
    std::string file;
    // The seed starts the same on each run and carries on from record to record, so the file is
    // repeatable while the filler differs between accounts.
    unsigned seed = 7;
    for (const auto& a : kAccounts) {
        nv::AccountRecord record;
        // The filler goes in first because it covers the whole record and would wipe fields
        // already set. The cast binds before the shift: the low byte of the new seed is halved,
        // giving 0 to 127. From 7 the first low byte is 52, so the first filler byte is 26.
        for (auto& b : record.bytes) b = static_cast<std::uint8_t>(seed = seed * 1103515245 + 12345) >> 1;
        using namespace nv::account_field;
        nv::WriteShortString(std::span(record.bytes).subspan(kAccountName.offset, kAccountName.size), a.name);
        nv::SetReal6(record.bytes, kBalance, Value(a.balance));
        nv::SetReal6(record.bytes, kSafeDeposit, Value(a.safeDeposit));
        nv::SetReal6(record.bytes, kInterestRate, Value(a.rate));
        // A negative state is kept as its two's complement byte: -1 becomes 255 and -128 becomes
        // 128.
        record.bytes[kAccountState.offset] = static_cast<std::uint8_t>(a.state);
        nv::SetDailyTurns(record, static_cast<std::uint16_t>(a.turns));
        // Records lie end to end with no header or separator, so a record's place is its index
        // times the record size.
        file.append(record.bytes.begin(), record.bytes.end());
    }
    return file;
}

// Returns the exit status for a bad command line, so that main can return the call itself;
// failures to open or write the file give 1 instead.
int Refuse(const std::string& problem) {
    std::fprintf(stderr, "nvsample: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = "USER.NRV";
    // -1 means no count was given, which keeps it apart from a count of 0, for which
    // VariedPlayerFile returns an empty string.
    int accounts = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "-a" || argument == "--accounts") {
            // Stepping i onto the number keeps the loop from taking it for the file name. With
            // nothing after the option, an empty text is passed in place of the null pointer at
            // argv[argc].
            const std::optional<int> count = nv::CountArgument(i + 1 < argc ? argv[++i] : "", INT_MAX);
            if (!count) return Refuse("--accounts takes a number of accounts");
            accounts = *count;
        } else if (argument.starts_with('-') || i + 1 < argc) {
            // A file name is taken only as the last argument: "-a 5 X" writes X, while "X -a 5" is
            // refused at X.
            return Refuse("unexpected argument " + std::string(argument));
        } else {
            path = argument;
        }
    }
    // The content is complete before fopen, which empties an existing file.
    const std::string bytes = accounts < 0 ? SampleFile() : nv::tools::VariedPlayerFile(accounts);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::perror(path.c_str());
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the condition so that it runs even after a short write; it also
    // flushes, so a full disk may show only here.
    return std::fclose(out) == 0 && written ? 0 : 1;
}
